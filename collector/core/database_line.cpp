/*
 * Matches one database line by hand, field by field, returning nothing at the first mismatch and
 * otherwise the five-digit number and the password. For example, "01234:\tPASSWORD=abc;" gives
 * number 1234 and password "abc".
 */
#include "collector/core/database_line.h"

namespace brisco {

namespace {
    constexpr std::string_view Key = "PASSWORD=";
    constexpr std::size_t NumberDigits = 5;
    constexpr std::size_t MaxPassword = 8;

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }
    bool isPasswordChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_'
            || c == '-';
    }
    // The expression's \s; a line never holds CR or LF, so these stand for blank, tab, form feed.
    bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n';
    }
}

std::optional<DatabaseLine> MatchDatabaseLine(std::string_view line)
{
    std::size_t at = 0;
    std::uint32_t number = 0;
    // Exactly five digits, built left to right, so "1234:" fails at its fifth character and
    // "123456:" fails because ':' must follow the fifth digit.
    for (; at < NumberDigits; ++at) {
        if (at >= line.size() || !isDigit(line[at]))
            return std::nullopt;
        number = number * 10 + static_cast<std::uint32_t>(line[at] - '0');
    }
    if (at >= line.size() || line[at] != ':')
        return std::nullopt;
    const std::size_t blanksStart = ++at;
    while (at < line.size() && isSpace(line[at]))
        ++at;
    // At least one blank is required: at still equal to blanksStart means "PASSWORD=" came
    // straight after the ':'.
    if (at == blanksStart || line.substr(at, Key.size()) != Key)
        return std::nullopt;
    at += Key.size();
    const std::size_t passwordStart = at;
    while (at < line.size() && isPasswordChar(line[at]))
        ++at;
    const std::size_t passwordLength = at - passwordStart;
    // A run of nine password characters is refused rather than cut to eight.
    if (passwordLength == 0 || passwordLength > MaxPassword)
        return std::nullopt;
    while (at < line.size() && isSpace(line[at]))
        ++at;
    // Only blanks may come between the password and ';', so "abc.;" fails at the '.'.
    if (at >= line.size() || line[at] != ';')
        return std::nullopt;
    return DatabaseLine { number, std::string(line.substr(passwordStart, passwordLength)) };
}

} // namespace brisco
