#pragma once

#include "configurator/core/device_list.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// The value behind the first occurrence of key anywhere in line; none when the key is absent.
// Taking stops at CR, LF or the line's end, after size - 1 characters, and before a ';' once at
// least minimum characters are taken. So with a minimum a leading ';' belongs to the value.
std::optional<std::string> ExtractFieldValue(
    std::string_view line, std::string_view key, std::size_t minimum, std::size_t size);

enum class LoadResult {
    Loaded = 0,
    CountUnreadable = 2,
    HeaderUnreadable = 3,
    // The file does not exist: the caller starts a new file.
    FileMissing = 4,
    NoPath = 5,
    // The file exists but cannot be opened or read (a folder, a read error): the caller must not
    // take it for a new file.
    OpenFailed = 6,
};

// The status text of a result (UTF-8); empty for Loaded.
std::string_view LoadResultText(LoadResult result);

// Reads the DeviceDatabase at path into list, replacing its records. Every result but Loaded leaves
// the list as it was.
LoadResult LoadDeviceDatabase(const std::string& path, SERIALList& list);

} // namespace tarnel
