/*
 * Reads and writes one settings key's value through the profile file, sealing and unsealing
 * Protected keys with the given data protection.
 */
#include "configurator/core/settings_values.h"

#include "platform/data_protection.h"
#include "platform/profile_text.h"

namespace tarnel {

std::string ReadSettingText(const platform::ProfileText& file, const SettingKey& key,
    const platform::DataProtection& protection)
{
    std::string stored = file.readString(key.section, key.name, key.fallbackText);
    if (key.form != SettingForm::Protected)
        return stored;
    // A value that cannot be unsealed gives the key's fallback text, which is empty for each
    // Protected key in the settings key list.
    return protection.unprotect(stored).value_or(key.fallbackText);
}

std::int32_t ReadSettingNumber(const platform::ProfileText& file, const SettingKey& key)
{
    return file.readInteger(key.section, key.name, key.fallbackNumber);
}

bool WriteSettingText(platform::ProfileText& file, const SettingKey& key, std::string_view text,
    const platform::DataProtection& protection)
{
    switch (key.form) {
    case SettingForm::Blank:
        // The text is ignored; a blank key is always written empty.
        file.writeString(key.section, key.name, {});
        return true;
    case SettingForm::Protected: {
        const auto sealed = protection.protect(text);
        file.writeString(key.section, key.name, sealed.value_or(std::string()));
        // When sealing fails, an empty value replaces the stored one, and false is returned unless
        // the text itself was empty.
        return sealed || text.empty();
    }
    default:
        file.writeString(key.section, key.name, text);
        return true;
    }
}

void WriteSettingNumber(platform::ProfileText& file, const SettingKey& key, std::int32_t value)
{
    file.writeInteger(key.section, key.name, value);
}

} // namespace tarnel
