/*
 * Checks FormatWriteAllCommands, which turns the window's texts and choices into echo steps for
 * the network module and into device commands, along with MaskWepKeyEcho and
 * CombinedCounterPeriod. usualTexts gives a sendable baseline, and each test changes a few of its
 * fields. The result's sendable flag tells whether every command it would send is well formed.
 */
#include "configurator/core/device_mac.h"
#include "configurator/core/write_all_commands.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using tarnel::WriteAllTexts;

// Baseline for firmware 40 with automatic addressing, so no static-address commands are formed;
// the MAC starts from DeviceMacPrefix with device number 1 set into it.
WriteAllTexts usualTexts()
{
    WriteAllTexts texts;
    texts.firmwareVersion = 40;
    texts.autoIp = true;
    texts.wifiName = "NorvexNet";
    texts.wifiKey = "abcde";
    texts.mac = tarnel::DeviceMacPrefix;
    tarnel::SetDeviceMacNumber(texts.mac, 1);
    texts.devIp = "192.168.1.50";
    texts.netmask = "255.255.255.0";
    texts.defGw = "192.168.1.1";
    texts.port = "5000";
    texts.ip = "192.168.0.10";
    texts.serialNumber = "00001";
    texts.rate = "10";
    texts.periodSend = "60";
    texts.analogTime = "60";
    texts.password = "Pass1234";
    return texts;
}

std::vector<std::string> echoCommands(const WriteAllTexts& texts)
{
    std::vector<std::string> commands;
    // Keeps only the command text of each echo step, in their order.
    for (const auto& step : tarnel::FormatWriteAllCommands(texts).echoSteps)
        commands.push_back(step.command);
    return commands;
}

TEST(WriteAllCommands, EchoStepsFollowTheChoicesOfTheWindow)
{
    WriteAllTexts texts = usualTexts();
    EXPECT_EQ(echoCommands(texts),
        (std::vector<std::string> { "DHCP=1;$", "AUTH=0;$", "WFPOINT=NorvexNet;$", "WKEY=2:abcde;$",
            "DEVMAC=00 50 25 fe a0 72;$", "SERPORT=5000;$", "SERIP=192.168.0.10;$" }));

    // Static addressing adds DEVIP, NETMASK and DEFGW between WKEY and DEVMAC; with these choices
    // the key's leading digit turns from 2 to 1, and an empty access point name is still sent.
    texts.autoIp = false;
    texts.staticAddress = true;
    texts.authItem = 1;
    texts.bit64 = true;
    texts.wifiName.clear();
    EXPECT_EQ(echoCommands(texts),
        (std::vector<std::string> { "DHCP=0;$", "AUTH=1;$", "WFPOINT=;$", "WKEY=1:abcde;$",
            "DEVIP=192.168.1.50;$", "NETMASK=255.255.255.0;$", "DEFGW=192.168.1.1;$",
            "DEVMAC=00 50 25 fe a0 72;$", "SERPORT=5000;$", "SERIP=192.168.0.10;$" }));

    // Without encryption the key is not sent, whatever the field holds.
    texts.noEncr = true;
    texts.wifiKey = "$\t";
    const auto commands = tarnel::FormatWriteAllCommands(texts);
    // Index 3 is the WKEY step in both layouts, because the static-address commands come after it.
    EXPECT_EQ(commands.echoSteps[3].command, "WKEY=0:;$");
    // The step still counts as carrying the key, even though none of the key's text is in it.
    EXPECT_TRUE(commands.echoSteps[3].carriesKey);
    EXPECT_TRUE(commands.sendable);
}

TEST(WriteAllCommands, DeviceCommandsCarryTheTextsUnchanged)
{
    WriteAllTexts texts = usualTexts();
    // Spaces and a sign pass into the command as typed: " +7" gives "FL_SET_RATE, +7,0$".
    texts.rate = " +7";
    auto commands = tarnel::FormatWriteAllCommands(texts);
    EXPECT_EQ(commands.serialNumber, "GSM_SET_SERNUM,00001$");
    EXPECT_EQ(commands.rate, "FL_SET_RATE, +7,0$");
    EXPECT_EQ(commands.periodSend, "GSM_SET_PERIODSEND,60$");
    EXPECT_EQ(commands.analogTime, "FL_SET_ADD_R,60$");
    EXPECT_EQ(commands.password, "GSM_SET_PASSWORD,Pass1234$");

    // Older firmware gets no analog period, so its text is not looked at.
    texts.firmwareVersion = 29;
    texts.analogTime = "1$";
    commands = tarnel::FormatWriteAllCommands(texts);
    // An empty analogTime means no command was formed, so the "1$" that would otherwise refuse the
    // write is ignored.
    EXPECT_TRUE(commands.analogTime.empty());
    EXPECT_TRUE(commands.sendable);
}

TEST(WriteAllCommands, TextsThatWouldBreakACommandRefuseTheWrite)
{
    struct Case {
        const char* what;
        std::function<void(WriteAllTexts&)> change;
        bool sendable;
    };
    // Refused texts hold $, TAB, CR or a zero byte, or make a command too long; ; and Cyrillic in
    // the password pass. A device address matters only once static addressing sends it.
    const Case cases[] = {
        { "usual", [](WriteAllTexts&) {}, true },
        { "access point with $", [](auto& t) { t.wifiName = "ab$cd"; }, false },
        { "key with a TAB", [](auto& t) { t.wifiKey = "ab\tcd"; }, false },
        { "password with $", [](auto& t) { t.password = "Pass$234"; }, false },
        { "password with ; and Cyrillic", [](auto& t) { t.password = "П;ss1234"; }, true },
        { "period in hexadecimal", [](auto& t) { t.rate = "$10"; }, false },
        { "server address with CR", [](auto& t) { t.ip = "10.0.0.1\r"; }, false },
        { "device address with $, not sent", [](auto& t) { t.devIp = "1$"; }, true },
        { "device address with $, sent",
            [](auto& t) {
                t.staticAddress = true;
                t.devIp = "1$";
            },
            false },
        { "analog period with $", [](auto& t) { t.analogTime = "$3C"; }, false },
        { "zero byte", [](auto& t) { t.port = std::string("50\0", 3); }, false },
        // WFPOINT= and ;$ around the name: 101 characters still fit the echo's 100 bytes.
        { "echo command of 101", [](auto& t) { t.wifiName = std::string(91, 'n'); }, true },
        { "echo command of 102", [](auto& t) { t.wifiName = std::string(92, 'n'); }, false },
        { "command of 255", [](auto& t) { t.periodSend = std::string(235, '1'); }, true },
        { "command of 256", [](auto& t) { t.periodSend = std::string(236, '1'); }, false },
    };
    // For the 255 limit, "GSM_SET_PERIODSEND," and "$" add 20 characters: 235 digits make 255 and
    // pass, while 236 make 256 and are refused.
    for (const Case& c : cases) {
        WriteAllTexts texts = usualTexts();
        c.change(texts);
        EXPECT_EQ(tarnel::FormatWriteAllCommands(texts).sendable, c.sendable) << c.what;
    }
}

TEST(WriteAllCommands, KeyEchoIsShownMasked)
{
    // A trailing ; stays visible and everything before it is starred. Only a leading WKEY=n: keeps
    // its prefix, so an echo of another form shows just its length.
    const std::pair<std::string, std::string> cases[] = {
        { "WKEY=1:abcde;", "WKEY=1:*****;" },
        { "WKEY=2:abcdefghijklm;", "WKEY=2:*************;" },
        // Echoes of another length than the key.
        { "WKEY=1:ab;", "WKEY=1:**;" },
        { "WKEY=1:ab;cde;", "WKEY=1:******;" },
        { "WKEY=1:abcdef", "WKEY=1:******" },
        { "WKEY=0:;", "WKEY=0:;" },
        // An echo of another form shows nothing of what it holds.
        { "XKEY=1:abc;", "**********;" },
        { "abcde", "*****" },
        { "", "" },
    };
    for (const auto& [echo, shown] : cases)
        EXPECT_EQ(tarnel::MaskWepKeyEcho(echo), shown) << echo;
}

TEST(WriteAllCommands, CounterPeriodsCombineTheirLowHalves)
{
    struct Case {
        std::int32_t counterTime, counterTime34, sent;
    };
    // The low 16 bits of counterTime fill the low half and those of counterTime34 the high half,
    // read as a signed 32-bit value. So 70000 keeps 4464, 65536 adds nothing, and a high half of
    // 65535 gives -65536.
    const Case cases[] = {
        { 3600, 1, 3600 + 65536 },
        { 60, 120, 60 + (120 << 16) },
        { 0, 0, 0 },
        { 70000, 0, 70000 - 65536 },
        { 5, 65536, 5 },
        { 65535, 32767, 0x7FFFFFFF },
        { 0, 65535, -65536 },
        { -1, -1, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tarnel::CombinedCounterPeriod(c.counterTime, c.counterTime34), c.sent)
            << c.counterTime << " " << c.counterTime34;
}

} // namespace
