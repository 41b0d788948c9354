#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// The text of an INI file in the manner of the Windows profile functions, parsed once, so that a
// series of look-ups or writes costs one parse rather than one per key. Names match without regard
// to case; the first section of a name and the first of duplicate keys win; values are trimmed of
// blanks and of one pair of enclosing quotes. Texts are the file's own bytes (Windows-1251). Lines
// end in CR LF (LF alone is read too). A write changes only its own line, or adds one, so the rest
// of the text stays byte for byte.
class ProfileText {
public:
    explicit ProfileText(std::string text = {});

    const std::string& text() const { return text_; }

    // As the class library asks it: true only when the section holds at least one key.
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;

    std::string readString(
        std::string_view section, std::string_view key, std::string_view fallback) const;
    // The class library's integer conversion; any other text, an empty one included, gives
    // fallback.
    std::int32_t readInteger(
        std::string_view section, std::string_view key, std::int32_t fallback) const;
    // A number other than 0 is true.
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;

    // Updates the key in place, or appends it after the last key of its section, or appends the
    // section at the end of the text. A value is cut at its first CR or LF.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
    void writeBool(std::string_view section, std::string_view key, bool value); // "1" or "0"

private:
    // Offsets rather than views into text_, so that copies and moves stay valid.
    struct Span {
        std::size_t begin = 0;
        std::size_t size = 0;
    };
    enum class Kind { Other, Section, Key };
    struct Line {
        std::size_t begin; // first byte of the line
        std::size_t end; // end of the text, before CR LF or LF
        std::size_t next; // first byte of the following line
        Kind kind;
        Span name; // section or key name, trimmed
        Span value; // raw text after "=", for keys
    };
    // The lines of the first section of a name, the header excluded, and its keys by folded name.
    struct Section {
        std::size_t header;
        std::size_t first;
        std::size_t last; // one past the last line
        std::unordered_map<std::string, std::size_t> keys; // first line of each key
    };

    void parse();
    Line classified(std::size_t begin, std::size_t end, std::size_t next) const;
    std::string_view of(Span span) const
    {
        return std::string_view(text_).substr(span.begin, span.size);
    }
    const Section* findSection(std::string_view name) const;
    const Line* findKey(std::string_view section, std::string_view key) const;

    std::string text_;
    std::vector<Line> lines_;
    std::unordered_map<std::string, Section> sections_;
};

} // namespace platform
