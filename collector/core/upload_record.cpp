/*
 * Builds the 26-byte upload header in place. Bytes 0 to 3 hold the total length, 4 to 7 the type,
 * 8 to 11 the device, 12 to 19 the password and 20 to 25 the date, with numbers little-endian and
 * texts padded with blanks. It also checks a reply for its accept word.
 */
#include "collector/core/upload_record.h"

#include <algorithm>
#include <cstring>

namespace brisco {

namespace {
    constexpr std::size_t DateFieldStart = 6; // character 7, counted from 1
    constexpr std::size_t PasswordOffset = 12;
    constexpr std::size_t DateOffset = 20;

    void putUint32(std::uint8_t* at, std::uint32_t value)
    {
        // The lowest byte goes first whatever the host's order: 2225 is written as B1 08 00 00.
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    void putPadded(std::uint8_t* at, std::string_view text, std::size_t width)
    {
        std::memset(at, ' ', width);
        // Longer text is cut at the width and shorter text keeps the blanks: "ab" in a width of 8
        // gives "ab" followed by six blanks.
        std::memcpy(at, text.data(), std::min(text.size(), width));
    }
}

std::string DayFileDate(std::string_view fileName)
{
    std::string date(DateFieldSize, ' ');
    // A name of six characters or fewer stays all blanks. Otherwise up to six characters from
    // index 6 are taken: "123456010224.bin" gives "010224".
    if (fileName.size() > DateFieldStart)
        fileName.substr(DateFieldStart, DateFieldSize).copy(date.data(), DateFieldSize);
    return date;
}

void FillUploadIdentity(
    std::uint8_t* header, std::uint32_t device, std::string_view password, std::string_view date)
{
    putUint32(header + 8, device);
    putPadded(header + PasswordOffset, password, PasswordFieldSize);
    putPadded(header + DateOffset, date, DateFieldSize);
}

void SetUploadRecordKind(std::uint8_t* header, std::uint32_t totalLength, UploadRecordType type)
{
    putUint32(header, totalLength);
    putUint32(header + 4, type);
}

bool ReplyCarries(const std::vector<std::uint8_t>& reply, std::string_view word)
{
    // The length check comes first, so the comparison never reads past the end of the reply.
    return reply.size() >= UploadHeaderSize + word.size()
        && std::equal(word.begin(), word.end(), reply.begin() + UploadHeaderSize,
            [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

} // namespace brisco
