#include "platform/profile_file.h"

#include "platform/exception.h"
#include "platform/file_access.h"
#include "platform/int_conversion.h"

#include <optional>
#include <vector>

// A line-based reader and writer of our own: a write changes only the one line it concerns (or
// inserts one), so everything else in the file, comments and odd lines included, stays byte for
// byte as it was.
namespace platform {

namespace {

    constexpr std::string_view Blanks = " \t";
    constexpr std::string_view LineEnd = "\r\n";

    std::string_view trimmed(std::string_view text)
    {
        const auto first = text.find_first_not_of(Blanks);
        if (first == std::string_view::npos)
            return {};
        const auto last = text.find_last_not_of(Blanks);
        return text.substr(first, last - first + 1);
    }

    // Windows-1251 letters fold too: names compare as the Windows profile functions compare them.
    unsigned char folded(unsigned char c)
    {
        if ((c >= 'a' && c <= 'z') || c >= 0xE0)
            return c - 0x20;
        if (c == 0xB8) // ё
            return 0xA8;
        return c;
    }

    bool sameName(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (folded(static_cast<unsigned char>(a[i]))
                != folded(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

    enum class Kind { Other, Section, Key };

    struct Line {
        std::size_t begin; // first byte of the line
        std::size_t end; // end of the text, before CR LF or LF
        std::size_t next; // first byte of the following line
        Kind kind;
        std::string_view name; // section or key name, trimmed
        std::string_view value; // raw text after "=", for keys
    };

    Line classified(std::string_view text, std::size_t begin, std::size_t end, std::size_t next)
    {
        Line line { begin, end, next, Kind::Other, {}, {} };
        const std::string_view content = trimmed(text.substr(begin, end - begin));
        if (content.empty() || content.front() == ';')
            return line;
        if (content.front() == '[') {
            const auto close = content.find(']');
            if (close != std::string_view::npos) {
                line.kind = Kind::Section;
                line.name = trimmed(content.substr(1, close - 1));
            }
            return line;
        }
        const auto equals = content.find('=');
        if (equals != std::string_view::npos) {
            line.kind = Kind::Key;
            line.name = trimmed(content.substr(0, equals));
            line.value = content.substr(equals + 1);
        }
        return line;
    }

    // Lines end in LF or CR LF; the last one may have no end at all.
    std::vector<Line> parsed(std::string_view text)
    {
        std::vector<Line> lines;
        std::size_t begin = 0;
        while (begin < text.size()) {
            const auto newline = text.find('\n', begin);
            const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
            std::size_t end = newline == std::string_view::npos ? text.size() : newline;
            if (end > begin && text[end - 1] == '\r')
                --end;
            lines.push_back(classified(text, begin, end, next));
            begin = next;
        }
        return lines;
    }

    // The lines of the first section of that name, the header excluded; nullopt without one.
    struct SectionRange {
        std::size_t header;
        std::size_t first;
        std::size_t last; // one past the last line
    };

    std::optional<SectionRange> findSection(const std::vector<Line>& lines, std::string_view name)
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != Kind::Section || !sameName(lines[i].name, name))
                continue;
            std::size_t last = i + 1;
            while (last < lines.size() && lines[last].kind != Kind::Section)
                ++last;
            return SectionRange { i, i + 1, last };
        }
        return std::nullopt;
    }

    const Line* findKey(
        const std::vector<Line>& lines, const SectionRange& section, std::string_view key)
    {
        for (std::size_t i = section.first; i < section.last; ++i)
            if (lines[i].kind == Kind::Key && sameName(lines[i].name, key))
                return &lines[i];
        return nullptr;
    }

    // The value as the profile functions hand it out: cut at a stray CR, blanks trimmed, then one
    // pair of enclosing quotes removed.
    std::string_view cleanValue(std::string_view raw)
    {
        std::string_view value = trimmed(raw.substr(0, raw.find('\r')));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }

    // A missing or unreadable file reads as an empty one: every key gives its default.
    std::string contentsForReading(const std::string& path)
    {
        return readWholeFile(path).value_or(std::string());
    }

    std::optional<std::string> readValue(
        const std::string& path, std::string_view section, std::string_view key)
    {
        const std::string text = contentsForReading(path);
        const std::vector<Line> lines = parsed(text);
        const auto range = findSection(lines, section);
        if (!range)
            return std::nullopt;
        const Line* line = findKey(lines, *range, key);
        if (!line)
            return std::nullopt;
        return std::string(cleanValue(line->value));
    }

    // The text with the key set: its line rewritten, or a line added after the section's last key,
    // or the section added at the end of the file.
    std::string withValue(
        std::string text, std::string_view section, std::string_view key, std::string_view value)
    {
        const std::vector<Line> lines = parsed(text);
        const auto range = findSection(lines, section);
        if (!range) {
            if (!text.empty() && text.back() != '\n')
                text += LineEnd;
            text.append("[").append(section).append("]").append(LineEnd);
            text.append(key).append("=").append(value).append(LineEnd);
            return text;
        }
        if (const Line* line = findKey(lines, *range, key)) {
            const std::string replacement = std::string(line->name) + "=" + std::string(value);
            text.replace(line->begin, line->end - line->begin, replacement);
            return text;
        }
        std::size_t after = range->header;
        for (std::size_t i = range->first; i < range->last; ++i)
            if (lines[i].kind == Kind::Key)
                after = i;
        const Line& previous = lines[after];
        std::string inserted;
        // The file's last line may have no LF, only a CR that reads as part of the line.
        if (text[previous.next - 1] != '\n')
            inserted += LineEnd;
        inserted.append(key).append("=").append(value).append(LineEnd);
        text.insert(previous.next, inserted);
        return text;
    }

} // namespace

ProfileFile::ProfileFile(std::string path)
    : path_(std::move(path))
{
}

bool ProfileFile::sectionExists(std::string_view section) const
{
    // As the class library asks it: a section counts only when it holds a key.
    const std::string text = contentsForReading(path_);
    const std::vector<Line> lines = parsed(text);
    const auto range = findSection(lines, section);
    if (!range)
        return false;
    for (std::size_t i = range->first; i < range->last; ++i)
        if (lines[i].kind == Kind::Key)
            return true;
    return false;
}

bool ProfileFile::valueExists(std::string_view section, std::string_view key) const
{
    return readValue(path_, section, key).has_value();
}

std::string ProfileFile::readString(
    std::string_view section, std::string_view key, std::string_view fallback) const
{
    if (auto value = readValue(path_, section, key))
        return *value;
    return std::string(fallback);
}

std::int32_t ProfileFile::readInteger(
    std::string_view section, std::string_view key, std::int32_t fallback) const
{
    if (auto value = readValue(path_, section, key))
        return TryStrToInt(*value).value_or(fallback);
    return fallback;
}

bool ProfileFile::readBool(std::string_view section, std::string_view key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void ProfileFile::writeString(
    std::string_view section, std::string_view key, std::string_view value)
{
    value = value.substr(0, value.find_first_of(LineEnd));
    // An existing file that cannot be read must not be replaced by what little we know of it.
    const std::optional<std::string> text = readWholeFile(path_);
    if (!text || !replaceFile(path_, withValue(*text, section, key, value)))
        throw Exception("Unable to write to " + path_);
}

void ProfileFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    writeString(section, key, std::to_string(value));
}

void ProfileFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

} // namespace platform
