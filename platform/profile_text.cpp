#include "platform/profile_text.h"

#include "platform/int_conversion.h"

#include <utility>

// A line-based reader and writer of our own: a write changes only the one line it concerns (or
// inserts one), so everything else in the file, comments and odd lines included, stays byte for
// byte as it was.
namespace platform {

namespace {

    constexpr std::string_view Blanks = " \t";
    constexpr std::string_view LineEnd = "\r\n";

    // The trimmed part of [begin, end) of text, as offsets.
    std::pair<std::size_t, std::size_t> trimmedRange(
        std::string_view text, std::size_t begin, std::size_t end)
    {
        const std::string_view part = text.substr(begin, end - begin);
        const auto first = part.find_first_not_of(Blanks);
        if (first == std::string_view::npos)
            return { begin, begin };
        const auto last = part.find_last_not_of(Blanks);
        return { begin + first, begin + last + 1 };
    }

    std::string_view trimmed(std::string_view text)
    {
        const auto [begin, end] = trimmedRange(text, 0, text.size());
        return text.substr(begin, end - begin);
    }

    // Windows-1251 letters fold too: names compare as the Windows profile functions compare them.
    char folded(unsigned char c)
    {
        if ((c >= 'a' && c <= 'z') || c >= 0xE0)
            return static_cast<char>(c - 0x20);
        if (c == 0xB8) // ё
            return static_cast<char>(0xA8);
        return static_cast<char>(c);
    }

    std::string foldedName(std::string_view name)
    {
        std::string result(name.size(), '\0');
        for (std::size_t i = 0; i < name.size(); ++i)
            result[i] = folded(static_cast<unsigned char>(name[i]));
        return result;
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

} // namespace

ProfileText::ProfileText(std::string text)
    : text_(std::move(text))
{
    parse();
}

ProfileText::Line ProfileText::classified(
    std::size_t begin, std::size_t end, std::size_t next) const
{
    Line line { begin, end, next, Kind::Other, {}, {} };
    const auto [first, last] = trimmedRange(text_, begin, end);
    if (first == last || text_[first] == ';')
        return line;
    const std::string_view content = std::string_view(text_).substr(first, last - first);
    if (content.front() == '[') {
        const auto close = content.find(']');
        if (close != std::string_view::npos) {
            line.kind = Kind::Section;
            const auto [nameBegin, nameEnd] = trimmedRange(text_, first + 1, first + close);
            line.name = { nameBegin, nameEnd - nameBegin };
        }
        return line;
    }
    const auto equals = content.find('=');
    if (equals != std::string_view::npos) {
        line.kind = Kind::Key;
        const auto [nameBegin, nameEnd] = trimmedRange(text_, first, first + equals);
        line.name = { nameBegin, nameEnd - nameBegin };
        line.value = { first + equals + 1, last - (first + equals + 1) };
    }
    return line;
}

// Lines end in LF or CR LF; the last one may have no end at all.
void ProfileText::parse()
{
    lines_.clear();
    sections_.clear();
    std::size_t begin = 0;
    while (begin < text_.size()) {
        const auto newline = text_.find('\n', begin);
        const std::size_t next = newline == std::string::npos ? text_.size() : newline + 1;
        std::size_t end = newline == std::string::npos ? text_.size() : newline;
        if (end > begin && text_[end - 1] == '\r')
            --end;
        lines_.push_back(classified(begin, end, next));
        begin = next;
    }
    // Only the first section of a name counts, and in it only the first of a key.
    Section* current = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            if (current)
                current->last = i;
            const auto [entry, added] = sections_.try_emplace(foldedName(of(line.name)));
            current = added ? &entry->second : nullptr;
            if (current)
                *current = Section { i, i + 1, lines_.size(), {} };
        } else if (line.kind == Kind::Key && current) {
            current->keys.try_emplace(foldedName(of(line.name)), i);
        }
    }
}

const ProfileText::Section* ProfileText::findSection(std::string_view name) const
{
    const auto found = sections_.find(foldedName(name));
    return found == sections_.end() ? nullptr : &found->second;
}

const ProfileText::Line* ProfileText::findKey(std::string_view section, std::string_view key) const
{
    const Section* range = findSection(section);
    if (!range)
        return nullptr;
    const auto found = range->keys.find(foldedName(key));
    return found == range->keys.end() ? nullptr : &lines_[found->second];
}

bool ProfileText::sectionExists(std::string_view section) const
{
    // As the class library asks it: a section counts only when it holds a key.
    const Section* range = findSection(section);
    return range && !range->keys.empty();
}

bool ProfileText::valueExists(std::string_view section, std::string_view key) const
{
    return findKey(section, key) != nullptr;
}

std::string ProfileText::readString(
    std::string_view section, std::string_view key, std::string_view fallback) const
{
    if (const Line* line = findKey(section, key))
        return std::string(cleanValue(of(line->value)));
    return std::string(fallback);
}

std::int32_t ProfileText::readInteger(
    std::string_view section, std::string_view key, std::int32_t fallback) const
{
    if (const Line* line = findKey(section, key))
        return TryStrToInt(cleanValue(of(line->value))).value_or(fallback);
    return fallback;
}

bool ProfileText::readBool(std::string_view section, std::string_view key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void ProfileText::writeString(
    std::string_view section, std::string_view key, std::string_view value)
{
    value = value.substr(0, value.find_first_of(LineEnd));
    const Section* range = findSection(section);
    if (!range) {
        if (!text_.empty() && text_.back() != '\n')
            text_ += LineEnd;
        text_.append("[").append(section).append("]").append(LineEnd);
        text_.append(key).append("=").append(value).append(LineEnd);
    } else if (const Line* line = findKey(section, key)) {
        const std::string replacement = std::string(of(line->name)) + "=" + std::string(value);
        text_.replace(line->begin, line->end - line->begin, replacement);
    } else {
        std::size_t after = range->header;
        for (std::size_t i = range->first; i < range->last; ++i)
            if (lines_[i].kind == Kind::Key)
                after = i;
        const std::size_t at = lines_[after].next;
        std::string inserted;
        // The file's last line may have no LF, only a CR that reads as part of the line.
        if (text_[at - 1] != '\n')
            inserted += LineEnd;
        inserted.append(key).append("=").append(value).append(LineEnd);
        text_.insert(at, inserted);
    }
    parse();
}

void ProfileText::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    writeString(section, key, std::to_string(value));
}

void ProfileText::writeBool(std::string_view section, std::string_view key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

} // namespace platform
