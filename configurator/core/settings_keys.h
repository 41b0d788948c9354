#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnel {

// How a control's value is kept in the settings file.
enum class SettingForm {
    Text, // the text as it stands
    Check, // "1" or "0"; read as an integer, any value but 0 checked
    Index, // a list's item index, "-1" for none
    Pair, // the first of two radio buttons as a check; read into the second, negated
    Protected, // a secret text, kept in this user's protected form
    Blank, // written empty, never read
};

// The control name of the key that keeps the window's current database path, which is no control.
inline constexpr const char* DatabasePathSetting = "DatabasePath";

// One key of the settings file and the control that it belongs to.
struct SettingKey {
    std::string section;
    std::string name;
    SettingForm form;
    // The component name; a pair's first button, from which it is written. DatabasePathSetting for
    // the window's current database path. Empty for a blank key.
    std::string control;
    // A pair's second button, into which it is read.
    std::string pairSecond;
    std::string fallbackText; // Text, Protected
    std::int32_t fallbackNumber = 0; // Check, Index, Pair
};

// The 99 keys in the order in which they are read when the window is first shown. The window
// applies each at once, so this order decides the outcome of the click cascades; the last two are
// WriteMethod and LastVeskDB.
const std::vector<SettingKey>& SettingsReadOrder();

// The 102 keys in the order in which they are written at exit: the three blank APN keys first.
const std::vector<const SettingKey*>& SettingsWriteOrder();

} // namespace tarnel
