/*
 * Tests reading every setting from a simulated device through Button1Click. Covered are which
 * commands are sent for each firmware version and DHCP answer, how each answer reaches its field,
 * which failures end the run and which are passed over, and the beeps and status shown for unset
 * values. The DeviceFormTest fixture's device answers from its settings and records every command
 * it receives. Its on(...) scripts one command to come in pieces, late, short, silent or as a
 * fixed text, for a number of tries. Button1Click returns whether the run completed. The tests
 * check that the adapter is closed again after successful and failed runs alike.
 */
#include "tests/configurator/ui/device_form_fixture.h"
#include "tests/support/common/list_ends.h"
#include "tests/support/common/screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using platform::RecordingSound;
using tarnel::StatusColor;
using tarnel_testing::DeviceFormTest;
using testing_support::NorvexSettings;
using ReadAllTest = DeviceFormTest;

// Status text after a completed read.
const QString Success = "Данные успешно считаны из устройства";
// Status text when the device reports unset values.
const QString NotConfigured
    = "Устройство не настроено. Заполните пустые поля и нажмите кнопку \"Установить\"";

// Expected commands in their order. Version 29 without addresses gives 3+2+4+2 = 11 commands, and
// version 40 with addresses gives 3+2+2+9+4+3+2 = 25.
std::vector<std::string> commandsOf(int version, bool addresses)
{
    std::vector<std::string> commands { "FL_READ_VERSION$", "FL_GET_RATE$", "GSM_GET_PERIODSEND$" };
    // The thresholds compare the version number read from the answer, where "WIFI-0.30" gives 30.
    if (version >= 30)
        commands.insert(commands.end(), { "FL_GET_ADD_R$", "FL_GET_COUNT_R$" });
    commands.insert(commands.end(), { "GSM_GET_PASSWORD$", "FL_GET_NDIST$" });
    if (version >= 40)
        commands.insert(commands.end(),
            { "FL_GET_MODE$", "FL_GET_WIDE$", "GSM_GET_SMS,1$", "GSM_GET_SMS,2$", "GSM_GET_SMS,3$",
                "GSM_GET_SMS,4$", "GSM_GET_CPOINT1$", "GSM_GET_CPOINT2$", "GSM_GET_CPOINT3$" });
    commands.insert(commands.end(), { "GDHCP$", "GAUTH$", "GSERIP$", "GSERPORT$" });
    if (addresses)
        commands.insert(commands.end(), { "GDEVIP$", "GNETMASK$", "GDEFGW$" });
    commands.insert(commands.end(), { "GWKEY$", "GWFPOINT$" });
    return commands;
}

TEST_F(ReadAllTest, VersionAnswerGivesTheVersionPanelAndNumber)
{
    struct Case {
        std::string answer;
        QString panel;
        int version;
    };
    // The number is the major part times 100 plus the minor part as an integer: "1.05" gives 100+5
    // = 105, shown as "Ver. 1.5". "1.234" gives 100+234 = 334, and "0.40" gives 40.
    const Case cases[] = {
        { "WIFI-0.40", "Ver. 0.40", 40 },
        { "WIFI-1.05", "Ver. 1.5", 105 },
        { "WIFI-0.29", "Ver. 0.29", 29 },
        // All ten bytes taken, no zero behind them.
        { "WIFI-1.234", "Ver. 1.234", 334 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        device->settings.version = c.answer;
        EXPECT_TRUE(form.Button1Click());
        EXPECT_EQ(form.Panel16->text(), c.panel);
        EXPECT_EQ(form.firmwareVersion(), c.version);
        EXPECT_EQ(form.CommandInfo->text(), Success);
        EXPECT_FALSE(adapters.isOpen("00123"));
    }
}

TEST_F(ReadAllTest, VersionWithoutBothNumbersEndsAtOnce)
{
    // The first read takes version 40 from the default settings, and the malformed answers below
    // must leave it.
    ASSERT_TRUE(form.Button1Click());
    // Each answer lacks the "WIFI-" prefix or a number on one side of the dot.
    for (const std::string answer : { "WIFI-1", "WIFI-1.", "VER-1.05", "", "WIFI 1.05" }) {
        SCOPED_TRACE(answer);
        device->clearReceived();
        device->settings.version = answer;
        EXPECT_FALSE(form.Button1Click());
        EXPECT_EQ(form.CommandInfo->text(), "Неизвестная версия");
        EXPECT_EQ(form.statusColor(), StatusColor::Red);
        // Only the version command was sent, so the run ended right after it.
        EXPECT_EQ(device->received(), std::vector<std::string> { "FL_READ_VERSION$" });
        EXPECT_EQ(form.firmwareVersion(), 40);
        EXPECT_EQ(form.Panel16->text(), "Ver. 0.40");
        EXPECT_FALSE(adapters.isOpen("00123"));
    }
}

TEST_F(ReadAllTest, AnswersInPiecesOrLateWithinTheTimeOutAreTakenAtOnce)
{
    // The split answer and the late one are each taken from a single sending of the command, with
    // no retry.
    device->on("FL_READ_VERSION").inPieces(3, 150);
    device->on("FL_GET_RATE").late(450);
    EXPECT_TRUE(form.Button1Click());
    EXPECT_EQ(countOf("FL_READ_VERSION$"), 1u);
    EXPECT_EQ(countOf("FL_GET_RATE$"), 1u);
    EXPECT_EQ(form.firmwareVersion(), 40);
}

TEST_F(ReadAllTest, FirmwareVersionDecidesTheCommandsAndTheCounterAnswer)
{
    struct Case {
        std::string version;
        int number;
        QString counter12;
        QString counter34;
    };
    // "kept" marks a field the read leaves alone. Versions 30 to 39 fill only CounterTime, version
    // 40 and above fill both, and the default device settings give 60 and 120.
    const Case cases[] = {
        { "WIFI-0.29", 29, "kept", "kept" },
        { "WIFI-0.30", 30, "60", "kept" },
        { "WIFI-0.39", 39, "60", "kept" },
        { "WIFI-0.40", 40, "60", "120" },
        { "WIFI-1.05", 105, "60", "120" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        form.CounterTime->setText("kept");
        form.CounterTime34->setText("kept");
        device->clearReceived();
        device->settings.version = c.version;
        EXPECT_TRUE(form.Button1Click());
        EXPECT_EQ(device->received(), commandsOf(c.number, false));
        EXPECT_EQ(form.CounterTime->text(), c.counter12);
        EXPECT_EQ(form.CounterTime34->text(), c.counter34);
    }
}

// The answer is two bytes short and is rejected on each of 10 tries before the run fails.
TEST_F(ReadAllTest, FromVersion40TheCounterAnswerHasFourBytes)
{
    device->on("FL_GET_COUNT_R").fewerBytes(2);
    EXPECT_FALSE(form.Button1Click());
    EXPECT_EQ(form.CommandInfo->text(), "Ошибка чтения периода записи счётчиков");
    EXPECT_EQ(countOf("FL_GET_COUNT_R$"), 10u);
}

TEST_F(ReadAllTest, UnReadBoxReadsOnlyTheVersion)
{
    // With this box checked, the run stops after the version. Fields are left alone and the status
    // stays black with its own text.
    form.UnReadBox->setChecked(true);
    form.Edit1->setText("kept");
    device->settings.version = "WIFI-1.05";
    EXPECT_TRUE(form.Button1Click());
    EXPECT_EQ(device->received(), std::vector<std::string> { "FL_READ_VERSION$" });
    EXPECT_EQ(form.Panel16->text(), "Ver. 1.5");
    EXPECT_EQ(form.firmwareVersion(), 105);
    EXPECT_EQ(form.Edit1->text(), "kept");
    EXPECT_EQ(form.CommandInfo->text(), "Параметры не были считаны");
    EXPECT_EQ(form.statusColor(), StatusColor::Black);
    EXPECT_FALSE(adapters.isOpen("00123"));
}

TEST_F(ReadAllTest, ValuesReachTheirFields)
{
    auto& s = device->settings;
    s.rate = 15;
    // The sending period is shown signed.
    s.period = -20;
    s.analogTime = 65534;
    // The counter answer packs two 16-bit values: the low half, 7, goes to CounterTime and the
    // high half, 8, to CounterTime34.
    s.counter = 7 | (8u << 16);
    s.password = "Pass1234";
    s.auth = "1";
    s.serverIp = "192.168.0.10";
    s.serverPort = "65535";
    // Windows-1251 "Сеть".
    s.accessPoint = "\xD1\xE5\xF2\xFC";
    ASSERT_TRUE(form.Button1Click());
    EXPECT_EQ(form.Edit1->text(), "15");
    EXPECT_EQ(form.Edit2->text(), "-20");
    EXPECT_EQ(form.AnalogTime->text(), "65534");
    EXPECT_EQ(form.CounterTime->text(), "7");
    EXPECT_EQ(form.CounterTime34->text(), "8");
    EXPECT_EQ(form.Edit6->text(), "Pass1234");
    // An auth answer of "1" selects Sert item 1, and "0" selects item 0.
    EXPECT_EQ(form.Sert->currentIndex(), 1);
    EXPECT_EQ(form.ip->text(), "192.168.0.10");
    EXPECT_EQ(form.port->text(), "65535");
    EXPECT_EQ(form.WiFiName->text(), "Сеть");

    s.auth = "0";
    s.password = "abc";
    ASSERT_TRUE(form.Button1Click());
    EXPECT_EQ(form.Sert->currentIndex(), 0);
    EXPECT_EQ(form.Edit6->text(), "abc");
}

TEST_F(ReadAllTest, UnsetValuesBeepAndEndNotConfigured)
{
    using Beep = RecordingSound::Beep;
    // The first beep sounds once for each unset value found, the second once at the end of the
    // run.
    const Beep unset { 500, 50 };
    const Beep end { 550, 100 };
    struct Case {
        const char* name;
        std::string version;
        std::function<void(NorvexSettings&)> change;
        std::vector<Beep> beeps;
        std::vector<QLineEdit*> kept;
    };
    // Unset markers are rate 0xFFFF, period -1, analog and counter 0xFFFF, and password "EMPTY".
    // Only period, analog and counter beep as unset, which gives three beeps at version 40. At
    // version 29, where analog and counter are not read, only one beep sounds. Every unset field
    // keeps its text.
    const Case cases[] = {
        { "every value, version 40", "WIFI-0.40", [](NorvexSettings& s) { s.markUnset(); },
            { unset, unset, unset, end },
            { form.Edit1, form.Edit2, form.AnalogTime, form.CounterTime, form.CounterTime34,
                form.Edit6 } },
        { "every value, version 29", "WIFI-0.29", [](NorvexSettings& s) { s.markUnset(); },
            { unset, end }, { form.Edit1, form.Edit2, form.Edit6 } },
        { "recording period", "WIFI-0.40", [](NorvexSettings& s) { s.rate = 0xFFFF; }, { end },
            { form.Edit1 } },
        { "sending period", "WIFI-0.40", [](NorvexSettings& s) { s.period = -1; }, { unset, end },
            { form.Edit2 } },
        { "analog period", "WIFI-0.30", [](NorvexSettings& s) { s.analogTime = 0xFFFF; },
            { unset, end }, { form.AnalogTime } },
        { "counter period below 40", "WIFI-0.39", [](NorvexSettings& s) { s.counter = 0xFFFF; },
            { unset, end }, { form.CounterTime } },
        { "password", "WIFI-0.40", [](NorvexSettings& s) { s.password = "EMPTY"; }, { end },
            { form.Edit6 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (QLineEdit* field : c.kept)
            field->setText("kept");
        // Fresh default settings, so that only this case's change is unset.
        device->settings = NorvexSettings {};
        device->settings.version = c.version;
        c.change(device->settings);
        sound.beeps.clear();
        EXPECT_TRUE(form.Button1Click());
        EXPECT_EQ(sound.beeps, c.beeps);
        EXPECT_EQ(form.CommandInfo->text(), NotConfigured);
        EXPECT_EQ(form.statusColor(), StatusColor::Black);
        // The not-configured message is shown in a 16-pixel font.
        EXPECT_EQ(form.CommandInfo->font().pixelSize(), 16);
        for (QLineEdit* field : c.kept)
            EXPECT_EQ(field->text(), "kept") << field->objectName().toStdString();
    }
}

TEST_F(ReadAllTest, TheLargeFontStaysForALaterConfiguredDevice)
{
    device->settings.markUnset();
    ASSERT_TRUE(form.Button1Click());
    testing_support::saveScreenshot(&form, dir.path(), "tarnel-read-not-configured");
    device->settings = NorvexSettings {};
    // Only one half of a version-40 counter answer unset is no unset value.
    device->settings.counter = 0xFFFF | (5u << 16);
    sound.beeps.clear();
    // The larger font is not reset by a later successful read.
    EXPECT_TRUE(form.Button1Click());
    EXPECT_EQ(form.CommandInfo->text(), Success);
    EXPECT_EQ(form.statusColor(), StatusColor::Black);
    EXPECT_EQ(form.CommandInfo->font().pixelSize(), 16);
    EXPECT_TRUE(sound.beeps.empty());
    // The unset-looking low half is shown as its plain value, 65535.
    EXPECT_EQ(form.CounterTime->text(), "65535");
    EXPECT_EQ(form.CounterTime34->text(), "5");
    testing_support::saveScreenshot(&form, dir.path(), "tarnel-read-simple");
}

TEST_F(ReadAllTest, DhcpDecidesWhetherTheDeviceAddressesAreRead)
{
    struct Case {
        std::string dhcp;
        bool autoIp;
    };
    // "1" selects AutoIP and skips the three address commands. Both "0" and "2" select
    // RadioButton6 and read the addresses.
    for (const Case& c : { Case { "0", false }, Case { "1", true }, Case { "2", false } }) {
        SCOPED_TRACE(c.dhcp);
        for (QLineEdit* field : { form.DevIP, form.Netmask, form.DefGW })
            field->setText("kept");
        device->settings.dhcp = c.dhcp;
        device->clearReceived();
        EXPECT_TRUE(form.Button1Click());
        EXPECT_EQ(device->received(), commandsOf(40, !c.autoIp));
        EXPECT_EQ(form.AutoIP->isChecked(), c.autoIp);
        EXPECT_EQ(form.RadioButton6->isChecked(), !c.autoIp);
        // The addresses come from the default device settings.
        EXPECT_EQ(form.DevIP->text(), c.autoIp ? "kept" : "192.168.1.50");
        EXPECT_EQ(form.Netmask->text(), c.autoIp ? "kept" : "255.255.255.0");
        EXPECT_EQ(form.DefGW->text(), c.autoIp ? "kept" : "192.168.1.1");
        for (QLineEdit* field : { form.DevIP, form.Netmask, form.DefGW })
            EXPECT_EQ(field->isEnabled(), !c.autoIp);
    }
}

TEST_F(ReadAllTest, WKeyChoosesEncryptionKeyLengthAndKey)
{
    struct Case {
        std::string wkey;
        QRadioButton* encryption;
        QRadioButton* length;
        QString key;
        QString label;
    };
    // The answer is "n:key". 1 means WEP with 64 bits (5 characters) and 2 means WEP with 13
    // characters. For 0 and 5, encryption is off and the key field keeps its text.
    const Case cases[] = {
        { "0:", form.NoEncr, form.RadioButton7, "kept", "Ключ сети (13 символов)" },
        { "1:abcde", form.WEP, form.bit64, "abcde", "Ключ сети (5 символов)" },
        { "2:abcdefghijklm", form.WEP, form.RadioButton7, "abcdefghijklm",
            "Ключ сети (13 символов)" },
        { "5:xyz", form.NoEncr, form.RadioButton7, "kept", "Ключ сети (13 символов)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wkey);
        // Resets to 13 characters and no encryption before each case.
        form.RadioButton7->setChecked(true);
        form.NoEncr->setChecked(true);
        form.WiFiKey->setText("kept");
        device->settings.wkey = c.wkey;
        EXPECT_TRUE(form.Button1Click());
        EXPECT_TRUE(c.encryption->isChecked());
        EXPECT_TRUE(c.length->isChecked());
        EXPECT_EQ(form.WiFiKey->text(), c.key);
        EXPECT_EQ(form.WiFiLabel->text(), c.label);
        EXPECT_EQ(form.WiFiKey->isEnabled(), c.encryption == form.WEP);
    }
}

TEST_F(ReadAllTest, RecordingMethodModeAndWideRecording)
{
    struct Case {
        int ndist, mode, rwide;
        int writeMethod;
        QString caption;
        bool staticBox, wideWrite;
    };
    // ndist 1 picks the time method (index 0), while 0 and 2 pick distance (index 1). Among the
    // shown values, mode 0 and 2 check StaticBox, and rwide 0 alone checks WideWrite.
    const Case cases[] = {
        { 1, 0, 0, 0, "Период записи точек (сек):", true, true },
        { 0, 1, 1, 1, "Интервал записи точек (м):", false, false },
        { 2, 2, 2, 1, "Интервал записи точек (м):", true, false },
        { 1, 3, 0, 0, "Период записи точек (сек):", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ndist << ' ' << c.mode << ' ' << c.rwide);
        device->settings.ndist = c.ndist;
        device->settings.mode = c.mode;
        device->settings.rwide = c.rwide;
        EXPECT_TRUE(form.Button1Click());
        EXPECT_EQ(form.WriteMethod->currentIndex(), c.writeMethod);
        EXPECT_EQ(form.Label17->text(), c.caption);
        EXPECT_EQ(form.StaticBox->isChecked(), c.staticBox);
        EXPECT_EQ(form.WideWrite->isChecked(), c.wideWrite);
    }
}

TEST_F(ReadAllTest, ModeAnswerWithoutANumberChangesNothingAndIsNotRetried)
{
    for (const bool checked : { false, true }) {
        form.StaticBox->setChecked(checked);
        device->clearReceived();
        // A non-numeric mode answer leaves StaticBox as it was and is sent only once, whereas a
        // silent command is tried 10 times.
        device->on("FL_GET_MODE").times(1).answer("MODE=x");
        EXPECT_TRUE(form.Button1Click());
        EXPECT_EQ(form.StaticBox->isChecked(), checked);
        EXPECT_EQ(countOf("FL_GET_MODE$"), 1u);
    }
}

TEST_F(ReadAllTest, FailingStepsEndTheRunOnlyWhenFatal)
{
    struct Case {
        std::string command;
        QString failure;
        bool fatal;
    };
    // The ndist, mode, wide, SMS and control-point reads are passed over when they fail, and the
    // run still reaches GWFPOINT. Every other failure ends the run with its own message.
    const Case cases[] = {
        { "FL_READ_VERSION$", "Ошибка чтения версии устройства", true },
        { "FL_GET_RATE$", "Ошибка чтения периода записи", true },
        { "GSM_GET_PERIODSEND$", "Ошибка чтения периода отправки", true },
        { "FL_GET_ADD_R$", "Ошибка чтения периода записи аналоговых входов", true },
        { "FL_GET_COUNT_R$", "Ошибка чтения периода записи счётчиков", true },
        { "GSM_GET_PASSWORD$", "Ошибка чтения пароля", true },
        { "FL_GET_NDIST$", "", false },
        { "FL_GET_MODE$", "", false },
        { "FL_GET_WIDE$", "", false },
        { "GSM_GET_SMS,1$", "", false },
        { "GSM_GET_SMS,4$", "", false },
        { "GSM_GET_CPOINT2$", "", false },
        { "GDHCP$", "Ошибка чтения DHCP", true },
        { "GAUTH$", "Ошибка чтения типа авторизации", true },
        { "GSERIP$", "Ошибка чтения IP сервера", true },
        { "GSERPORT$", "Ошибка чтения SERPORT", true },
        { "GDEVIP$", "Ошибка чтения DEVIP", true },
        { "GNETMASK$", "Ошибка чтения NETMASK", true },
        { "GDEFGW$", "Ошибка чтения DEFGW", true },
        { "GWKEY$", "Ошибка чтения WKEY", true },
        { "GWFPOINT$", "Ошибка чтения WFPOINT", true },
    };
    // A DHCP answer of "0" puts the address commands into the run.
    device->settings.dhcp = "0";
    const std::vector<std::string> all = commandsOf(40, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        device->clearReceived();
        // Silent for all 10 tries. countOf proves that every failing command is tried exactly 10
        // times.
        device->on(c.command).times(10).silent();
        const bool result = form.Button1Click();
        EXPECT_EQ(result, !c.fatal);
        EXPECT_EQ(countOf(c.command), 10u);
        EXPECT_FALSE(adapters.isOpen("00123"));
        if (c.fatal) {
            EXPECT_EQ(form.CommandInfo->text(), c.failure);
            EXPECT_EQ(form.statusColor(), StatusColor::Red);
            // Nothing after the failed step.
            EXPECT_EQ(testing_support::lastOf(device->received()), c.command);
        } else {
            EXPECT_EQ(form.CommandInfo->text(), Success);
            EXPECT_EQ(form.statusColor(), StatusColor::Black);
            EXPECT_EQ(testing_support::lastOf(device->received()), testing_support::lastOf(all));
        }
    }
}

TEST_F(ReadAllTest, AFatalFailureKeepsWhatEarlierStepsSet)
{
    // The rate and auth answers are read before GSERIP, so their fields change, while ip keeps its
    // text.
    form.ip->setText("kept");
    device->settings.rate = 33;
    device->settings.auth = "1";
    // With no count given, every try goes unanswered.
    device->on("GSERIP").silent();
    EXPECT_FALSE(form.Button1Click());
    EXPECT_EQ(form.Edit1->text(), "33");
    EXPECT_EQ(form.Sert->currentIndex(), 1);
    EXPECT_EQ(form.ip->text(), "kept");
}

TEST_F(ReadAllTest, Button2ShowsAnExclamationAndReadsAgain)
{
    // A click through the button's signal reads again and succeeds.
    form.Button2->click();
    EXPECT_EQ(form.CommandInfo->text(), Success);

    // With the adapter unplugged, opening the port fails and the status turns red.
    adapters.unplug("00123");
    form.Button2Click();
    EXPECT_EQ(form.CommandInfo->text(), "Ошибка при открытии порта USB");
    EXPECT_EQ(form.statusColor(), StatusColor::Red);
}

} // namespace
