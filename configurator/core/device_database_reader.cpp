/*
 * Loads a DeviceDatabase file into a SERIALList. The loader checks the signature bytes, skips the
 * rest of the first line and takes the record count from the second line. It then reads up to that
 * many lines, at most Capacity of them. Each line is parsed by searching for its keys and is put
 * into a fresh list, which replaces the caller's list only when no read error occurred.
 */
#include "configurator/core/device_database_reader.h"

#include "configurator/core/device_database_format.h"
#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <unistd.h>

namespace tarnel {

namespace {
    // The reader's line buffer: a longer line is taken in pieces, each counting as a line.
    constexpr std::size_t LinePiece = 1024;
    // Lines beyond this many are never read, whatever the count line says.
    constexpr std::size_t MaxRecordLines = SERIALList::Capacity;

    // size is the capacity plus one, as for a terminated buffer, so ExtractFieldValue takes at
    // most size - 1 characters; the periods get six.
    struct FieldRule {
        std::string_view key;
        std::size_t minimum;
        std::size_t size;
    };
    // A password is 8 characters whatever they are, so a ';' inside one stays part of it.
    constexpr FieldRule PasswordRule { "PASSWORD=", 8, VeskFieldCapacity::Password + 1 };
    constexpr FieldRule PinRule { "PIN=", 0, VeskFieldCapacity::Pin + 1 };
    constexpr FieldRule ApnApnRule { "APNAPN=", 0, VeskFieldCapacity::ApnApn + 1 };
    constexpr FieldRule ApnPwdRule { "APNPWD=", 0, VeskFieldCapacity::ApnPwd + 1 };
    constexpr FieldRule ApnUsrRule { "APNUSR=", 0, VeskFieldCapacity::ApnUsr + 1 };
    constexpr FieldRule IpRule { "IP=", 0, VeskFieldCapacity::Ip + 1 };
    constexpr FieldRule PortRule { "PORT=", 0, VeskFieldCapacity::Port + 1 };
    constexpr FieldRule TelNumRule { "TELNUM=", 0, VeskFieldCapacity::TelNum + 1 };
    constexpr FieldRule UssdRule { "USSD=", 0, VeskFieldCapacity::Ussd + 1 };
    constexpr FieldRule PeriodWrRule { "PERIODWR=", 0, 7 };
    constexpr FieldRule PeriodSendRule { "PERIODSEND=", 0, 7 };

    // Closes the stream when the File owning it goes out of scope, on every return path.
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    bool isCSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // A decimal integer at the start of text as "%d" scans it: blanks, a sign, digits. Values
    // beyond 32 bits stop at the nearest limit.
    std::optional<std::int32_t> leadingInteger(std::string_view text)
    {
        // "00042:\tPASSWORD" gives 42, "-7x" gives -7, and "abc" gives none.
        std::size_t i = 0;
        while (i < text.size() && isCSpace(text[i]))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        if (i == text.size() || text[i] < '0' || text[i] > '9')
            return std::nullopt;
        // The limit is 2^31, so a negative value can reach -2147483648, while a positive one is
        // cut to 2147483647 below.
        constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
        std::int64_t value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = std::min(value * 10 + (text[i] - '0'), limit);
        if (negative)
            return static_cast<std::int32_t>(-value);
        return static_cast<std::int32_t>(std::min(value, limit - 1));
    }

    std::string extract(std::string_view line, const FieldRule& rule)
    {
        // A missing key and an empty value both give an empty string.
        return ExtractFieldValue(line, rule.key, rule.minimum, rule.size).value_or(std::string());
    }

    // One line up to and including its LF, at most one buffer full; empty past the end.
    std::string readPiece(std::FILE* file)
    {
        std::string piece;
        int c;
        // Stops at 1024 bytes, so the rest of a longer line arrives as the next piece.
        while (piece.size() < LinePiece && (c = std::getc(file)) != EOF) {
            piece += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        return piece;
    }

    // A line's text ends at its first NUL byte.
    std::string_view text(const std::string& piece)
    {
        return std::string_view(piece).substr(0, piece.find('\0'));
    }

    void putLine(std::string_view line, SERIALList& list)
    {
        // A line without a leading number, or with number 0, is skipped; this includes a split-off
        // piece not starting with digits.
        const auto number = leadingInteger(line);
        if (!number || *number == 0)
            return;
        VeskField record;
        record.number = *number;
        record.password = extract(line, PasswordRule);
        // A record without a password is dropped.
        if (record.password.empty())
            return;
        record.pin = extract(line, PinRule);
        record.periodWr = leadingInteger(extract(line, PeriodWrRule)).value_or(0);
        record.periodSend = leadingInteger(extract(line, PeriodSendRule)).value_or(0);
        record.apnApn = extract(line, ApnApnRule);
        record.apnUsr = extract(line, ApnUsrRule);
        record.apnPwd = extract(line, ApnPwdRule);
        record.ip = extract(line, IpRule);
        record.port = extract(line, PortRule);
        record.telNum = extract(line, TelNumRule);
        record.ussd = extract(line, UssdRule);
        // A repeated number replaces the earlier record in its place.
        PutDeviceRecord(list, std::move(record));
    }
}

std::optional<std::string> ExtractFieldValue(
    std::string_view line, std::string_view key, std::size_t minimum, std::size_t size)
{
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string value;
    // The check value.size() + 1 < size stops after size - 1 characters. With minimum 8,
    // "PASSWORD=a;bcdefg;" gives "a;bcdefg".
    for (std::size_t i = at + key.size(); i < line.size() && value.size() + 1 < size; ++i) {
        const char c = line[i];
        if (c == '\r' || c == '\n' || (c == ';' && value.size() >= minimum))
            break;
        value += c;
    }
    return value;
}

std::string_view LoadResultText(LoadResult result)
{
    switch (result) {
    case LoadResult::Loaded:
        return {};
    case LoadResult::CountUnreadable:
        return "Ошибка считывания числа записей";
    case LoadResult::HeaderUnreadable:
        return "Ошибка чтения заголовка";
    case LoadResult::FileMissing:
    case LoadResult::OpenFailed:
        return "Ошибка открытия файла";
    case LoadResult::NoPath:
        return "Файл не открыт";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

LoadResult LoadDeviceDatabase(const std::string& path, SERIALList& list)
{
    if (path.empty())
        return LoadResult::NoPath;
    // Opening never waits: a FIFO, a device or a folder is no database and fails at once.
    const platform::FileHandle handle = platform::openForReading(path);
    if (!handle)
        return errno == ENOENT ? LoadResult::FileMissing : LoadResult::OpenFailed;
    // The stream gets its own close-on-exec copy of the descriptor, so closing the stream closes
    // only the copy.
    const int stream = ::fcntl(handle.get(), F_DUPFD_CLOEXEC, 0);
    const File file(stream >= 0 ? ::fdopen(stream, "rb") : nullptr);
    if (!file) {
        // fdopen failed, so nothing owns the copy yet and it is closed here.
        if (stream >= 0)
            ::close(stream);
        return LoadResult::OpenFailed;
    }

    std::string signature(DatabaseSignature.size(), '\0');
    const std::size_t got = std::fread(signature.data(), 1, signature.size(), file.get());
    // A read error is told apart from a file too short for the signature.
    if (std::ferror(file.get()))
        return LoadResult::OpenFailed;
    if (got != signature.size() || signature != DatabaseSignature)
        return LoadResult::HeaderUnreadable;
    // Skips the version and the rest of the first line. At EOF the count piece is empty, and the
    // load ends with CountUnreadable.
    for (int c = 0; c != '\n' && c != EOF;)
        c = std::getc(file.get());

    const auto lines = leadingInteger(text(readPiece(file.get())));
    if (!lines)
        return LoadResult::CountUnreadable;

    SERIALList loaded;
    // The loop counts pieces, not records: skipped and split lines use up the count, and a
    // negative count loads an empty list.
    for (std::int64_t i = 0; i < *lines && i < std::int64_t(MaxRecordLines); ++i) {
        const std::string piece = readPiece(file.get());
        putLine(text(piece), loaded);
    }
    // Half a file must not pass for the whole: the next save would drop the rest.
    if (std::ferror(file.get()))
        return LoadResult::OpenFailed;
    // The caller's list changes only here, after every check has passed.
    list = std::move(loaded);
    return LoadResult::Loaded;
}

} // namespace tarnel
