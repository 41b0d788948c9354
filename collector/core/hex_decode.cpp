#include "collector/core/hex_decode.h"

#include <bit>
#include <cstring>

namespace brisco {

namespace {

    using Chars = std::uint8_t __attribute__((vector_size(16)));
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    using Bytes = std::uint8_t __attribute__((vector_size(8)));

    // Sixteen digits at once: a block of 32 KB is 64 KB of text, and decoding it digit by digit
    // cost more than storing it. Returns the lanes that are no digit (non-zero when any is bad).
    Chars decodeSixteen(const char* hex, std::uint8_t* out)
    {
        Chars chars;
        std::memcpy(&chars, hex, sizeof chars);
        const Chars digit = chars - '0';
        const Chars letter = chars - 'A';
        const auto isDigit = reinterpret_cast<Chars>(digit < 10);
        const auto isLetter = reinterpret_cast<Chars>(letter < 6);
        const Chars values = (digit & isDigit) | ((letter + 10) & isLetter);
        // Little-endian: each 16-bit lane holds the high digit of a pair in its lower byte.
        const auto pairs = reinterpret_cast<Lanes>(values);
        const Bytes bytes = __builtin_convertvector(((pairs & 0xFF) << 4) | (pairs >> 8), Bytes);
        std::memcpy(out, &bytes, sizeof bytes);
        return ~(isDigit | isLetter);
    }

    constexpr std::int8_t digitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return static_cast<std::int8_t>(c - '0');
        if (c >= 'A' && c <= 'F')
            return static_cast<std::int8_t>(c - 'A' + 10);
        return -1;
    }

} // namespace

std::optional<std::uint8_t> HexPairToByte(char high, char low)
{
    const int h = digitValue(high);
    const int l = digitValue(low);
    if (h < 0 || l < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(h * 16 + l);
}

bool decodeHexPairs(const char* hex, std::uint8_t* out, std::size_t count)
{
    std::size_t i = 0;
    bool valid = true;
    if constexpr (std::endian::native == std::endian::little) {
        Chars bad {};
        for (; i + 8 <= count; i += 8)
            bad |= decodeSixteen(hex + 2 * i, out + i);
        std::uint64_t halves[2];
        std::memcpy(halves, &bad, sizeof halves);
        valid = (halves[0] | halves[1]) == 0;
    }
    for (; i < count; ++i) {
        const auto byte = HexPairToByte(hex[2 * i], hex[2 * i + 1]);
        valid &= byte.has_value();
        out[i] = byte.value_or(0);
    }
    return valid;
}

} // namespace brisco
