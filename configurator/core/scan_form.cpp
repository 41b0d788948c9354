/*
 * Matches text against a scanf-like form whose only conversion is %d and collects each number
 * taken. scanNumbers walks the form and the text together, keeping one shared position in the
 * text. takeNumber reads a number at that position, clamps it and moves the position past it.
 */
#include "configurator/core/scan_form.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

namespace tarnel {

namespace {

    bool isBlank(char c)
    {
        return std::isspace(static_cast<unsigned char>(c));
    }
    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    void skipBlanks(std::string_view text, std::size_t& at)
    {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    }

    std::optional<std::int32_t> takeNumber(std::string_view text, std::size_t& at)
    {
        skipBlanks(text, at);
        std::size_t pos = at;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negative = text[pos++] == '-';
        // A sign with no digit after it fails here, and the position stays just after the skipped
        // blanks.
        if (pos >= text.size() || !isDigit(text[pos]))
            return std::nullopt;
        constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
        std::int64_t magnitude = 0;
        for (; pos < text.size() && isDigit(text[pos]); ++pos)
            if (magnitude < limit)
                magnitude = magnitude * 10 + (text[pos] - '0');
        at = pos;
        if (negative)
            return static_cast<std::int32_t>(-std::min(magnitude, limit));
        return static_cast<std::int32_t>(std::min(magnitude, limit - 1));
    }

} // namespace

std::vector<std::int32_t> scanNumbers(std::string_view text, std::string_view form)
{
    std::vector<std::int32_t> numbers;
    std::size_t at = 0;
    for (std::size_t f = 0; f < form.size(); ++f) {
        const char c = form[f];
        if (isBlank(c)) {
            skipBlanks(text, at);
        } else if (c == '%' && f + 1 < form.size() && form[f + 1] == 'd') {
            const auto number = takeNumber(text, at);
            if (!number)
                break;
            numbers.push_back(*number);
            ++f;
        } else {
            // A '%' that is not followed by 'd', "%%" included, stops the scan just as a mismatch
            // does.
            if (c == '%' || at >= text.size() || text[at] != c)
                break;
            ++at;
        }
    }
    return numbers;
}

} // namespace tarnel
