#pragma once

#include <cstdint>
#include <deque>
#include <optional>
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
// of the text stays byte for byte. Writes are kept beside the text and folded into it in one pass
// when the text is asked for, so a series of them costs one pass rather than one each.
class ProfileText {
public:
    explicit ProfileText(std::string text = {});
    // The index refers into the text, so a copy or a move builds its own.
    ProfileText(const ProfileText& other);
    ProfileText(ProfileText&& other) noexcept;
    ProfileText& operator=(const ProfileText& other);
    ProfileText& operator=(ProfileText&& other) noexcept;

    // The text with every write in it.
    std::string text() const;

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
    // The lines of the first section of a name, the header excluded.
    struct Section {
        std::size_t header;
        std::size_t first;
        std::size_t last; // one past the last line
        bool hasKey;
    };

    // Builds the index of text_; writes kept beside it are dropped.
    void parse();
    Line classified(std::size_t begin, std::size_t end, std::size_t next) const;
    std::string_view of(Span span) const
    {
        return std::string_view(text_).substr(span.begin, span.size);
    }
    const Section* findSection(std::string_view name) const;
    // The section's header line, or for a section that only writes added, a number past the lines.
    std::optional<std::size_t> findHeader(std::string_view name) const;
    const std::string* newValueOf(std::size_t line) const;
    // The text after "=" of the key, as the text would hold it with every write in it.
    std::optional<std::string_view> findRawValue(
        std::string_view section, std::string_view key) const;
    void edit(std::string_view section, std::string_view key, std::string_view value);
    // Folds the writes into the text and indexes it anew.
    void flush();
    // Empties the text, handing it over with every write in it.
    std::string take();

    std::string text_;
    std::vector<Line> lines_;
    // Names compare folded; both maps hold views into text_, so a look-up allocates nothing.
    struct FoldedHash {
        std::size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    struct KeyName {
        std::size_t header; // the header line of the key's section
        std::string_view name;
    };
    struct KeyHash {
        std::size_t operator()(const KeyName& key) const;
    };
    struct KeyEqual {
        bool operator()(const KeyName& a, const KeyName& b) const;
    };

    std::unordered_map<std::string_view, Section, FoldedHash, FoldedEqual> sections_;
    // The first line of each key of a counted section: one map for the whole text, since a file
    // may hold thousands of sections.
    std::unordered_map<KeyName, std::size_t, KeyHash, KeyEqual> keys_;

    // Writes not yet in text_. Added names live in deques, whose elements never move, so the
    // indexes may hold views into them.
    struct AddedKey {
        std::string name;
        std::string value;
    };
    // Key line -> 1 + the place of its new value in newValues_, or 0; sized at the first change.
    std::vector<std::size_t> changedLines_;
    std::vector<std::string> newValues_;
    std::deque<AddedKey> addedKeys_;
    std::unordered_map<KeyName, std::size_t, KeyHash, KeyEqual> addedIndex_; // -> addedKeys_
    // Section header -> its added keys (addedKeys_) in the order written.
    std::unordered_map<std::size_t, std::vector<std::size_t>> appended_;
    // Sections added at the end; the i-th has the header number lines_.size() + i.
    std::deque<std::string> newSections_;
    std::unordered_map<std::string_view, std::size_t, FoldedHash, FoldedEqual> newSectionIndex_;
};

} // namespace platform
