#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// An INI file in the manner of the Windows profile functions. Every call reads the file afresh and
// every write reaches the disk at once. Names match without regard to case; the first of duplicate
// keys wins; values are trimmed of blanks and of one pair of enclosing quotes. Texts are the file's
// own bytes (Windows-1251). Lines end in CR LF (LF alone is read too). A missing or unreadable file
// reads as an empty one; the first write creates it. A write changes only its own line, or adds
// one, so the rest of the file stays byte for byte; the file is replaced whole through a new file
// and a rename, so nobody ever finds half of it.
class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    const std::string& path() const { return path_; }

    // As the class library asks it: true only when the section holds at least one key.
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;

    std::string readString(std::string_view section, std::string_view key,
        std::string_view fallback) const;
    // The class library's integer conversion; any other text, an empty one included, gives fallback.
    std::int32_t readInteger(std::string_view section, std::string_view key,
        std::int32_t fallback) const;
    // A number other than 0 is true.
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;

    // Updates the key in place, or appends it at the end of its section, or appends the section at
    // the end of the file. A value is cut at its first CR or LF. Throws platform::Exception
    // "Unable to write to <path>" when the file cannot be written (read-only included).
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
    void writeBool(std::string_view section, std::string_view key, bool value); // "1" or "0"

private:
    std::string path_;
};

} // namespace platform
