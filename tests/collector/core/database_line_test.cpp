#include "collector/core/database_line.h"

#include <gtest/gtest.h>

using brisco::MatchDatabaseLine;

TEST(DatabaseLine, AcceptsExactlyTheRegisteredLineForm)
{
    using namespace std::string_literals;
    const struct {
        std::string line;
        std::optional<std::uint32_t> number;
        const char* password;
    } cases[] = {
        // The writer's own record and companion lines.
        { "00042:\tPASSWORD=abcdefgh;\tTELNUM=;\tPIN=;", 42, "abcdefgh" },
        { "12345:\tPASSWORD=Ab3_-x;", 12345, "Ab3_-x" },
        { "99999:\tPASSWORD=S;", 99999, "S" },
        { "00000:\tPASSWORD=abc;", 0, "abc" },
        // Blanks between ':' and the key: blanks, tabs and form feeds, at least one.
        { "00001: PASSWORD=a;", 1, "a" },
        { "00001: \t\f PASSWORD=a;", 1, "a" },
        { "00001:PASSWORD=a;", std::nullopt, nullptr },
        { "00001:\vPASSWORD=a;", std::nullopt, nullptr },
        // Blanks between the password and ';'.
        { "00001:\tPASSWORD=a \t\f;rest", 1, "a" },
        { "00001:\tPASSWORD=a x;", std::nullopt, nullptr },
        { "00001:\tPASSWORD=a", std::nullopt, nullptr },
        { "00001:\tPASSWORD=a ", std::nullopt, nullptr },
        // Password length 1 to 8.
        { "00001:\tPASSWORD=12345678;", 1, "12345678" },
        { "00001:\tPASSWORD=123456789;", std::nullopt, nullptr },
        { "00001:\tPASSWORD=;", std::nullopt, nullptr },
        // Password characters: letters A-Z a-z, digits, '_' and '-' only.
        { "00001:\tPASSWORD=ab!cd;", std::nullopt, nullptr },
        { "00001:\tPASSWORD=ab cd;", std::nullopt, nullptr },
        { "00001:\tPASSWORD=ab.cd;", std::nullopt, nullptr },
        { "00001:\tPASSWORD=ab\\cd;", std::nullopt, nullptr },
        { "00001:\tPASSWORD=\xe0\xe1;", std::nullopt, nullptr },
        { "00001:\tPASSWORD=a;b;", 1, "a" },
        { "00001:\tPASSWORD=---___;", 1, "---___" },
        // The number: exactly five digits at the very start, then ':'.
        { "0001:\tPASSWORD=a;", std::nullopt, nullptr },
        { "000001:\tPASSWORD=a;", std::nullopt, nullptr },
        { " 00001:\tPASSWORD=a;", std::nullopt, nullptr },
        { "0000a:\tPASSWORD=a;", std::nullopt, nullptr },
        { "00001 :\tPASSWORD=a;", std::nullopt, nullptr },
        // The key word: upper case, exactly.
        { "00001:\tpassword=a;", std::nullopt, nullptr },
        { "00001:\tPASSWORD =a;", std::nullopt, nullptr },
        { "00001:\tPASS=a;", std::nullopt, nullptr },
        // Header lines and nothing.
        { "Norvex database 1.3", std::nullopt, nullptr },
        { "3 records", std::nullopt, nullptr },
        { "", std::nullopt, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto match = MatchDatabaseLine(c.line);
        ASSERT_EQ(match.has_value(), c.number.has_value());
        if (match) {
            EXPECT_EQ(match->number, *c.number);
            EXPECT_EQ(match->password, c.password);
        }
    }
}
