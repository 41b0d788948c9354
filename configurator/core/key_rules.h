#pragma once

namespace tarnel {

// The six rules that decide which typed characters an edit field of the window accepts, named
// after their key-press handlers. Control-point fields all share one rule; all three phone fields
// use Point1TelKeyPress.
enum class KeyRule {
    EditKeyPress, // digits
    ControlPointKeyPress, // digits, Ctrl+V
    Point1TelKeyPress, // digits, Ctrl+V, "+"
    ipKeyPress, // digits, "."
    PassEdit, // "0" to "z", "-"
    WiFiKeyKeyPress, // everything but ";"
};

constexpr char Backspace = 0x08;

// The character is a Windows-1251 byte. The range rules compare it as signed, so every byte from
// 0x80 up (the Cyrillic letters among them) lies below "0" and is refused.
bool keyRuleAccepts(KeyRule rule, char character);

} // namespace tarnel
