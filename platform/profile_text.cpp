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

    // Whether a name written into a line reads back as itself: no blanks at its ends, no line
    // break, not the character that would end it (stop), and for a key no start that would make
    // the line a comment or a section header.
    bool readsBackAs(std::string_view name, std::string_view stop, bool isKey)
    {
        if (trimmed(name).size() != name.size() || name.find_first_of(LineEnd) != name.npos
            || name.find_first_of(stop) != name.npos)
            return false;
        return !isKey || name.empty() || (name.front() != ';' && name.front() != '[');
    }

} // namespace

ProfileText::ProfileText(std::string text)
    : text_(std::move(text))
{
    parse();
}

ProfileText::ProfileText(const ProfileText& other)
    : ProfileText(other.text())
{
}

ProfileText::ProfileText(ProfileText&& other) noexcept
    : ProfileText(other.take())
{
}

ProfileText& ProfileText::operator=(const ProfileText& other)
{
    if (this != &other) {
        text_ = other.text();
        parse();
    }
    return *this;
}

ProfileText& ProfileText::operator=(ProfileText&& other) noexcept
{
    if (this != &other) {
        text_ = other.take();
        parse();
    }
    return *this;
}

std::string ProfileText::take()
{
    flush();
    std::string text = std::exchange(text_, std::string());
    parse();
    return text;
}

std::size_t ProfileText::FoldedHash::operator()(std::string_view name) const
{
    std::size_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(folded(static_cast<unsigned char>(c))))
            * 1099511628211ull;
    return hash;
}

bool ProfileText::FoldedEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(static_cast<unsigned char>(a[i])) != folded(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::size_t ProfileText::KeyHash::operator()(const KeyName& key) const
{
    return FoldedHash()(key.name) ^ (key.header * 0x9E3779B97F4A7C15ull);
}

bool ProfileText::KeyEqual::operator()(const KeyName& a, const KeyName& b) const
{
    return a.header == b.header && FoldedEqual()(a.name, b.name);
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
    keys_.clear();
    changedLines_.clear();
    newValues_.clear();
    addedKeys_.clear();
    addedIndex_.clear();
    appended_.clear();
    newSections_.clear();
    newSectionIndex_.clear();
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
    sections_.reserve(lines_.size());
    keys_.reserve(lines_.size());
    Section* current = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            if (current)
                current->last = i;
            const auto [entry, added] = sections_.try_emplace(of(line.name));
            current = added ? &entry->second : nullptr;
            if (current)
                *current = Section { i, i + 1, lines_.size(), false };
        } else if (line.kind == Kind::Key && current) {
            current->hasKey = true;
            keys_.try_emplace(KeyName { current->header, of(line.name) }, i);
        }
    }
}

const ProfileText::Section* ProfileText::findSection(std::string_view name) const
{
    const auto found = sections_.find(name);
    return found == sections_.end() ? nullptr : &found->second;
}

std::optional<std::size_t> ProfileText::findHeader(std::string_view name) const
{
    if (const Section* range = findSection(name))
        return range->header;
    const auto added = newSectionIndex_.find(name);
    if (added == newSectionIndex_.end())
        return std::nullopt;
    return lines_.size() + added->second;
}

const std::string* ProfileText::newValueOf(std::size_t line) const
{
    if (changedLines_.empty() || changedLines_[line] == 0)
        return nullptr;
    return &newValues_[changedLines_[line] - 1];
}

std::optional<std::string_view> ProfileText::findRawValue(
    std::string_view section, std::string_view key) const
{
    const auto header = findHeader(section);
    if (!header)
        return std::nullopt;
    if (const auto found = keys_.find(KeyName { *header, key }); found != keys_.end()) {
        if (const std::string* changed = newValueOf(found->second))
            return *changed;
        return of(lines_[found->second].value);
    }
    if (const auto added = addedIndex_.find(KeyName { *header, key }); added != addedIndex_.end())
        return addedKeys_[added->second].value;
    return std::nullopt;
}

bool ProfileText::sectionExists(std::string_view section) const
{
    // As the class library asks it: a section counts only when it holds a key.
    const auto header = findHeader(section);
    if (!header)
        return false;
    if (*header >= lines_.size())
        return true; // added with its first key
    return findSection(section)->hasKey || appended_.contains(*header);
}

bool ProfileText::valueExists(std::string_view section, std::string_view key) const
{
    return findRawValue(section, key).has_value();
}

std::string ProfileText::readString(
    std::string_view section, std::string_view key, std::string_view fallback) const
{
    if (const auto raw = findRawValue(section, key))
        return std::string(cleanValue(*raw));
    return std::string(fallback);
}

std::int32_t ProfileText::readInteger(
    std::string_view section, std::string_view key, std::int32_t fallback) const
{
    if (const auto raw = findRawValue(section, key))
        return TryStrToInt(cleanValue(*raw)).value_or(fallback);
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
    // A name that the text would read back as another one goes through the parser at once, so
    // that every later look-up finds what the file will hold.
    const bool readsBack = readsBackAs(section, "]", false) && readsBackAs(key, "=", true);
    if (!readsBack)
        flush();
    edit(section, key, value);
    if (!readsBack)
        flush();
}

void ProfileText::edit(std::string_view section, std::string_view key, std::string_view value)
{
    std::size_t header;
    if (const Section* range = findSection(section)) {
        header = range->header;
        if (const auto found = keys_.find(KeyName { header, key }); found != keys_.end()) {
            if (changedLines_.empty())
                changedLines_.assign(lines_.size(), 0);
            std::size_t& slot = changedLines_[found->second];
            if (slot == 0) {
                newValues_.emplace_back(value);
                slot = newValues_.size();
            } else
                newValues_[slot - 1] = value;
            return;
        }
    } else if (const auto added = newSectionIndex_.find(section); added != newSectionIndex_.end()) {
        header = lines_.size() + added->second;
    } else {
        const std::size_t index = newSections_.size();
        header = lines_.size() + index;
        newSectionIndex_.emplace(newSections_.emplace_back(section), index);
    }
    if (const auto found = addedIndex_.find(KeyName { header, key }); found != addedIndex_.end()) {
        addedKeys_[found->second].value = value;
        return;
    }
    const std::size_t index = addedKeys_.size();
    const AddedKey& line
        = addedKeys_.emplace_back(AddedKey { std::string(key), std::string(value) });
    addedIndex_.emplace(KeyName { header, line.name }, index);
    appended_[header].push_back(index);
}

std::string ProfileText::text() const
{
    if (newValues_.empty() && appended_.empty())
        return text_;
    // The keys added to a section of the text go after its last key, or its header.
    std::unordered_map<std::size_t, std::size_t> insertAfter; // line -> header
    for (const auto& [header, keys] : appended_) {
        if (header >= lines_.size())
            continue;
        const Section& range = *findSection(of(lines_[header].name));
        std::size_t after = header;
        for (std::size_t i = range.first; i < range.last; ++i)
            if (lines_[i].kind == Kind::Key)
                after = i;
        insertAfter.emplace(after, header);
    }
    std::string result;
    result.reserve(text_.size() + text_.size() / 8);
    // A line of its own, even after a last line without LF.
    const auto startLine = [&result] {
        if (!result.empty() && result.back() != '\n')
            result += LineEnd;
    };
    const auto appendKeys = [&](std::size_t header) {
        for (const std::size_t index : appended_.at(header)) {
            startLine();
            const AddedKey& key = addedKeys_[index];
            result.append(key.name).append("=").append(key.value).append(LineEnd);
        }
    };
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (const std::string* changed = newValueOf(i))
            result.append(of(line.name))
                .append("=")
                .append(*changed)
                .append(text_, line.end, line.next - line.end);
        else
            result.append(text_, line.begin, line.next - line.begin);
        if (const auto at = insertAfter.find(i); at != insertAfter.end())
            appendKeys(at->second);
    }
    for (std::size_t i = 0; i < newSections_.size(); ++i) {
        startLine();
        result.append("[").append(newSections_[i]).append("]").append(LineEnd);
        appendKeys(lines_.size() + i);
    }
    return result;
}

void ProfileText::flush()
{
    if (newValues_.empty() && appended_.empty())
        return;
    text_ = text();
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
