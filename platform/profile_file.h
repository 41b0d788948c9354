#pragma once

#include "platform/profile_text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// An INI file in the manner of the Windows profile functions (see ProfileText for the rules). Every
// call reads the file afresh and every write reaches the disk at once. A missing or unreadable file
// reads as an empty one; the first write creates it. The file is replaced whole through a new file
// and a rename, so nobody ever finds half of it.
class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    const std::string& path() const { return path_; }

    // The file as it is now, parsed once for a series of look-ups.
    ProfileText snapshot() const;

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    std::string readString(
        std::string_view section, std::string_view key, std::string_view fallback) const;
    std::int32_t readInteger(
        std::string_view section, std::string_view key, std::int32_t fallback) const;
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;

    // A series of writes in one pass: the edits run on the file's text in memory, then the file is
    // replaced once, with the same bytes as the same writes one by one would leave. Throws
    // platform::Exception "Unable to write to <path>" when the file cannot be read or written
    // (read-only included); the file is then as it was.
    void update(const std::function<void(ProfileText&)>& edits);

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
    void writeBool(std::string_view section, std::string_view key, bool value); // "1" or "0"

private:
    std::string path_;
};

} // namespace platform
