/*
 * Checks TryStrToInt, which gives an optional 32-bit value, and StrToInt, which throws
 * platform::Exception on bad text. Leading spaces, a sign, and hex after "$" or "0x" are accepted;
 * trailing spaces, fractions and bare prefixes are refused.
 */
#include "platform/exception.h"
#include "platform/int_conversion.h"

#include <gtest/gtest.h>

using platform::StrToInt;
using platform::TryStrToInt;

TEST(IntConversion, ReadsTheClassLibraryForms)
{
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        { "2225", 2225 },
        { "  42", 42 },
        { "-17", -17 },
        { "+8", 8 },
        { "$8B1", 0x8B1 },
        { "0x8B1", 0x8B1 },
        { "0X8b1", 0x8B1 },
        { "$FFFFFFFF", -1 },
        { "2147483647", 2147483647 },
        { "-2147483648", INT32_MIN },
        { "2147483648", std::nullopt },
        { "$100000000", std::nullopt },
        { "", std::nullopt },
        { " ", std::nullopt },
        { "abc", std::nullopt },
        { "12 ", std::nullopt },
        { "1.5", std::nullopt },
        { "0x", std::nullopt },
        { "$", std::nullopt },
        { "-", std::nullopt },
    };
    // Hex wraps into 32 bits, so "$FFFFFFFF" gives -1, while decimal 2147483648 and nine-digit hex
    // are refused.
    for (const auto& c : cases)
        EXPECT_EQ(TryStrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntConversion, FailureCarriesTheClassLibraryText)
{
    try {
        StrToInt("12a");
        FAIL() << "no exception";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
}
