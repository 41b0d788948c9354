/*
 * Tests the window's write-all step through the WriteAllTest fixture. Each case starts from
 * readDevice, which leaves the window as a read would, then edits fields and calls write().
 * Afterwards it checks the commands the scripted device received, the status text and colour, that
 * the link is closed again, and what reached the device records and database files. Replies are
 * scripted per command prefix with device.on(...): answering, staying silent, sending too few
 * bytes or running a callback. These cover echo checks, retries, refusals, firmware version gates,
 * range corrections, conversion errors and save failures.
 */
#include "configurator/core/device_database_reader.h"
#include "platform/file_access.h"
#include "tests/configurator/ui/write_all_fixture.h"
#include "tests/support/common/list_ends.h"
#include "tests/support/common/screenshot.h"

#include <QSignalSpy>
#include <filesystem>
#include <functional>

namespace {

using tarnel::StatusColor;
using tarnel_testing::hexBytes;
using tarnel_testing::inputRecord;
using tarnel_testing::WriteAllTest;
using testing_support::readFile;
using Commands = std::vector<std::string>;

// Done is the status text at the end of a successful write; Default is the text left by failing
// steps that have no message of their own, as the failure tables below use it.
const std::string Done = "Данные успешно записаны в устройство";
const std::string Default = "Ошибка отправки данных устройству";

// The seven echo commands, in the order each write sends them, built from readDevice's values:
// DHCP=1 with AutoIP checked, WKEY=0: with no encryption and an empty key, then MAC, port and IP.
const Commands EchoCommands = { "DHCP=1;$", "AUTH=0;$", "WFPOINT=NorvexNet;$", "WKEY=0:;$",
    "DEVMAC=00 50 25 fe a0 72;$", "SERPORT=5000;$", "SERIP=192.168.0.10;$" };
// Input records are five given bytes padded by inputRecord to 21; they match readDevice's input
// settings, so changing those settings changes these bytes.
const std::string Input1 = "GSM_SET_SMS,1," + inputRecord("7B 64 14 00 00") + "$";
const std::string Input2 = "GSM_SET_SMS,2," + inputRecord("5F FF 43 00 00") + "$";
const std::string Input3 = "GSM_SET_SMS,3," + inputRecord("3F FF 43 00 00") + "$";
const std::string Input4 = "GSM_SET_SMS,4," + inputRecord("7E FF 43 00 00") + "$";
// The control point command is 16 given bytes followed by 16 zero bytes, matching the point
// readDevice sets up.
const std::string Point1 = "GSM_SET_CPOINT1,"
    + hexBytes("FD FF FF FF F0 C2 0D 21 39 DF 44 16 32 00 00 00") + std::string(16, '\0') + "$";

// Appends tail to a copy of head, so EchoCommands + Commands{...} gives the echoes followed by the
// version's own commands and leaves EchoCommands unchanged.
Commands operator+(Commands head, const Commands& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(WriteAllTest, CommandsFollowTheFirmwareVersion)
{
    // Version 35 adds FL_SET_ADD_R, FL_CHANGE_NCOUNT and FL_SET_COUNT_R; 36 also adds
    // FL_CHANGE_NTEMP. Version 40 drops MAXPACKET, NTEMP and NCOUNT but adds inputs 3 and 4, a
    // second SERNUM, WIDE, MODE and the control point, and sends the counter as 69136.
    const std::pair<int, Commands> cases[] = {
        { 0,
            EchoCommands
                + Commands { Input1, Input2, "GSM_SET_SERNUM,00001$", "GSM_SET_MAXPACKET,0$",
                    "FL_SET_RATE,10,0$", "GSM_SET_PERIODSEND,60$", "GSM_SET_PASSWORD,Pass1234$",
                    "FL_CHANGE_NDIST,1$" } },
        { 35,
            EchoCommands
                + Commands { Input1, Input2, "GSM_SET_SERNUM,00001$", "GSM_SET_MAXPACKET,0$",
                    "FL_SET_RATE,10,0$", "GSM_SET_PERIODSEND,60$", "FL_SET_ADD_R,60$",
                    "FL_CHANGE_NCOUNT,1,0$", "FL_SET_COUNT_R,3600$", "GSM_SET_PASSWORD,Pass1234$",
                    "FL_CHANGE_NDIST,1$" } },
        { 36,
            EchoCommands
                + Commands { Input1, Input2, "GSM_SET_SERNUM,00001$", "FL_CHANGE_NTEMP,1,1$",
                    "GSM_SET_MAXPACKET,0$", "FL_SET_RATE,10,0$", "GSM_SET_PERIODSEND,60$",
                    "FL_SET_ADD_R,60$", "FL_CHANGE_NCOUNT,1,0$", "FL_SET_COUNT_R,3600$",
                    "GSM_SET_PASSWORD,Pass1234$", "FL_CHANGE_NDIST,1$" } },
        { 40,
            EchoCommands
                + Commands { Input1, Input2, "GSM_SET_SERNUM,00001$", Input3, Input4,
                    "GSM_SET_SERNUM,00001$", "FL_CHANGE_WIDE,1$", "FL_SET_MODE,1$", Point1,
                    "FL_SET_RATE,10,0$", "GSM_SET_PERIODSEND,60$", "FL_SET_ADD_R,60$",
                    "FL_SET_COUNT_R,69136$", "GSM_SET_PASSWORD,Pass1234$", "FL_CHANGE_NDIST,1$" } },
    };
    // All cases share one fixture, so readDevice resets the window before each write, and the same
    // serial number is written four times.
    for (const auto& [version, commands] : cases) {
        readDevice(version);
        write();
        EXPECT_EQ(device.received(), commands) << version;
        EXPECT_EQ(form.CommandInfo->text().toStdString(), Done) << version;
        EXPECT_EQ(form.statusColor(), StatusColor::Black);
        // The link is closed again after each successful write.
        EXPECT_FALSE(linkOpen());
    }
    // Each write stored the device and saved the file; the point's fraction was padded.
    EXPECT_EQ(form.Point1Latmm->text(), "50000");
    // Four writes of serial 00001 leave a single record, not four.
    ASSERT_EQ(form.deviceRecords()->count(), 1u);
    // The file holds the last write's values: PERIODWR is Edit1's 10 and PERIODSEND is Edit2's 60.
    EXPECT_EQ(readFile(databasePath().toStdString()),
        "Norvex database 1.3\r\n1 records\r\n00001:\tPASSWORD=Pass1234;\tTELNUM=;\tPIN=;\t"
        "PERIODWR=10;\tPERIODSEND=60;\tAPNAPN=;\tAPNUSR=;\tAPNPWD=;\tIP=192.168.0.10;\tPORT=5000;\t"
        "USSD=\r\n");
}

TEST_F(WriteAllTest, StaticAddressKeyAndChoicesReachTheirCommands)
{
    // A static address with DevIP, Netmask and DefGW makes DHCP=0 and inserts three address echoes
    // after WKEY, giving ten echoes instead of seven.
    form.RadioButton6->setChecked(true);
    form.DevIP->setText("10.0.0.5");
    form.Netmask->setText("255.0.0.0");
    form.DefGW->setText("10.0.0.1");
    // Sert index 1 turns AUTH to 1.
    form.Sert->setCurrentIndex(1);
    form.WEP->setChecked(true);
    // WEP with RadioButton7 gives key size code 2, hence WKEY=2:abcdefghijklm.
    form.RadioButton7->setChecked(true);
    form.WiFiKey->setText("abcdefghijklm");
    // WriteMethod, WideWrite and StaticBox move the three choice commands FL_CHANGE_WIDE,
    // FL_SET_MODE and FL_CHANGE_NDIST from 1 to 0.
    form.WriteMethod->setCurrentIndex(1);
    form.WideWrite->setChecked(true);
    form.StaticBox->setChecked(true);
    write();
    const Commands& sent = device.received();
    // The ASSERT stops the test before the slice below could read past the end when fewer commands
    // went out.
    ASSERT_GE(sent.size(), 10u);
    const Commands echoes(sent.begin(), sent.begin() + 10);
    EXPECT_EQ(echoes,
        (Commands { "DHCP=0;$", "AUTH=1;$", "WFPOINT=NorvexNet;$", "WKEY=2:abcdefghijklm;$",
            "DEVIP=10.0.0.5;$", "NETMASK=255.0.0.0;$", "DEFGW=10.0.0.1;$",
            "DEVMAC=00 50 25 fe a0 72;$", "SERPORT=5000;$", "SERIP=192.168.0.10;$" }));
    EXPECT_NE(std::find(sent.begin(), sent.end(), "FL_CHANGE_WIDE,0$"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "FL_SET_MODE,0$"), sent.end());
    // NDIST remains the final command whatever the choices are.
    EXPECT_EQ(testing_support::lastOf(sent), "FL_CHANGE_NDIST,0$");
    EXPECT_EQ(form.CommandInfo->text().toStdString(), Done);
}

TEST_F(WriteAllTest, PasswordOfAnotherLengthStopsBeforeAnything)
{
    // A password of 7 characters, one of 9 and an empty one are all refused; only exactly 8
    // passes.
    for (const char* password : { "Pass123", "Pass12345", "" }) {
        // The refusal disables Button5, so each case enables it again.
        form.Button5->setEnabled(true);
        form.Edit6->setText(password);
        // An out-of-range AnalogTime that is still 5 afterwards shows the password check runs
        // before any range correction.
        form.AnalogTime->setText("5");
        write();
        EXPECT_EQ(form.CommandInfo->text(), "Пароль должем иметь 8 символов");
        EXPECT_EQ(form.statusColor(), StatusColor::Red);
        EXPECT_FALSE(form.Button5->isEnabled());
        EXPECT_EQ(form.AnalogTime->text(), "5");
        // No adapter call at all: the link is not even opened.
        EXPECT_TRUE(adapters.calls().empty());
    }
}

TEST_F(WriteAllTest, OutOfRangeFieldsAreCorrectedAndSent)
{
    struct Case {
        QLineEdit* field;
        QString before, after;
        std::string sent; // a command that carries the corrected value, if any
    };
    // From these cases the limits are AnalogTime 10 to 3600, Edit1 1 to 600, Edit2 30 to 600,
    // point radii at least 10, Ain 3 to 1023 and Usr 1 to 60. A value already in range, such as
    // Edit1 600, is kept unchanged.
    const Case cases[] = {
        { form.AnalogTime, "5", "10", "FL_SET_ADD_R,10$" },
        { form.AnalogTime, "4000", "3600", "FL_SET_ADD_R,3600$" },
        { form.Edit1, "0", "1", "FL_SET_RATE,1,0$" },
        { form.Edit1, "601", "600", "FL_SET_RATE,600,0$" },
        { form.Edit2, "20", "30", "GSM_SET_PERIODSEND,30$" },
        { form.Edit2, "700", "600", "GSM_SET_PERIODSEND,600$" },
        { form.Edit1, "600", "600", "FL_SET_RATE,600,0$" },
        { form.Point1Rad, "9", "10", {} },
        { form.Point2Rad, "-5", "10", {} },
        { form.Point3Rad, "10", "10", {} },
        // Before the link opens only the upper limit; the lower one follows with it open.
        { form.Ain1, "2000", "1023", {} },
        { form.Ain1, "2", "3", {} },
        { form.Ain2, "0", "3", {} },
        { form.Usr1, "61", "60", {} },
        { form.Usr2, "0", "1", {} },
    };
    for (const Case& c : cases) {
        // Each case starts from readDevice(40), so only its own field is out of range.
        readDevice(40);
        c.field->setText(c.before);
        write();
        EXPECT_EQ(c.field->text(), c.after) << c.before.toStdString();
        // Cases without a command check only the corrected field text.
        if (!c.sent.empty()) {
            const Commands& sent = device.received();
            EXPECT_NE(std::find(sent.begin(), sent.end(), c.sent), sent.end()) << c.sent;
        }
        // Each corrected write still ends in success.
        EXPECT_EQ(form.CommandInfo->text().toStdString(), Done);
    }
}

TEST_F(WriteAllTest, CorrectionsStayWhenTheLinkDoesNotOpen)
{
    // With the adapter unplugged, opening the link fails.
    adapters.unplug(Serial);
    form.AnalogTime->setText("5");
    form.Ain1->setText("2");
    write();
    EXPECT_EQ(form.CommandInfo->text(), "Ошибка при открытии USB");
    EXPECT_EQ(form.statusColor(), StatusColor::Red);
    // AnalogTime was corrected before the open failed, and it keeps the corrected value.
    EXPECT_EQ(form.AnalogTime->text(), "10");
    // The lower limit of the analog inputs comes only with the link open.
    EXPECT_EQ(form.Ain1->text(), "2");
    // Nothing reached the device, so no record is stored.
    EXPECT_EQ(form.deviceRecords()->count(), 0u);
}

TEST_F(WriteAllTest, EchoThatDiffersEndsTheWriteWithTheEchoShown)
{
    struct Case {
        std::string command;
        std::function<void()> set;
        std::string echo;
        std::string shown;
    };
    // Each case gives one command a different echo. The red status text is the step's own prefix
    // followed by the echo, with the key part masked.
    const Case cases[] = {
        { "DHCP=", [] {}, "DHCP=0;", "Ошибка задания DHCP: DHCP=0;" },
        { "WFPOINT=", [&] { form.WiFiName->setText("ab"); }, "WFPOINT=xy;",
            "Ошибка настройки точки доступаWFPOINT=xy;" },
        // The key never shows, also in an echo of another length than the key.
        { "WKEY=",
            [&] {
                form.WEP->setChecked(true);
                form.bit64->setChecked(true);
                form.WiFiKey->setText("abcde");
            },
            "WKEY=1:vwxyz;", "Ошибка настройки шифрованияWKEY=1:*****;" },
        { "WKEY=",
            [&] {
                // Same key as the previous case, but the echo's key is two characters followed by
                // zero bytes. The mask has one star per echoed key character, so two stars appear
                // and the zeros show nowhere.
                form.WEP->setChecked(true);
                form.bit64->setChecked(true);
                form.WiFiKey->setText("abcde");
            },
            std::string("WKEY=1:ab;\0\0\0", 13), "Ошибка настройки шифрованияWKEY=1:**;" },
        { "SERIP=", [] {}, "SERIP=192.168.0.11;",
            "Ошибка настройки IP сервера:SERIP=192.168.0.11;" },
    };
    for (const Case& c : cases) {
        readDevice(40);
        c.set();
        // device.on(prefix) scripts the reply for commands that start with that prefix.
        device.on(c.command).times(1).answer(c.echo);
        write();
        EXPECT_EQ(form.CommandInfo->text().toStdString(), c.shown);
        EXPECT_EQ(form.statusColor(), StatusColor::Red);
        // The write stops at the mismatching echo, so that command is the last one sent.
        EXPECT_TRUE(lastSent().starts_with(c.command)) << "nothing sent after it";
        EXPECT_FALSE(linkOpen());
    }
    // None of the stopped writes stored a record.
    EXPECT_EQ(form.deviceRecords()->count(), 0u);
}

TEST_F(WriteAllTest, EchoThatNeverComesEndsTheWriteAfterTenAttempts)
{
    // With no reply to DEVMAC the window resends it; the count shows it gives up after exactly 10
    // sends.
    device.on("DEVMAC=").silent();
    write();
    EXPECT_EQ(form.CommandInfo->text(), "Ошибка MAC адреса устройства");
    EXPECT_EQ(form.statusColor(), StatusColor::Red);
    EXPECT_EQ(std::count(
                  device.received().begin(), device.received().end(), "DEVMAC=00 50 25 fe a0 72;$"),
        10);
    // Nothing follows the tenth DEVMAC.
    EXPECT_TRUE(lastSent().starts_with("DEVMAC="));
    EXPECT_FALSE(linkOpen());
}

TEST_F(WriteAllTest, RefusedRecordsAreNotRetriedAndTheWriteGoesOn)
{
    // NOT_OK is a refusal rather than a missing reply. Each refused record is sent once and not
    // retried, and the two refusals leave a single recorded beep.
    device.on("GSM_SET_SMS,1,").answer("NOT_OK");
    device.on("GSM_SET_CPOINT1,").answer("NOT_OK");
    write();
    EXPECT_EQ(sound.beeps, (std::vector<platform::RecordingSound::Beep> { { 100, 100 } }));
    const Commands& sent = device.received();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Input1), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Point1), 1);
    // Input2 still goes out after input 1 was refused, so the write continues.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Input2), 1);
    // The red of the refused point gives way to the black end message.
    EXPECT_EQ(form.CommandInfo->text().toStdString(), Done);
    EXPECT_EQ(form.statusColor(), StatusColor::Black);
}

TEST_F(WriteAllTest, RefusedControlPointLeavesItsRedTextUnderLaterSteps)
{
    // Here the write never reaches its end: the silent FL_SET_RATE is a fatal step that ends with
    // Default, so the status stays red.
    device.on("GSM_SET_CPOINT1,").answer("NOT_OK");
    device.on("FL_SET_RATE,").silent();
    write();
    EXPECT_EQ(form.CommandInfo->text().toStdString(), Default);
    EXPECT_EQ(form.statusColor(), StatusColor::Red);
}

TEST_F(WriteAllTest, FailingSteps)
{
    struct Case {
        std::string command;
        std::string text;
        bool fatal;
    };
    // fatal marks steps whose failure ends the write; after a non-fatal failure the write goes on
    // to Done.
    const Case cases[] = {
        { "GSM_SET_SMS,2,", Default, false },
        { "GSM_SET_SERNUM,", Default, true },
        { "FL_CHANGE_WIDE,", Default, false },
        { "FL_SET_MODE,", "Ошибка установки режима работы", false },
        { "GSM_SET_CPOINT1,", Default, false },
        { "FL_SET_RATE,", Default, true },
        { "GSM_SET_PERIODSEND,", Default, true },
        { "FL_SET_ADD_R,", "Ошибка установки периода записи аналоговых данных", true },
        { "FL_SET_COUNT_R,", "Ошибка установки периода записи счётчиков", true },
        { "GSM_SET_PASSWORD,", Default, true },
    };
    for (const Case& c : cases) {
        // Each of ten tries gets an answer one byte short; the window treats that as a failure and
        // retries until its ten attempts run out.
        device.on(c.command).times(10).fewerBytes(1);
        write();
        const Commands& sent = device.received();
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                      [&](const std::string& s) { return s.starts_with(c.command); }),
            10)
            << c.command;
        // After a fatal step nothing else is sent; after a non-fatal one, later commands follow.
        EXPECT_EQ(lastSent().starts_with(c.command), c.fatal) << c.command;
        EXPECT_EQ(form.CommandInfo->text().toStdString(), c.fatal ? c.text : Done) << c.command;
        EXPECT_FALSE(linkOpen());
        // Nothing reaches the database before the device has its password.
        EXPECT_EQ(form.deviceRecords()->count(), c.fatal ? 0u : 1u) << c.command;
        // remove returns true only when the file existed, so this checks whether the write saved
        // the database, and it also clears the file for the next case.
        EXPECT_EQ(std::filesystem::remove(databasePath().toStdString()), !c.fatal) << c.command;
        // Records are emptied as well, so each case starts with none.
        ClearDeviceRecords(*form.deviceRecords());
    }
}

TEST_F(WriteAllTest, FailingOlderFirmwareSteps)
{
    struct Case {
        int version;
        std::string command;
        std::string text;
    };
    // On older firmware, failures of NTEMP and NCOUNT end with their own texts, while a failed
    // MAXPACKET on version 0 still lets the write reach Done.
    const Case cases[] = {
        { 36, "FL_CHANGE_NTEMP,", "Ошибка настройки входов" },
        { 35, "FL_CHANGE_NCOUNT,", "Ошибка установки периода входов счётчиков" },
        { 0, "GSM_SET_MAXPACKET,", Done },
    };
    for (const Case& c : cases) {
        readDevice(c.version);
        device.on(c.command).times(10).silent();
        write();
        EXPECT_EQ(form.CommandInfo->text().toStdString(), c.text) << c.command;
    }
}

TEST_F(WriteAllTest, FailedLastStepKeepsTheStoredRecordAndTheSavedFile)
{
    // NDIST goes after the password, so by the time it fails the record is already stored and the
    // file saved; the status shows Default in red but both are kept.
    device.on("FL_CHANGE_NDIST,").silent();
    write();
    EXPECT_EQ(form.CommandInfo->text().toStdString(), Default);
    EXPECT_EQ(form.statusColor(), StatusColor::Red);
    EXPECT_FALSE(linkOpen());
    ASSERT_EQ(form.deviceRecords()->count(), 1u);
    EXPECT_EQ((*form.deviceRecords())[0].password, "Pass1234");
    tarnel::SERIALList saved;
    EXPECT_EQ(tarnel::LoadDeviceDatabase(databasePath().toStdString(), saved),
        tarnel::LoadResult::Loaded);
    ASSERT_EQ(saved.count(), 1u);
    // The file reloads to the same record the window holds.
    EXPECT_EQ(saved[0], (*form.deviceRecords())[0]);
}

// The device takes its password whether or not the database could keep it: the write goes on to
// its last command and then ends in the save's error, never in the success text.
TEST_F(WriteAllTest, FailedSaveEndsTheWriteWithItsErrorInRed)
{
    const std::string database = databasePath().toStdString();
    const std::string companion = dir.file("devices-srv.nvx");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string text;
        std::vector<platform::RecordingSound::Beep> beeps;
    };
    // The four cases are a normal save, a read-only database, a read-only companion and an empty
    // DbFileName. Each failure beeps once and turns the status red, yet the device still receives
    // every command up to NDIST.
    const std::vector<Case> cases {
        { "saved", [] {}, Done, {} },
        { "database read-only",
            [&] {
                testing_support::writeFile(database, "old");
                // Writing "old" first makes sure the file exists so that it can be set read-only.
                ASSERT_TRUE(platform::setReadOnly(database, true));
            },
            "Ошибка сохранения файла", { { 100, 100 } } },
        { "companion read-only",
            [&] {
                testing_support::writeFile(companion, "old");
                ASSERT_TRUE(platform::setReadOnly(companion, true));
            },
            "Ошибка сохранения файла srv", { { 100, 100 } } },
        { "no current file", [&] { form.DbFileName->clear(); }, "Файл srv не сохранён",
            { { 100, 100 } } },
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed so each case starts without them; the loop end clears read-only
        // first, so these removals succeed.
        std::filesystem::remove(database);
        std::filesystem::remove(companion);
        // DbFileName is set again each round because the last case clears it.
        form.DbFileName->setText("devices.nvx");
        c.arrange();
        // Old beeps are cleared so only this write's beeps are compared.
        sound.beeps.clear();
        write();
        EXPECT_EQ(form.CommandInfo->text().toStdString(), c.text);
        EXPECT_EQ(form.statusColor(), c.beeps.empty() ? StatusColor::Black : StatusColor::Red);
        testing_support::saveScreenshot(&form, dir.path(), QString("write-end-%1").arg(shot++));
        EXPECT_EQ(sound.beeps, c.beeps);
        EXPECT_EQ(testing_support::lastOf(device.received()), "FL_CHANGE_NDIST,1$");
        EXPECT_FALSE(linkOpen());
        // Clearing read-only lets the next round and the temporary directory remove the files.
        for (const std::string& file : { database, companion }) {
            if (std::filesystem::exists(file)) {
                EXPECT_TRUE(platform::setReadOnly(file, false));
            }
        }
    }
}

TEST_F(WriteAllTest, ConversionErrorEndsTheWriteWithTheLinkClosedFirst)
{
    struct Case {
        std::function<void()> set;
        std::string error;
        bool linkOpened;
        std::string lastSent;
    };
    // Cases follow the order of the write. Bad values in fields converted before the link opens
    // stop it with no adapter call; later ones stop it after some commands went out. Point1Lonmm's
    // "1x" is padded to five characters before conversion, so the error quotes '1x000'.
    const Case cases[] = {
        // Even for a point that is not used.
        { [&] { form.Point3Rad->clear(); }, "'' is not a valid integer value", false, {} },
        { [&] { form.Edit2->setText("6O"); }, "'6O' is not a valid integer value", false, {} },
        { [&] { form.Usr2->setText("x"); }, "'x' is not a valid integer value", true,
            "SERIP=192.168.0.10;$" },
        { [&] { form.Point1Lonmm->setText("1x"); }, "'1x000' is not a valid integer value", true,
            "FL_SET_MODE,1$" },
        { [&] { form.CounterTime34->setText("?"); }, "'?' is not a valid integer value", true,
            "FL_SET_ADD_R,60$" },
        { [&] { form.SerNum->setText("Номер"); }, "'Номер' is not a valid integer value", true,
            "GSM_SET_PASSWORD,Pass1234$" },
    };
    for (const Case& c : cases) {
        readDevice(40);
        c.set();
        // Without clearing, the previous case's error text would remain.
        conversionError.clear();
        write();
        EXPECT_EQ(conversionError, c.error);
        // linkWasOpened looks for either open operation among the adapter calls.
        EXPECT_EQ(linkWasOpened(), c.linkOpened) << c.error;
        EXPECT_FALSE(linkOpen()) << c.error;
        if (c.linkOpened) {
            // Close is the last adapter call, so the link is closed before the exception leaves.
            EXPECT_EQ(testing_support::lastOf(adapters.calls()), d2xx::Operation::Close) << c.error;
        }
        EXPECT_EQ(lastSent(), c.lastSent);
        // Even the SerNum failure, which comes after the password was sent, stores no record.
        EXPECT_EQ(form.deviceRecords()->count(), 0u);
    }
    // The point's fix-ups stay although its build failed.
    EXPECT_EQ(form.Point1Latmm->text(), "50000");
}

TEST_F(WriteAllTest, TextsThatWouldBreakACommandAreRefusedBeforeTheLinkOpens)
{
    struct Case {
        QLineEdit* field;
        QString text;
    };
    // Each text is refused before any adapter call and the field keeps it unchanged: a '$', which
    // every command ends with, a 250-character ip, a 92-character WiFiName, and a tab in the
    // password.
    const Case cases[] = {
        { form.WiFiName, "Net$1" },
        { form.Edit1, "$10" },
        { form.ip, QString(250, '1') },
        { form.WiFiName, QString(92, 'n') },
        { form.Edit6, "Pass\t234" },
    };
    for (const Case& c : cases) {
        readDevice(40);
        c.field->setText(c.text);
        write();
        EXPECT_EQ(form.CommandInfo->text(), "Недопустимое значение в настройках");
        EXPECT_EQ(form.statusColor(), StatusColor::Red);
        EXPECT_TRUE(adapters.calls().empty());
        EXPECT_EQ(c.field->text(), c.text);
    }
}

TEST_F(WriteAllTest, WritingTheSameDeviceTwiceKeepsOneRecordInItsFirstPlace)
{
    // Three records with 00001 in the middle; its TELNUM, PIN, APNAPN and USSD hold values the
    // window does not have.
    testing_support::writeFile(databasePath().toStdString(),
        "Norvex database 1.3\r\n3 records\r\n"
        "00005:\tPASSWORD=Five5555;\r\n"
        "00001:\tPASSWORD=OldPass1;\tTELNUM=+7900;\tPIN=1234;\tAPNAPN=internet;\tUSSD=*100#\r\n"
        "00007:\tPASSWORD=Seven777;\r\n");
    // OpenLastClick loads the file into deviceRecords.
    form.OpenLastClick();
    ASSERT_EQ(form.deviceRecords()->count(), 3u);

    // The first write is unchanged; the second brings a new password, rate and IP.
    write();
    form.Edit6->setText("NewPass2");
    form.Edit1->setText("20");
    form.ip->setText("10.1.1.1");
    write();
    EXPECT_EQ(form.CommandInfo->text().toStdString(), Done);
    const std::string file = readFile(databasePath().toStdString());
    // 00001 stays second and holds only the second write's values, so its old TELNUM, PIN, APNAPN
    // and USSD become empty. The other records are rewritten with every field, unset ones written
    // empty or 0.
    EXPECT_EQ(file,
        "Norvex database 1.3\r\n3 records\r\n"
        "00005:\tPASSWORD=Five5555;\tTELNUM=;\tPIN=;\tPERIODWR=0;\tPERIODSEND=0;\tAPNAPN=;\t"
        "APNUSR=;\tAPNPWD=;\tIP=;\tPORT=;\tUSSD=\r\n"
        "00001:\tPASSWORD=NewPass2;\tTELNUM=;\tPIN=;\tPERIODWR=20;\tPERIODSEND=60;\tAPNAPN=;\t"
        "APNUSR=;\tAPNPWD=;\tIP=10.1.1.1;\tPORT=5000;\tUSSD=\r\n"
        "00007:\tPASSWORD=Seven777;\tTELNUM=;\tPIN=;\tPERIODWR=0;\tPERIODSEND=0;\tAPNAPN=;\t"
        "APNUSR=;\tAPNPWD=;\tIP=;\tPORT=;\tUSSD=\r\n");
    // The companion keeps the same order, with passwords only.
    EXPECT_EQ(readFile(dir.file("devices-srv.nvx")),
        "Norvex database 1.3\r\n3 records\r\n00005:\tPASSWORD=Five5555;\r\n"
        "00001:\tPASSWORD=NewPass2;\r\n00007:\tPASSWORD=Seven777;\r\n");
}

TEST_F(WriteAllTest, DeviceChangeDuringTheSaveDialogWaitsUntilTheLinkIsClosed)
{
    // No file current: the write asks for one with the link still open.
    form.DbFileName->clear();
    // The dialog callback runs while the save asks for a file name, with the link still open;
    // calling DeviceChange twice there must not run detection.
    bool linkOpenInDialog = false;
    int detectionsInDialog = -1;
    dialogs.whileOpen([&] {
        linkOpenInDialog = linkOpen();
        form.DeviceChange();
        form.DeviceChange();
        detectionsInDialog = form.detections;
    });
    // The chosen name has no extension; ".nvx" is appended, as DbFileName and the file on disk
    // show.
    dialogs.choose(QString::fromStdString(dir.file("chosen")));
    write();
    EXPECT_TRUE(linkOpenInDialog);
    EXPECT_EQ(detectionsInDialog, 0);
    EXPECT_EQ(form.CommandInfo->text().toStdString(), Done);
    EXPECT_EQ(form.DbFileName->text(), "chosen.nvx");
    EXPECT_TRUE(std::filesystem::exists(dir.file("chosen.nvx")));
    // Detection stays deferred until the write ends, then runs once after processEvents although
    // DeviceChange came twice.
    EXPECT_EQ(form.detections, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.detections, 1);
    // With the link closed, detection runs at once again.
    form.DeviceChange();
    // With the link closed, DeviceChange counts at once, without waiting for the event loop.
    EXPECT_EQ(form.detections, 2);
}

TEST_F(WriteAllTest, ButtonShowsAConversionErrorAsTheEventLoopDoes)
{
    form.Edit1->setText("");
    // Unlike write(), click() goes through the button, so the conversion error goes to the
    // reporter instead of being thrown.
    form.Button5->click();
    EXPECT_EQ(reporter.shown, QStringList { "'' is not a valid integer value" });
    EXPECT_FALSE(linkOpen());
}

// The gates on both sides of each version step; "-" is a command that must not be sent.
TEST_F(WriteAllTest, VersionGatesOnBothSidesOfEachStep)
{
    struct Case {
        int version;
        bool ntemp, ncount, periods, maxPacket, records;
        const char* counter;
    };
    // Version pairs 29/30, 32/33, 35/36 and 39/40 straddle each gate. Periods start at 30, NCOUNT
    // at 33 and NTEMP at 36, MAXPACKET runs up to 39, and at 40 the records replace NTEMP, NCOUNT
    // and MAXPACKET.
    const Case cases[] = {
        { 29, false, false, false, true, false, nullptr },
        { 30, false, false, true, true, false, "FL_SET_COUNT_R,3600$" },
        { 32, false, false, true, true, false, "FL_SET_COUNT_R,3600$" },
        { 33, false, true, true, true, false, "FL_SET_COUNT_R,3600$" },
        { 35, false, true, true, true, false, "FL_SET_COUNT_R,3600$" },
        { 36, true, true, true, true, false, "FL_SET_COUNT_R,3600$" },
        { 39, true, true, true, true, false, "FL_SET_COUNT_R,3600$" },
        { 40, false, false, true, false, true, "FL_SET_COUNT_R,69136$" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        readDevice(c.version);
        write();
        ASSERT_EQ(form.CommandInfo->text().toStdString(), Done);
        const Commands& sent = device.received();
        // sentOnce requires exactly one matching command, so a gated step that is repeated also
        // fails.
        auto sentOnce = [&](const std::string& start) {
            return std::count_if(sent.begin(), sent.end(), [&](const std::string& command) {
                return command.starts_with(start);
            }) == 1;
        };
        auto sentNone = [&](const std::string& start) {
            return std::none_of(sent.begin(), sent.end(),
                [&](const std::string& command) { return command.starts_with(start); });
        };
        auto expectSent = [&](const std::string& start, bool expected) {
            EXPECT_TRUE(expected ? sentOnce(start) : sentNone(start)) << start;
        };
        expectSent("FL_CHANGE_NTEMP,", c.ntemp);
        expectSent("FL_CHANGE_NCOUNT,", c.ncount);
        expectSent("FL_SET_ADD_R,", c.periods);
        expectSent("FL_SET_COUNT_R,", c.periods);
        expectSent("GSM_SET_MAXPACKET,", c.maxPacket);
        for (const char* record : { "GSM_SET_SMS,3,", "GSM_SET_SMS,4,", "FL_CHANGE_WIDE,",
                 "FL_SET_MODE,", "GSM_SET_CPOINT1," })
            expectSent(record, c.records);
        // The counter's value is checked too: 3600 up to version 39 and 69136 at 40.
        if (c.counter) {
            EXPECT_TRUE(sentOnce(c.counter)) << c.counter;
        }
        // From version 40 the device number goes a second time, after inputs 3 and 4.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "GSM_SET_SERNUM,00001$"), c.records ? 2 : 1);
    }
}

// The echo of the key step, as the status line shows it while the next step is sent.
TEST_F(WriteAllTest, KeyEchoIsShownMaskedOnSuccess)
{
    struct Case {
        QRadioButton* size;
        QString key;
        QString shown;
    };
    // bit64 gives size code 1 and RadioButton7 code 2; the mask keeps the key's length, five or
    // thirteen stars.
    const Case cases[] = {
        { form.bit64, "abcde", "WKEY=1:*****;" },
        { form.RadioButton7, "abcdefghijklm", "WKEY=2:*************;" },
    };
    for (const Case& c : cases) {
        readDevice(40);
        form.WEP->setChecked(true);
        c.size->setChecked(true);
        form.WiFiKey->setText(c.key);
        QString shownAtNextStep;
        // The callback fires when DEVMAC, the step after WKEY, arrives, capturing the status line
        // while it still shows the WKEY echo.
        device.on("DEVMAC=").times(1).whenReceived(
            [&] { shownAtNextStep = form.CommandInfo->text(); });
        write();
        EXPECT_EQ(shownAtNextStep, c.shown);
        // Masking the echo does not stop the write from succeeding.
        EXPECT_EQ(form.CommandInfo->text().toStdString(), Done);
    }
}

} // namespace
