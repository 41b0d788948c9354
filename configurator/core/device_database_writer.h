#pragma once

#include "configurator/core/device_list.h"

#include <string>
#include <string_view>

namespace tarnel {

enum class SaveResult {
    Saved,
    // The caption of DbFileName is empty: nothing is written.
    NoCurrentFile,
    // The database keeps its old content, and so does its companion.
    DatabaseNotSaved,
    // The database is saved; the companion keeps its old content.
    CompanionNotSaved,
};

// The status text of a result (UTF-8); caption is DbFileName's (UTF-8).
std::string SaveResultText(SaveResult result, std::string_view caption);

// Writes list into the DeviceDatabase at databasePath and then into its ServerPasswordList. Each is
// replaced whole or not at all: a failed write, flush or close keeps the old file. A read-only
// file or folder, or a missing folder, fails. An empty caption means that no file is current.
SaveResult SaveDeviceDatabase(
    const SERIALList& list, const std::string& databasePath, std::string_view caption);

} // namespace tarnel
