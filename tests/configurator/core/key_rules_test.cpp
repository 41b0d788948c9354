/*
 * Checks keyRuleAccepts by trying every byte value against each rule and comparing the result with
 * the exact set that rule should let through.
 */
#include "configurator/core/key_rules.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using tarnel::KeyRule;

// Every byte from 0x00 to 0xFF against the complete set that each rule lets through.
TEST(KeyRulesTest, EachRuleAcceptsExactlyItsCharacterSet)
{
    const std::string digits = "0123456789";
    std::string passEdit;
    // PassEdit accepts 0x30 to 0x7A, which holds the digits, both letter cases and the signs lying
    // between them, plus backspace and '-'.
    for (int c = 0x30; c <= 0x7A; ++c)
        passEdit += static_cast<char>(c);

    struct Case {
        KeyRule rule;
        std::string accepted;
    };
    const Case cases[] = {
        { KeyRule::EditKeyPress, digits + "\x08" },
        { KeyRule::ControlPointKeyPress, digits + "\x08\x16" },
        { KeyRule::Point1TelKeyPress, digits + "\x08\x16+" },
        { KeyRule::ipKeyPress, digits + "\x08." },
        { KeyRule::PassEdit, passEdit + "\x08-" },
    };
    for (const Case& c : cases) {
        for (int code = 0; code <= 0xFF; ++code) {
            const char character = static_cast<char>(code);
            EXPECT_EQ(tarnel::keyRuleAccepts(c.rule, character),
                c.accepted.find(character) != std::string::npos)
                << "rule " << static_cast<int>(c.rule) << " code " << code;
        }
    }
    // WiFiKeyKeyPress rejects only ';' and accepts every other byte, zero included.
    for (int code = 0; code <= 0xFF; ++code)
        EXPECT_EQ(
            tarnel::keyRuleAccepts(KeyRule::WiFiKeyKeyPress, static_cast<char>(code)), code != ';')
            << code;
}

} // namespace
