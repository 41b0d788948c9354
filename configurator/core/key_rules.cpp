/*
 * Decides whether a typed character passes one of the window's edit-field rules.
 */
#include "configurator/core/key_rules.h"

#include <cstdint>
#include <string_view>

namespace tarnel {

namespace {

    using namespace std::string_view_literals;

    // The range first, then the single extra characters.
    bool rangeRuleAccepts(char character, char upper, std::string_view extras)
    {
        // The cast to signed puts every byte from 0x80 up below '0'. For PassEdit, the range '0'
        // to 'z' also admits upper-case letters and punctuation such as ':', '@' and '_'.
        const auto code = static_cast<std::int8_t>(character);
        if (code >= '0' && code <= static_cast<std::int8_t>(upper))
            return true;
        return extras.find(character) != std::string_view::npos;
    }

} // namespace

bool keyRuleAccepts(KeyRule rule, char character)
{
    switch (rule) {
    case KeyRule::EditKeyPress:
        return rangeRuleAccepts(character, '9', "\x08"sv);
    case KeyRule::ControlPointKeyPress:
        return rangeRuleAccepts(character, '9', "\x08\x16"sv);
    case KeyRule::Point1TelKeyPress:
        return rangeRuleAccepts(character, '9', "\x08\x16+"sv);
    case KeyRule::ipKeyPress:
        return rangeRuleAccepts(character, '9', "\x08."sv);
    case KeyRule::PassEdit:
        return rangeRuleAccepts(character, 'z', "\x08-"sv);
    case KeyRule::WiFiKeyKeyPress:
        // Backspace and every byte from 0x80 up pass here, unlike in the range rules.
        return character != ';';
    }
    return false;
}

} // namespace tarnel
