#include "collector/core/hex_decode.h"

#include <bit>
#include <cstring>

namespace brisco {

namespace {

    constexpr std::int8_t digitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return static_cast<std::int8_t>(c - '0');
        if (c >= 'A' && c <= 'F')
            return static_cast<std::int8_t>(c - 'A' + 10);
        return -1;
    }

    using Chars16 = std::uint8_t __attribute__((vector_size(16)));
    using Lanes16 = std::uint16_t __attribute__((vector_size(16)));
    using Bytes16 = std::uint8_t __attribute__((vector_size(8)));
    using Chars32 = std::uint8_t __attribute__((vector_size(32)));
    using Lanes32 = std::uint16_t __attribute__((vector_size(32)));
    using Bytes32 = std::uint8_t __attribute__((vector_size(16)));

    // Many digits at once: a block of 32 KB is 64 KB of text, and decoding it digit by digit
    // cost more than storing it. Returns how many bytes it decoded; valid tells whether all of
    // their digits were digits. Inlined into its caller, which alone knows whether wide vectors
    // are there.
    template <typename Chars, typename Lanes, typename Bytes>
    [[gnu::always_inline]] inline std::size_t decodeVectors(
        const char* hex, std::uint8_t* out, std::size_t count, bool& valid)
    {
        Chars bad {};
        std::size_t i = 0;
        for (; i + sizeof(Bytes) <= count; i += sizeof(Bytes)) {
            Chars chars;
            std::memcpy(&chars, hex + 2 * i, sizeof chars);
            const Chars digit = chars - '0';
            const Chars letter = chars - 'A';
            const auto isDigit = reinterpret_cast<Chars>(digit < 10);
            const auto isLetter = reinterpret_cast<Chars>(letter < 6);
            const Chars values = (digit & isDigit) | ((letter + 10) & isLetter);
            // Little-endian: each 16-bit lane holds the high digit of a pair in its lower byte.
            const auto pairs = reinterpret_cast<Lanes>(values);
            const Bytes bytes
                = __builtin_convertvector(((pairs & 0xFF) << 4) | (pairs >> 8), Bytes);
            std::memcpy(out + i, &bytes, sizeof bytes);
            bad |= ~(isDigit | isLetter);
        }
        const Chars none {};
        valid = std::memcmp(&bad, &none, sizeof bad) == 0;
        return i;
    }

    [[gnu::target("avx2")]] std::size_t decodeWide(
        const char* hex, std::uint8_t* out, std::size_t count, bool& valid)
    {
        return decodeVectors<Chars32, Lanes32, Bytes32>(hex, out, count, valid);
    }

    std::size_t decodeNarrow(const char* hex, std::uint8_t* out, std::size_t count, bool& valid)
    {
        return decodeVectors<Chars16, Lanes16, Bytes16>(hex, out, count, valid);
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
        static const bool wide = __builtin_cpu_supports("avx2");
        i = wide ? decodeWide(hex, out, count, valid) : decodeNarrow(hex, out, count, valid);
    }
    for (; i < count; ++i) {
        const auto byte = HexPairToByte(hex[2 * i], hex[2 * i + 1]);
        valid &= byte.has_value();
        out[i] = byte.value_or(0);
    }
    return valid;
}

} // namespace brisco
