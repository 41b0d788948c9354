/*
 * Tests how the window's settings reach the ini file and come back. Each test writes or edits the
 * file at iniPath, then calls start() to make and show a window and inspects its controls. It then
 * destroys the window with reset(), which is the program's exit and writes the file again.
 * snapshot() flattens every kept control into a name-to-text map, so that two starts can be
 * compared whole, and stored() reads one key back from the file after an exit. Secrets, read-only
 * files, database paths and the exact bytes of the written file are checked in tests of their own.
 */
#include "configurator/core/settings_keys.h"
#include "configurator/ui/button_page_control.h"
#include "configurator/ui/control_factory.h"
#include "configurator/ui/settings_controls.h"
#include "configurator/ui/typing_filter.h"
#include "platform/profile_file.h"
#include "tests/configurator/ui/form_fixture.h"
#include "tests/support/common/file_events.h"
#include "tests/support/configurator/settings_file_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/inotify.h>

using tarnel::TGpsConfForm;
using testing_support::FirstExitSettingsFile;
using testing_support::MaskProtectedValues;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Every value that the settings file keeps, as the window shows it: a text, "1" or "0" for a
// button, the item index and the text for a list; the mode A buttons and the database path too.
using Snapshot = std::map<std::string, QString>;

// Walks SettingsControlsOf(form). A line edit gives its text, a combo box gives "index|text", and
// any other control is taken as a button giving 1 or 0. The four mode A radio buttons and the
// database path are added afterwards, overwriting any entry of the same name.
Snapshot snapshot(TGpsConfForm& form)
{
    Snapshot values;
    for (const auto& [name, control] : tarnel::SettingsControlsOf(form)) {
        QString& value = values[std::string(name)];
        if (const auto* edit = qobject_cast<QLineEdit*>(control))
            value = edit->text();
        else if (const auto* list = qobject_cast<QComboBox*>(control))
            value = QString::number(list->currentIndex()) + "|" + list->currentText();
        else
            value = qobject_cast<QAbstractButton*>(control)->isChecked() ? "1" : "0";
    }
    const QRadioButton* modeA[]
        = { form.RadioButton1, form.RadioButton2, form.RadioButton3, form.RadioButton4 };
    for (int n = 1; n <= 4; ++n)
        values["RadioButton" + std::to_string(n)] = modeA[n - 1]->isChecked() ? "1" : "0";
    values["DatabasePath"] = form.databasePath();
    return values;
}

void expectSameValues(const Snapshot& actual, const Snapshot& expected)
{
    // Equal sizes are required first; a name of expected that is missing from actual still makes
    // at() throw and fails the test.
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, value] : expected)
        EXPECT_EQ(actual.at(name).toStdString(), value.toStdString()) << name;
}

// Combines the gtest fixture with FormEnvironment, which supplies services(), iniPath, dir,
// dialogs, protection and reporter as the tests below use them.
class SettingsFileTest : public testing::Test, protected tarnel_testing::FormEnvironment {
protected:
    // The program starts: the window is made and shown.
    std::unique_ptr<TGpsConfForm> start()
    {
        auto form = std::make_unique<TGpsConfForm>(services());
        // Showing the window is what brings the restored values into its controls; a later hide
        // and show does not read the file again.
        form->show();
        return form;
    }

    std::string stored(const std::string& section, const std::string& key)
    {
        // "<missing>" marks a key absent from the file, so it can be told apart from a key stored
        // with an empty value.
        return platform::ProfileFile(iniPath).readString(section, key, "<missing>");
    }
};

} // namespace

TEST_F(SettingsFileTest, FirstStartShowsTheDefaultsAndTheExitWritesEveryKey)
{
    auto form = start();
    const Snapshot shown = snapshot(*form);
    const std::map<std::string, QString> expected {
        { "Edit6", "" },
        { "ip", "192.168.0.10" },
        { "port", "2225" },
        { "Edit2", "120" },
        { "Edit1", "5" },
        { "WriteMethod", "1|Адаптивная запись" },
        { "WideWrite", "0" },
        { "StaticBox", "0" },
        { "AutoIP", "1" },
        { "RadioButton6", "0" },
        { "NoEncr", "1" },
        { "WEP", "0" },
        { "bit64", "1" },
        { "RadioButton7", "0" },
        { "Sert", "0|Открытая" },
        { "DevIP", "192.168.0.2" },
        { "Netmask", "255.255.255.0" },
        { "DefGW", "192.168.0.1" },
        { "WiFiKey", "" },
        { "WiFiName", "" },
        { "AnalogTime", "3600" },
        { "CounterTime", "3600" },
        { "CounterTime34", "0" },
        { "AnalogWrite1", "0" },
        { "AnalogWrite2", "0" },
        { "AnalogMethod", "1|Не реже, чем период опроса" },
        { "Ain1", "1023" },
        { "Ain2", "1023" },
        { "Usr1", "16" },
        { "Usr2", "16" },
        { "UnReadBox", "0" },
        { "DatabasePath", "" },
    };
    // Only the listed names are checked here; the per-input and per-point keys follow in the loops
    // below.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(shown.at(name).toStdString(), value.toStdString()) << name;
    for (int n = 1; n <= 4; ++n) {
        const std::string i = std::to_string(n);
        EXPECT_EQ(shown.at("CheckBox" + i), "0");
        EXPECT_EQ(shown.at("TempBox" + i), "0");
        EXPECT_EQ(shown.at("GPRS" + i), "0");
        EXPECT_EQ(shown.at("InputBox" + i), "0|Замкнут (0)");
    }
    // All four mode A buttons start checked.
    EXPECT_TRUE(form->RadioButton1->isChecked() && form->RadioButton2->isChecked()
        && form->RadioButton3->isChecked() && form->RadioButton4->isChecked());
    for (int n = 1; n <= 3; ++n) {
        const std::string p = "Point" + std::to_string(n);
        EXPECT_EQ(shown.at(p + "NS"), "0|N");
        EXPECT_EQ(shown.at(p + "EW"), "0|E");
        EXPECT_EQ(shown.at(p + "Rad"), "50");
        for (const char* empty : { "Latd", "Latm", "Latmm", "Lond", "Lonm", "Lonmm", "Tel" })
            EXPECT_EQ(shown.at(p + empty), "") << p << empty;
        for (const char* clear :
            { "InOut", "OutOut", "InOut2", "OutOut2", "InGPRS", "OutGPRS", "InSMS", "OutSMS" })
            EXPECT_EQ(shown.at(p + clear), "0") << p << clear;
    }
    // What the handlers make of the restored values.
    EXPECT_EQ(form->Label17->text(), "Интервал записи точек (м):");
    // The defaults above, automatic addresses and no encryption, leave the address and key fields
    // disabled.
    for (const QWidget* disabled : std::initializer_list<QWidget*> { form->DevIP, form->Netmask,
             form->DefGW, form->WiFiKey, form->bit64, form->RadioButton7 })
        EXPECT_FALSE(disabled->isEnabled());
    // bit64 is on, so the label asks for 5 characters; the 128-bit case further down asks for 13.
    EXPECT_EQ(form->WiFiLabel->text(), "Ключ сети (5 символов)");
    EXPECT_EQ(form->DbFileName->text(), "...");
    EXPECT_EQ(form->MacView->text(), "00 50 25 00 00 00");
    EXPECT_EQ(form->PageControl2->activePage(), form->TabSheet10);

    // Destroying the window is the exit. The file it writes must equal the reference once
    // protected values are masked.
    form.reset();
    EXPECT_EQ(MaskProtectedValues(readFile(iniPath)), FirstExitSettingsFile());
    // No message was shown to the user at either step.
    EXPECT_TRUE(reporter.shown.isEmpty());
}

TEST_F(SettingsFileTest, EveryValueComesBackAtTheNextStart)
{
    auto form = start();
    // Every text its own value, some outside ASCII; every button and list off its default, with
    // the input modes and Wi-Fi flags chosen so that no cascade undoes another.
    for (const auto& [name, control] : tarnel::SettingsControlsOf(*form)) {
        // Each text is т, the control's name, a dash and the name's length, so every value differs
        // from the others and carries a non-ASCII character.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(QString("т%1-%2")
                              .arg(QString::fromUtf8(name.data(), name.size()))
                              .arg(name.size()));
        else if (auto* box = qobject_cast<QCheckBox*>(control))
            box->setChecked(true);
    }
    // The N/S and E/W boxes are kept by their text, and the text selects its item.
    for (QComboBox* list : { form->Point1NS, form->Point2NS, form->Point3NS })
        tarnel::controls::setDropDownText(list, "S");
    tarnel::controls::setDropDownText(form->Point3EW, "W");
    // Item 0 of WriteMethod changes Label17 to the period caption that is checked after the
    // restart.
    form->WriteMethod->setCurrentIndex(0);
    form->Sert->setCurrentIndex(1);
    form->AnalogMethod->setCurrentIndex(0);
    for (QComboBox* list : { form->InputBox1, form->InputBox2, form->InputBox3 })
        list->setCurrentIndex(1);
    // GPRS off on inputs 1 and 2 lets CheckBox1 and TempBox2 keep their modes; with GPRS on, Wi-Fi
    // sending would override the mode, as a case further down shows.
    form->GPRS1->setChecked(false);
    form->GPRS2->setChecked(false);
    form->CheckBox1->setChecked(true);
    form->TempBox2->setChecked(true);
    // Usr1 is set after the check boxes, so the value kept is 7 whatever a check box handler wrote
    // into it.
    form->Usr1->setText("7");
    // Fixed addresses together with WEP and a 128-bit key leave DevIP and WiFiKey enabled, which
    // is checked after the restart.
    form->RadioButton6->setChecked(true);
    form->WEP->setChecked(true);
    form->RadioButton7->setChecked(true);
    form->Edit6->setText("pass1234");
    const Snapshot before = snapshot(*form);
    form.reset();
    // The first exit's file, masked, is the reference for the second exit.
    const std::string firstExit = MaskProtectedValues(readFile(iniPath));

    // The APN keys are never read: editing them changes nothing, and the exit empties them.
    platform::ProfileFile(iniPath).writeString("APN", "ApnDef", "internet");
    form = start();
    // Every value, including the mode buttons and the database path, comes back unchanged.
    expectSameValues(snapshot(*form), before);
    EXPECT_TRUE(form->DevIP->isEnabled());
    EXPECT_TRUE(form->WiFiKey->isEnabled());
    EXPECT_EQ(form->Label17->text(), "Период записи точек (сек):");
    form.reset();
    // The masked file equals the first exit's byte for byte.
    EXPECT_EQ(MaskProtectedValues(readFile(iniPath)), firstExit);
    EXPECT_TRUE(reporter.shown.isEmpty());
}

TEST_F(SettingsFileTest, RestoredValuesRunTheClickHandlersInReadOrder)
{
    struct Case {
        const char* name;
        std::string file;
        std::function<void(TGpsConfForm&)> check;
        std::map<std::string, std::string> written; // "SECTION/Key" -> value after the exit
    };
    // Each case starts from a file holding only its own keys, so every other key takes its
    // default.
    const Case cases[] = {
        { "mode B", "[DEVICE]\r\nCOUNT2=1\r\nTEMP2=0\r\nGPRS2=0\r\n",
            [](TGpsConfForm& f) {
                EXPECT_TRUE(f.CheckBox2->isChecked());
                EXPECT_FALSE(
                    f.RadioButton2->isChecked() || f.TempBox2->isChecked() || f.GPRS2->isChecked());
            },
            { { "DEVICE/COUNT2", "1" }, { "DEVICE/TEMP2", "0" } } },
        { "Wi-Fi sending overrides the mode", "[DEVICE]\r\nCOUNT2=1\r\nGPRS2=1\r\n",
            [](TGpsConfForm& f) {
                // GPRS2=1 checks RadioButton2 and clears CheckBox2, so the exit writes COUNT2 back
                // as 0.
                EXPECT_TRUE(f.RadioButton2->isChecked());
                EXPECT_TRUE(f.GPRS2->isChecked());
                EXPECT_FALSE(f.CheckBox2->isChecked());
            },
            { { "DEVICE/COUNT2", "0" }, { "DEVICE/GPRS2", "1" } } },
        { "mode C beats mode B", "[DEVICE]\r\nCOUNT3=1\r\nTEMP3=1\r\n",
            [](TGpsConfForm& f) {
                // With both COUNT3 and TEMP3 set, TempBox3 wins, and COUNT3 is written back as 0.
                EXPECT_TRUE(f.TempBox3->isChecked());
                EXPECT_FALSE(f.CheckBox3->isChecked() || f.RadioButton3->isChecked());
            },
            { { "DEVICE/COUNT3", "0" }, { "DEVICE/TEMP3", "1" } } },
        { "analog as digital with its period", "[DEVICE]\r\nAnalogWrite1=1\r\nUsr1=5\r\n",
            [](TGpsConfForm& f) {
                EXPECT_TRUE(f.AnalogWrite1->isChecked());
                // The file's period survives AnalogWrite1 being switched on; without a Usr1 key,
                // the next case shows 16.
                EXPECT_EQ(f.Usr1->text(), "5");
            },
            {} },
        { "analog as digital without a period", "[DEVICE]\r\nAnalogWrite1=1\r\n",
            [](TGpsConfForm& f) { EXPECT_EQ(f.Usr1->text(), "16"); }, {} },
        { "fixed addresses", "[NET]\r\nAutoIP=0\r\n",
            [](TGpsConfForm& f) {
                EXPECT_TRUE(f.RadioButton6->isChecked());
                EXPECT_FALSE(f.AutoIP->isChecked());
                EXPECT_TRUE(f.DevIP->isEnabled() && f.Netmask->isEnabled() && f.DefGW->isEnabled());
            },
            { { "NET/AutoIP", "0" } } },
        { "WEP", "[NET]\r\nNoCrypt=0\r\n",
            [](TGpsConfForm& f) {
                EXPECT_TRUE(f.WEP->isChecked());
                EXPECT_TRUE(
                    f.WiFiKey->isEnabled() && f.bit64->isEnabled() && f.RadioButton7->isEnabled());
            },
            { { "NET/NoCrypt", "0" } } },
        { "128-bit key", "[NET]\r\n64bit=0\r\n",
            [](TGpsConfForm& f) {
                EXPECT_TRUE(f.RadioButton7->isChecked());
                EXPECT_EQ(f.WiFiLabel->text(), "Ключ сети (13 символов)");
                // The 128-bit choice also sets the key field's typing filter to 13 characters.
                EXPECT_EQ(tarnel::TypingFilter::of(f.WiFiKey)->maxLength(), 13);
            },
            { { "NET/64bit", "0" } } },
        { "check that is no integer", "[DEVICE]\r\nWideWrite=yes\r\n",
            [](TGpsConfForm& f) { EXPECT_FALSE(f.WideWrite->isChecked()); },
            { { "DEVICE/WideWrite", "0" } } },
        { "check of 2", "[DEVICE]\r\nWideWrite=2\r\n",
            [](TGpsConfForm& f) { EXPECT_TRUE(f.WideWrite->isChecked()); },
            { { "DEVICE/WideWrite", "1" } } },
        { "index beyond the list", "[NET]\r\nSert=7\r\n",
            [](TGpsConfForm& f) { EXPECT_EQ(f.Sert->currentIndex(), -1); },
            { { "NET/Sert", "-1" } } },
        { "text longer than the field takes", "[SERVER]\r\nServPassDef=123456789012\r\n",
            [](TGpsConfForm& f) { EXPECT_EQ(f.Edit6->text(), "123456789012"); }, {} },
        { "database without extension", "[FILE]\r\nLastVeskDB=/home/user/base/cars\r\n",
            [](TGpsConfForm& f) {
                // A path with no extension gets .nvx appended, both in the window and in the file
                // written at exit; DbFileName then shows an empty text instead of "...".
                EXPECT_EQ(f.databasePath(), "/home/user/base/cars.nvx");
                EXPECT_EQ(f.DbFileName->text(), "");
            },
            { { "FILE/LastVeskDB", "/home/user/base/cars.nvx" } } },
        { "dot in a folder name", "[FILE]\r\nLastVeskDB=/home/user/my.data/cars\r\n",
            [](TGpsConfForm& f) {
                // The dot in my.data belongs to a folder, not the file name, so .nvx is still
                // appended.
                EXPECT_EQ(f.databasePath(), "/home/user/my.data/cars.nvx");
                EXPECT_EQ(f.DbFileName->text(), "");
            },
            { { "FILE/LastVeskDB", "/home/user/my.data/cars.nvx" } } },
        { "database in a folder outside Windows-1251",
            "[FILE]\r\nLastVeskDB=utf-8:/home/user/Caf\xC3\xA9/cars\r\n",
            [](TGpsConfForm& f) { EXPECT_EQ(f.databasePath(), "/home/user/Café/cars.nvx"); },
            { { "FILE/LastVeskDB", "utf-8:/home/user/Caf\xC3\xA9/cars.nvx" } } },
        { "database path of an earlier run in Windows-1251",
            "[FILE]\r\nLastVeskDB=/home/\xCF\xB8\xF2\xF0/cars.nvx\r\n",
            [](TGpsConfForm& f) { EXPECT_EQ(f.databasePath(), "/home/Пётр/cars.nvx"); },
            { { "FILE/LastVeskDB", "/home/\xCF\xB8\xF2\xF0/cars.nvx" } } },
        { "database with its own extension", "[FILE]\r\nLastVeskDB=/home/user/base/cars.txt\r\n",
            [](TGpsConfForm& f) { EXPECT_EQ(f.databasePath(), "/home/user/base/cars.txt"); }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the whole file, so no key carries over from the previous case.
        writeFile(iniPath, c.file);
        auto form = start();
        c.check(*form);
        form.reset();
        // Keys are written as "SECTION/Key"; the text before the first slash is the section.
        for (const auto& [where, value] : c.written) {
            const std::size_t slash = where.find('/');
            EXPECT_EQ(stored(where.substr(0, slash), where.substr(slash + 1)), value) << where;
        }
    }
    EXPECT_TRUE(reporter.shown.isEmpty());
}

TEST_F(SettingsFileTest, SecretsAreStoredProtectedAndOnlyThisUserGetsThemBack)
{
    // The plain values are stored in the form a file from an earlier run would hold them.
    writeFile(iniPath,
        "[SERVER]\r\nServPassDef=pass1234\r\n[NET]\r\nWiFiKey=\xCA\xEB\xFE\xF7"
        "1\r\n");
    auto form = start();
    EXPECT_EQ(form->Edit6->text(), "pass1234");
    EXPECT_EQ(form->WiFiKey->text(), "Ключ1");
    form.reset();
    const std::string file = readFile(iniPath);
    // After the exit, neither plain value appears anywhere in the file.
    EXPECT_EQ(file.find("pass1234"), std::string::npos);
    EXPECT_EQ(file.find("\xCA\xEB\xFE\xF7"), std::string::npos);
    EXPECT_TRUE(stored("SERVER", "ServPassDef").starts_with(platform::DataProtection::Prefix));
    EXPECT_TRUE(stored("NET", "WiFiKey").starts_with(platform::DataProtection::Prefix));
    // The protection key file is readable and writable by its owner only, mode 0600.
    EXPECT_EQ(
        std::filesystem::status(protection.keyPath()).permissions(), std::filesystem::perms(0600));

    // A second start with the same key turns the protected values back into their texts.
    form = start();
    EXPECT_EQ(form->Edit6->text(), "pass1234");
    EXPECT_EQ(form->WiFiKey->text(), "Ключ1");
    form.reset();

    // Another user's key opens nothing: both fields come up empty.
    const platform::DataProtection otherUser(dir.file("other"));
    platform::ProfileFile(iniPath).writeString(
        "SERVER", "ServPassDef", *otherUser.protect("theirs"));
    platform::ProfileFile(iniPath).writeString("NET", "WiFiKey", *otherUser.protect("12345"));
    form = start();
    EXPECT_EQ(form->Edit6->text(), "");
    EXPECT_EQ(form->WiFiKey->text(), "");
}

TEST_F(SettingsFileTest, ReadOnlyFileIsLeftAsItWasWithOneMessage)
{
    const std::string before = "[DEVICE]\r\nPeriodDef=9\r\n";
    writeFile(iniPath, before);
    // Mode 0444 makes the file read-only, so the exit's write fails.
    std::filesystem::permissions(iniPath, std::filesystem::perms(0444));
    auto form = start();
    EXPECT_EQ(form->Edit1->text(), "9");
    form->Edit1->setText("10");
    form.reset(); // returns: the program goes on to its normal end
    // The file keeps its bytes; the only trace of the failure is one message naming the path.
    EXPECT_EQ(readFile(iniPath), before);
    EXPECT_EQ(
        reporter.shown, QStringList { QString::fromStdString("Unable to write to " + iniPath) });
}

TEST_F(SettingsFileTest, FileIsReadOnlyWhenTheWindowIsFirstShown)
{
    writeFile(iniPath, "[DEVICE]\r\nPeriodDef=9\r\n");
    auto form = start();
    // After the first show, hiding and showing again must not re-read the file, which would bring
    // back 9.
    form->Edit1->setText("10");
    form->hide();
    form->show();
    EXPECT_EQ(form->Edit1->text(), "10");
}

// A database chosen in a folder whose name Windows-1251 cannot hold opens again at the next start.
TEST_F(SettingsFileTest, DatabaseInAnyFolderOpensAgainAtTheNextStart)
{
    for (const char* folder : { "Café", "Bür", "Пётр", "日本 100%" }) {
        SCOPED_TRACE(folder);
        // u8path takes the folder name as UTF-8, whatever the narrow encoding.
        const std::filesystem::path base = dir.path() / std::filesystem::u8path(folder);
        std::filesystem::create_directory(base);
        const std::string database = (base / "cars.nvx").string();
        // A minimal database with a single record, enough for the window to open it and report a
        // count of 1.
        writeFile(database, "Norvex database 1.3\r\n1 records\r\n00007:\tPASSWORD=Pass1234;\r\n");
        // Removing the ini makes each folder's first run a first start, so the path can come only
        // from the dialog.
        std::filesystem::remove(iniPath);
        dialogs.choose(QString::fromStdString(database));
        // The first start takes the scripted choice and its exit stores the path; the second start
        // must reopen the database from the file alone.
        start().reset();
        auto form = start();
        EXPECT_EQ(form->databasePath().toStdString(), database);
        EXPECT_EQ(form->CommandInfo->text(), "Файл cars.nvx открыт");
        EXPECT_EQ(form->deviceRecords()->count(), 1u);
    }
}

// Without a protection key no secret stays in plain text, an old one neither; the user learns it
// once.
TEST_F(SettingsFileTest, WithoutAProtectionKeySecretsAreWrittenEmptyAndTheUserIsToldOnce)
{
    writeFile(iniPath, "[SERVER]\r\nServPassDef=oldplain\r\n[NET]\r\nWiFiKey=12345\r\n");
    // A plain file blocking the key folder leaves no protection key to be made.
    writeFile(dir.file("keys"), "a file where the key folder would go");
    auto form = start();
    // Old plain values are still read into the fields.
    EXPECT_EQ(form->Edit6->text(), "oldplain");
    EXPECT_EQ(form->WiFiKey->text(), "12345");
    form->Edit6->setText("pass1234");
    form.reset();
    // The exit writes both secrets, and the network name with them, as empty values.
    EXPECT_EQ(stored("SERVER", "ServPassDef"), "");
    EXPECT_EQ(stored("NET", "WiFiKey"), "");
    EXPECT_EQ(stored("NET", "WiFiName"), "");
    EXPECT_EQ(
        reporter.shown, QStringList { "Пароль и ключ сети не сохранены: ключ защиты недоступен" });
}

// Every key goes into the file in one replacement, not one per key, at the first close as at a
// later one.
TEST_F(SettingsFileTest, CloseReplacesTheFileOnce)
{
    // A replacement is a rename into the folder; the moves away from the temporary names come
    // between them.
    const testing_support::FileEvents renames(dir.path(), IN_MOVED_FROM | IN_MOVED_TO);
    // Without a working watch the counts would mean nothing, so the test stops here.
    ASSERT_TRUE(renames.watching());
    start().reset();
    // Each exit, the first and a later one, is expected to count one rename into tarnel.ini.
    EXPECT_EQ(renames.count(IN_MOVED_TO, "tarnel.ini"), 1);
    start().reset();
    EXPECT_EQ(renames.count(IN_MOVED_TO, "tarnel.ini"), 1);
}

// The exit's one pass leaves the bytes that its writes one by one would leave: other sections,
// comments, unknown keys and the keys' places stay.
TEST_F(SettingsFileTest, ExitLeavesTheBytesOfItsWritesOneByOne)
{
    // The starting file holds a comment, lower-case section and key names, spaces around a value,
    // an empty line, a line ended by a bare \n and an unknown section.
    const std::string before = "; kept\r\n[net]\r\nsert=1\r\nExtra=kept\r\n[SERVER]\r\n"
                               "IP = 10.0.0.9 \r\n\r\n[Other]\r\nx=y\n[POINTS]\r\np2rad=70\r\n";
    writeFile(iniPath, before);
    start().reset();
    const std::string after = readFile(iniPath);

    const std::string oneByOne = dir.file("one-by-one.ini");
    writeFile(oneByOne, before);
    platform::ProfileFile file(oneByOne);
    // Replays the exit as single writes in SettingsWriteOrder onto a copy of the starting file,
    // each value taken from the file the exit left.
    for (const tarnel::SettingKey* key : tarnel::SettingsWriteOrder())
        file.writeString(key->section, key->name, stored(key->section, key->name));
    EXPECT_EQ(readFile(oneByOne), after);
    // The lower-case [net] and sert keep their spelling and their place, and the bare \n in the
    // Other section stays.
    EXPECT_NE(after.find("; kept\r\n[net]\r\nsert=1\r\n"), std::string::npos);
    EXPECT_NE(after.find("[Other]\r\nx=y\n"), std::string::npos);
}
