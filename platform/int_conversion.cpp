/*
 * Parses text into a 32-bit integer in one pass: blanks, sign, prefix, then digits gathered in 64
 * bits against a limit. StrToInt and StrToIntDef wrap it with an exception or a default.
 */
#include "platform/int_conversion.h"

#include "platform/exception.h"

#include <string>

namespace platform {

std::optional<std::int32_t> TryStrToInt(std::string_view text)
{
    std::size_t i = 0;
    // Only spaces are skipped, not tabs; any trailing blank makes the text invalid.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, or nothing after the sign or prefix, is not a number.
    if (i == text.size())
        return std::nullopt;
    // Decimal allows 2147483647, or 2147483648 after a minus; hexadecimal allows FFFFFFFF whatever
    // the sign.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Checked after every digit, so the 64-bit value cannot wrap.
        if (value > limit)
            return std::nullopt;
    }
    // Negation happens in unsigned arithmetic: "-2147483648" gives 0x80000000, the lowest int32.
    // "$FFFFFFFF" and "-$1" both give -1.
    const auto bits = static_cast<std::uint32_t>(negative ? 0 - value : value);
    return static_cast<std::int32_t>(bits);
}

std::int32_t StrToInt(std::string_view text)
{
    if (auto value = TryStrToInt(text))
        return *value;
    throw Exception("'" + std::string(text) + "' is not a valid integer value");
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback)
{
    return TryStrToInt(text).value_or(fallback);
}

} // namespace platform
