/*
 * Builds, once each, the list of settings-file keys in the order they are read and a list of
 * pointers giving the order in which they are written. Small helpers fill SettingKey's fields for
 * each form. The control-point keys come from one 18-entry table expanded for points 1 to 3. The
 * write order is the three APN keys followed by every read key exactly once, rearranged in runs.
 */
#include "configurator/core/settings_keys.h"

#include "configurator/core/server_defaults.h"

#include <array>
#include <cstddef>

namespace tarnel {

namespace {

    // Text keys keep their default in fallbackText and leave fallbackNumber at 0.
    SettingKey text(
        std::string section, std::string name, std::string control, std::string fallback = {})
    {
        return { std::move(section), std::move(name), SettingForm::Text, std::move(control), {},
            std::move(fallback) };
    }

    SettingKey secret(std::string section, std::string name, std::string control)
    {
        // Protected keys have an empty fallback text.
        return { std::move(section), std::move(name), SettingForm::Protected, std::move(control),
            {}, {} };
    }

    SettingKey check(std::string section, std::string name, std::string control)
    {
        // A check defaults to 0, unchecked.
        return { std::move(section), std::move(name), SettingForm::Check, std::move(control), {},
            {}, 0 };
    }

    SettingKey index(
        std::string section, std::string name, std::string control, std::int32_t fallback)
    {
        return { std::move(section), std::move(name), SettingForm::Index, std::move(control), {},
            {}, fallback };
    }

    SettingKey pair(std::string name, std::string first, std::string second)
    {
        // Every pair lives in section NET. The first button is the control written from and the
        // second is the control read into; the default 1 stands for the first button checked.
        return { "NET", std::move(name), SettingForm::Pair, std::move(first), std::move(second), {},
            1 };
    }

    // Appends one key per digital input n = 1 to 4: key and control carry n after their stems.
    template <typename Make> void perInput(std::vector<SettingKey>& keys, Make make)
    {
        // Input numbers run from 1 to 4, so each call appends four keys.
        for (int n = 1; n <= 4; ++n)
            keys.push_back(make(std::to_string(n)));
    }

    // The 18 keys of a control point, with the point's number in place of the '#'.
    struct PointKey {
        const char* name;
        const char* control;
        SettingForm form;
        const char* fallback;
    };

    constexpr std::array<PointKey, 18> PointKeys { {
        { "p#lad", "Point#Latd", SettingForm::Text, "" },
        { "p#lam", "Point#Latm", SettingForm::Text, "" },
        { "p#lamm", "Point#Latmm", SettingForm::Text, "" },
        { "p#NS", "Point#NS", SettingForm::Text, "N" },
        { "p#lod", "Point#Lond", SettingForm::Text, "" },
        { "p#lom", "Point#Lonm", SettingForm::Text, "" },
        { "p#lomm", "Point#Lonmm", SettingForm::Text, "" },
        { "p#EW", "Point#EW", SettingForm::Text, "E" },
        { "p#rad", "Point#Rad", SettingForm::Text, "50" },
        { "p#tel", "Point#Tel", SettingForm::Text, "" },
        { "p#inout", "Point#InOut", SettingForm::Check, "" },
        { "p#outout", "Point#OutOut", SettingForm::Check, "" },
        { "p#inout2", "Point#InOut2", SettingForm::Check, "" },
        { "p#outout2", "Point#OutOut2", SettingForm::Check, "" },
        { "p#ingprs", "Point#InGPRS", SettingForm::Check, "" },
        { "p#outgprs", "Point#OutGPRS", SettingForm::Check, "" },
        { "p#insms", "Point#InSMS", SettingForm::Check, "" },
        { "p#outsms", "Point#OutSMS", SettingForm::Check, "" },
    } };

    std::string numbered(std::string pattern, int point)
    {
        // Only the first '#' is replaced, and every PointKeys entry has exactly one;
        // numbered("Point#Rad", 2) gives "Point2Rad".
        pattern.replace(pattern.find('#'), 1, std::to_string(point));
        return pattern;
    }

    std::vector<SettingKey> makeReadOrder()
    {
        std::vector<SettingKey> keys;
        // Numbered from 1, as WrittenReads counts them, the reads are: server keys 1 to 5,
        // WideWrite 6, StaticWrite 7, COUNT 8 to 11, TEMP 12 to 15, the NET keys 16 to 24, GPRS 25
        // to 28, InputBox 29 to 32, the three timers 33 to 35, AnalogWrite and AnalogMethod 36 to
        // 38, Ain and Usr 39 to 42, and UnRead 43.
        keys.push_back(secret("SERVER", "ServPassDef", "Edit6"));
        keys.push_back(text("SERVER", "IP", "ip", DefaultServerAddress));
        keys.push_back(text("SERVER", "Port", "port", "2225"));
        keys.push_back(text("DEVICE", "PeriodSendDef", "Edit2", "120"));
        keys.push_back(text("DEVICE", "PeriodDef", "Edit1", "5"));
        keys.push_back(check("DEVICE", "WideWrite", "WideWrite"));
        keys.push_back(check("DEVICE", "StaticWrite", "StaticBox"));
        perInput(keys,
            [](const std::string& n) { return check("DEVICE", "COUNT" + n, "CheckBox" + n); });
        perInput(
            keys, [](const std::string& n) { return check("DEVICE", "TEMP" + n, "TempBox" + n); });
        keys.push_back(pair("AutoIP", "AutoIP", "RadioButton6"));
        keys.push_back(pair("NoCrypt", "NoEncr", "WEP"));
        keys.push_back(pair("64bit", "bit64", "RadioButton7"));
        keys.push_back(index("NET", "Sert", "Sert", 0));
        keys.push_back(text("NET", "DevIP", "DevIP", "192.168.0.2"));
        keys.push_back(text("NET", "Netmask", "Netmask", "255.255.255.0"));
        keys.push_back(text("NET", "DefGW", "DefGW", "192.168.0.1"));
        keys.push_back(secret("NET", "WiFiKey", "WiFiKey"));
        keys.push_back(text("NET", "WiFiName", "WiFiName"));
        perInput(
            keys, [](const std::string& n) { return check("DEVICE", "GPRS" + n, "GPRS" + n); });
        perInput(keys, [](const std::string& n) {
            return index("DEVICE", "InputBox" + n, "InputBox" + n, 0);
        });
        keys.push_back(text("DEVICE", "AnalogTime", "AnalogTime", "3600"));
        keys.push_back(text("DEVICE", "CounterTime", "CounterTime", "3600"));
        keys.push_back(text("DEVICE", "CounterTime34", "CounterTime34", "0"));
        keys.push_back(check("DEVICE", "AnalogWrite1", "AnalogWrite1"));
        keys.push_back(check("DEVICE", "AnalogWrite2", "AnalogWrite2"));
        keys.push_back(index("DEVICE", "AnalogMethod", "AnalogMethod", 1));
        keys.push_back(text("DEVICE", "Ain1", "Ain1", "1023"));
        keys.push_back(text("DEVICE", "Ain2", "Ain2", "1023"));
        keys.push_back(text("DEVICE", "Usr1", "Usr1", "16"));
        keys.push_back(text("DEVICE", "Usr2", "Usr2", "16"));
        keys.push_back(check("MISC", "UnRead", "UnReadBox"));
        // Three points of 18 keys each give reads 44 to 97, with point 1's keys first.
        for (int point = 1; point <= 3; ++point) {
            for (const PointKey& key : PointKeys) {
                // Check entries carry an empty fallback text, and every point key gets
                // fallbackNumber 0; Text entries keep the table's default, such as "50" for p#rad.
                keys.push_back({ "POINTS", numbered(key.name, point), key.form,
                    numbered(key.control, point), {}, key.fallback, 0 });
            }
        }
        keys.push_back(index("DEVICE", "WriteMethod", "WriteMethod", 1));
        // With no fallback text, this key reads as empty when the file lacks it.
        keys.push_back(text("FILE", "LastVeskDB", DatabasePathSetting));
        return keys;
    }

    // Blank keys name no control and are only ever written.
    const std::array<SettingKey, 3> ApnKeys { {
        { "APN", "ApnDef", SettingForm::Blank, {}, {}, {}, 0 },
        { "APN", "UserDef", SettingForm::Blank, {}, {}, {}, 0 },
        { "APN", "PasswordDef", SettingForm::Blank, {}, {}, {}, 0 },
    } };

    // Runs of reads as numbered from 1, first and last included, in the order written.
    constexpr std::array<std::array<int, 2>, 10> WrittenReads { {
        { 1, 5 },
        { 98, 98 },
        { 99, 99 },
        { 6, 15 },
        { 25, 35 },
        { 39, 42 },
        { 36, 38 },
        { 43, 43 },
        { 16, 24 },
        { 44, 97 },
    } };

    std::vector<const SettingKey*> makeWriteOrder()
    {
        std::vector<const SettingKey*> keys;
        for (const SettingKey& key : ApnKeys)
            keys.push_back(&key);
        // Pointers into the static read list and into ApnKeys stay valid for the whole program,
        // since neither is ever changed.
        const std::vector<SettingKey>& reads = SettingsReadOrder();
        // Read n sits at index n - 1, and the runs cover reads 1 to 99 once each. After the APN
        // keys come the server keys, then WriteMethod and LastVeskDB, then the window and input
        // keys, then Ain and Usr ahead of AnalogWrite and AnalogMethod, then UnRead, then the NET
        // keys, and last the points.
        for (const auto& [first, last] : WrittenReads) {
            for (int read = first; read <= last; ++read)
                keys.push_back(&reads[static_cast<std::size_t>(read - 1)]);
        }
        return keys;
    }

} // namespace

const std::vector<SettingKey>& SettingsReadOrder()
{
    // The list is built on the first call; later calls return the same vector, whose element
    // addresses the write order keeps.
    static const std::vector<SettingKey> keys = makeReadOrder();
    return keys;
}

const std::vector<const SettingKey*>& SettingsWriteOrder()
{
    static const std::vector<const SettingKey*> keys = makeWriteOrder();
    return keys;
}

} // namespace tarnel
