/*
 * Checks how settings keys are read from and written to the profile file: the order defaults are
 * written in, the read order and its key places, each key's form and controls, how numbers and
 * texts fall back, and how secret values are protected. Each test builds a ProfileFile on
 * Tarnel.ini and a DataProtection keyed by a folder in a fresh temporary directory. Writes go
 * through file.update and reads take file.snapshot(), so a read sees whatever the last update or
 * writeFile left on disk.
 */
#include "configurator/core/settings_keys.h"
#include "configurator/core/settings_values.h"
#include "platform/data_protection.h"
#include "platform/profile_file.h"
#include "tests/support/common/temp_dir.h"
#include "tests/support/configurator/settings_file_fixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarnel;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

class SettingsFileTest : public testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("Tarnel.ini");
    platform::ProfileFile file { path };
    platform::DataProtection protection { dir.file("keys") };

    // Searches the read order for an exact name and returns a reference into that list; an unknown
    // name throws std::out_of_range, which fails the calling test instead of handing back some
    // other key.
    const SettingKey& key(std::string_view name)
    {
        for (const SettingKey& key : SettingsReadOrder())
            if (key.name == name)
                return key;
        throw std::out_of_range(std::string(name));
    }
};

// Picks the writer for a key: Text, Protected and Blank forms go through WriteSettingText with the
// text fallback, and every other form goes through WriteSettingNumber with the number fallback.
bool isText(SettingForm form)
{
    return form == SettingForm::Text || form == SettingForm::Protected
        || form == SettingForm::Blank;
}

} // namespace

TEST_F(SettingsFileTest, EveryDefaultWrittenInWriteOrderMakesTheFirstExitFile)
{
    file.update([&](platform::ProfileText& text) {
        for (const SettingKey* key : SettingsWriteOrder()) {
            if (isText(key->form))
                WriteSettingText(text, *key, key->fallbackText, protection);
            else
                WriteSettingNumber(text, *key, key->fallbackNumber);
        }
    });
    // Protected values are masked before the comparison, so the expected file does not depend on
    // the bytes the protection produces.
    EXPECT_EQ(testing_support::MaskProtectedValues(readFile(path)),
        testing_support::FirstExitSettingsFile());
}

TEST_F(SettingsFileTest, ReadOrderTakesEveryWrittenKeyButTheApnOnesOnce)
{
    const std::vector<SettingKey>& reads = SettingsReadOrder();
    // The write order is longer than the read order; the loop below accounts for the difference by
    // requiring every APN entry to be Blank and leaving it out.
    ASSERT_EQ(reads.size(), 99u);
    ASSERT_EQ(SettingsWriteOrder().size(), 102u);
    std::set<const SettingKey*> written;
    for (const SettingKey* key : SettingsWriteOrder()) {
        if (key->section == "APN")
            EXPECT_EQ(key->form, SettingForm::Blank);
        else
            written.insert(key);
    }
    // The set holds pointers, so this checks that the write order points at the very SettingKey
    // objects of the read list: 99 distinct non-APN keys, with each read key among them.
    EXPECT_EQ(written.size(), 99u);
    for (const SettingKey& key : reads)
        EXPECT_TRUE(written.contains(&key)) << key.name;

    // Reads whose place decides a cascade or a step of the start-up.
    const std::vector<std::pair<std::size_t, std::string>> places {
        { 1, "ServPassDef" },
        { 6, "WideWrite" },
        { 8, "COUNT1" },
        { 11, "COUNT4" },
        { 12, "TEMP1" },
        { 15, "TEMP4" },
        { 16, "AutoIP" },
        { 17, "NoCrypt" },
        { 18, "64bit" },
        { 23, "WiFiKey" },
        { 25, "GPRS1" },
        { 28, "GPRS4" },
        { 36, "AnalogWrite1" },
        { 37, "AnalogWrite2" },
        { 41, "Usr1" },
        { 42, "Usr2" },
        { 43, "UnRead" },
        { 44, "p1lad" },
        { 62, "p2lad" },
        { 97, "p3outsms" },
        { 98, "WriteMethod" },
        { 99, "LastVeskDB" },
    };
    // Places are counted from 1, hence read - 1: place 1 is reads[0].
    for (const auto& [read, name] : places)
        EXPECT_EQ(reads[read - 1].name, name) << "read " << read;
}

TEST_F(SettingsFileTest, KeysNameTheirControls)
{
    // Pair keys name two controls, the second in pairSecond; every other form leaves it empty.
    const std::vector<std::tuple<std::string, SettingForm, std::string, std::string>> cases {
        { "ServPassDef", SettingForm::Protected, "Edit6", "" },
        { "StaticWrite", SettingForm::Check, "StaticBox", "" },
        { "COUNT3", SettingForm::Check, "CheckBox3", "" },
        { "TEMP2", SettingForm::Check, "TempBox2", "" },
        { "AutoIP", SettingForm::Pair, "AutoIP", "RadioButton6" },
        { "NoCrypt", SettingForm::Pair, "NoEncr", "WEP" },
        { "64bit", SettingForm::Pair, "bit64", "RadioButton7" },
        { "Sert", SettingForm::Index, "Sert", "" },
        { "WiFiKey", SettingForm::Protected, "WiFiKey", "" },
        { "UnRead", SettingForm::Check, "UnReadBox", "" },
        { "p2NS", SettingForm::Text, "Point2NS", "" },
        { "p3outgprs", SettingForm::Check, "Point3OutGPRS", "" },
        { "LastVeskDB", SettingForm::Text, "DatabasePath", "" },
    };
    for (const auto& [name, form, control, second] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(key(name).form, form);
        EXPECT_EQ(key(name).control, control);
        EXPECT_EQ(key(name).pairSecond, second);
    }
}

TEST_F(SettingsFileTest, NumbersThatAreNotIntegersCountAsMissing)
{
    // Section and key names appear here in other letter cases, yet StaticWrite=2 and Sert=7 are
    // still found, so case is ignored. Values that are not integers read as missing: "yes" gives 0
    // and an empty WriteMethod gives 1. A $ prefix reads hexadecimal, so "$10" gives 16.
    writeFile(path,
        "[device]\r\nwidewrite=yes\r\nstaticwrite=2\r\nwritemethod=\r\nanalogmethod=0\r\n"
        "[net]\r\nsert=7\r\nAUTOIP=0\r\n64bit=$10\r\n");
    const std::vector<std::pair<std::string, std::int32_t>> cases {
        { "WideWrite", 0 },
        { "StaticWrite", 2 },
        { "WriteMethod", 1 },
        { "AnalogMethod", 0 },
        { "Sert", 7 },
        { "AutoIP", 0 },
        { "NoCrypt", 1 },
        { "64bit", 16 },
        { "COUNT1", 0 },
    };
    for (const auto& [name, value] : cases)
        EXPECT_EQ(ReadSettingNumber(file.snapshot(), key(name)), value) << name;
}

TEST_F(SettingsFileTest, TextsReadAsStoredOrAsTheirDefault)
{
    // A present but empty value stays empty rather than taking the default, and stored bytes come
    // back unchanged; only absent keys (p2NS, p3rad, PeriodDef) take their text fallbacks.
    writeFile(path, "[SERVER]\r\nPort=\r\nIP=\xEF\xF0\xEE\xE1\xE0\r\n[POINTS]\r\np1NS=S\r\n");
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("Port"), protection), "");
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("IP"), protection), "\xEF\xF0\xEE\xE1\xE0");
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("p1NS"), protection), "S");
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("p2NS"), protection), "N");
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("p3rad"), protection), "50");
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("PeriodDef"), protection), "5");
}

TEST_F(SettingsFileTest, SecretsAreKeptProtectedAndOnlyThisUserOpensThem)
{
    writeFile(path, "[SERVER]\r\nServPassDef=pass1234\r\n[NET]\r\nWiFiKey=NVXPROT1:notbase64\r\n");
    // A plain value, and one that only begins with the prefix, read as what they are.
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("ServPassDef"), protection), "pass1234");
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("WiFiKey"), protection), "NVXPROT1:notbase64");

    // Writing through the protection keeps both secrets out of the file in plain form, yet the
    // same DataProtection reads them back exactly.
    file.update([&](platform::ProfileText& text) {
        WriteSettingText(text, key("ServPassDef"), "pass1234", protection);
        WriteSettingText(text, key("WiFiKey"), "\xCA\xEB\xFE\xF7", protection);
    });
    const std::string stored = readFile(path);
    EXPECT_EQ(stored.find("pass1234"), std::string::npos);
    EXPECT_EQ(stored.find("\xCA\xEB\xFE\xF7"), std::string::npos);
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("ServPassDef"), protection), "pass1234");
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("WiFiKey"), protection), "\xCA\xEB\xFE\xF7");

    // A DataProtection rooted in another key folder cannot open the stored values and reads them
    // as empty strings rather than failing.
    const platform::DataProtection otherUser(dir.file("other"));
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("ServPassDef"), otherUser), "");
    EXPECT_EQ(ReadSettingText(file.snapshot(), key("WiFiKey"), otherUser), "");
}

// No plain secret stays behind: an old plain value is removed, and the loss of a text is told.
TEST_F(SettingsFileTest, WithoutAProtectionKeySecretsAreWrittenEmpty)
{
    writeFile(path, "[SERVER]\r\nServPassDef=oldplain\r\n[NET]\r\nWiFiKey=12345\r\n");
    // A plain file where the key folder's parent would go keeps the protection from creating its
    // keys.
    writeFile(dir.file("blocker"), "a file where the key folder would go");
    const platform::DataProtection noKey(dir.file("blocker/keys"));
    file.update([&](platform::ProfileText& text) {
        // With no key, a non-empty secret is written as an empty value and the call returns false;
        // an empty secret loses nothing and returns true, and an unprotected key is written as
        // usual.
        EXPECT_FALSE(WriteSettingText(text, key("ServPassDef"), "pass1234", noKey));
        EXPECT_TRUE(WriteSettingText(text, key("WiFiKey"), "", noKey));
        EXPECT_TRUE(WriteSettingText(text, key("IP"), "10.0.0.1", noKey));
    });
    // IP lands at the end of the existing SERVER section, before [NET], and both old plain secrets
    // are overwritten with empty values.
    EXPECT_EQ(readFile(path), "[SERVER]\r\nServPassDef=\r\nIP=10.0.0.1\r\n[NET]\r\nWiFiKey=\r\n");
}
