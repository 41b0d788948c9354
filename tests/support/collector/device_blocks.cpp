/*
 * Builds the device packets of the upload protocol as text. blockHeader joins the 26-byte header
 * from its fields. dataBlock and configurationBlock fill those fields from a number, a password
 * and a payload, and differ only in how the payload follows. records makes payloads of 12-byte
 * records that tests can tell apart.
 */
#include "tests/support/collector/device_blocks.h"

#include <cstdio>

namespace testing_support {

namespace {

    std::string numberField(std::uint32_t number)
    {
        char digits[16];
        // For example, 42 becomes "00042".
        std::snprintf(digits, sizeof digits, "%05u", number);
        return digits;
    }

    std::string fitted(std::string password)
    {
        // Shorter passwords are padded with spaces and longer ones cut, so the field is always 8
        // bytes.
        password.resize(8, ' ');
        return password;
    }

} // namespace

std::string upperHex(const std::string& bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        // The high nibble comes first; byte 0x1F becomes "1F".
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}

std::string sizeField(std::uint32_t size)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((size >> (8 * i)) & 0xFF);
    return upperHex(bytes);
}

std::string blockHeader(const std::string& kind, const std::string& numberField,
    const std::string& password, const std::string& sizeField, char at, char l, char colon)
{
    // With the standard field widths this is 2+5+1+8+1+8+1 = 26 bytes.
    return kind + numberField + at + password + l + sizeField + colon;
}

std::string dataBlock(std::uint32_t number, const std::string& password, const std::string& bytes)
{
    // The size field counts raw payload bytes, while the hex text that follows is twice as long.
    return blockHeader("##", numberField(number), fitted(password),
               sizeField(static_cast<std::uint32_t>(bytes.size())))
        + upperHex(bytes);
}

std::string configurationBlock(
    std::uint32_t number, const std::string& password, const std::string& bytes)
{
    // The payload goes raw and is followed by an equal number of '.' bytes.
    return blockHeader("@@", numberField(number), fitted(password),
               sizeField(static_cast<std::uint32_t>(bytes.size())))
        + bytes + std::string(bytes.size(), '.');
}

std::string records(std::uint32_t seed, std::uint32_t first, std::uint32_t count)
{
    std::string bytes;
    bytes.reserve(count * 12);
    for (std::uint32_t i = first; i < first + count; ++i) {
        char record[13];
        // Seed modulo 100000 in five digits, then the index modulo 10000000 in seven; seed 3 and
        // index 10 give "000030000010". The thirteenth byte is only room for the terminator, so 12
        // bytes are appended.
        std::snprintf(record, sizeof record, "%05u%07u", seed % 100000, i % 10000000);
        bytes.append(record, 12);
    }
    return bytes;
}

} // namespace testing_support
