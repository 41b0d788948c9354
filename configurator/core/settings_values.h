#pragma once

#include "configurator/core/settings_keys.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class DataProtection;
class ProfileText;
}

namespace tarnel {

// One key's value in the settings file's text. Texts are the file's own bytes (Windows-1251).

// A Text or Protected key: a missing key, and a protected value that does not open for this user,
// give the key's default; a plain value where a protected one is kept reads as itself.
std::string ReadSettingText(const platform::ProfileText& file, const SettingKey& key,
    const platform::DataProtection& protection);

// A Check, Index or Pair key; a value that is not an integer counts as missing.
std::int32_t ReadSettingNumber(const platform::ProfileText& file, const SettingKey& key);

// A Text, Protected or Blank key (a Blank one is written empty whatever the text). A secret is
// never written in plain text: when no key for protecting it can be had, it is written empty, so
// that no plain value of an earlier run stays either, and the result is false when that lost a
// text.
bool WriteSettingText(platform::ProfileText& file, const SettingKey& key, std::string_view text,
    const platform::DataProtection& protection);

void WriteSettingNumber(platform::ProfileText& file, const SettingKey& key, std::int32_t value);

} // namespace tarnel
