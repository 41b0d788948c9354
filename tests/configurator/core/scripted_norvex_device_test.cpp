/*
 * Tests ScriptedNorvexDevice, a simulated device that answers commands from its settings. Reached
 * through a DeviceLink on a simulated bus and clock, it must answer each read and write command in
 * its own size and form. It stores what write commands carry, keeps silent for anything else and
 * records the bytes it received. Rules added with on() match a command prefix and reshape the
 * answer in time or bytes, with the first rule that still holds winning. receive() returns the
 * resulting timed arrivals directly.
 */
#include "configurator/core/device_link.h"
#include "tests/support/common/list_ends.h"
#include "tests/support/configurator/attached_norvex_device.h"

#include <gtest/gtest.h>

using namespace tarnel;
using testing_support::AttachedNorvexDevice;
using testing_support::ScriptedNorvexDevice;

namespace {

// Turns byte values into a string, keeping zeros and values above 0x7F.
std::string bytes(std::initializer_list<unsigned char> values)
{
    return std::string(values.begin(), values.end());
}

// The scripted device as the configurator meets it: through the link on the simulated bus.
class ScriptedNorvexDeviceTest : public ::testing::Test {
protected:
    // The link uses the attached bus and clock, so it must be declared after attached, since
    // members are built in declaration order.
    AttachedNorvexDevice attached;
    ScriptedNorvexDevice& device = attached.device;
    DeviceLink link { attached.bus, attached.clock };

    // Each test starts with the link open, and a failed open stops the test.
    void SetUp() override { ASSERT_TRUE(link.OpenDeviceLink()); }

    // One attempt that asks for count bytes: what arrived within the read time-out.
    std::string ask(std::string_view command, std::int32_t count)
    {
        // Formatting an empty string starts an empty command. The raw bytes are then appended, so
        // zeros and '$' inside records go out unchanged.
        link.FormatCommand("%s", "");
        link.AppendCommandBytes(command);
        std::string area(count, '\0');
        link.ExchangeCommand(area, count, [](const Answer&) { return true; });
        // Cutting the area to bytesDone makes a short answer show as a shorter string and a silent
        // one as an empty string.
        area.resize(link.bytesDone());
        return area;
    }
};

TEST_F(ScriptedNorvexDeviceTest, AnswersEveryReadCommandInItsSizeAndForm)
{
    auto& s = device.settings;
    // These settings show each encoding. Rate 600 answers 58 02 00 00, in little-endian order.
    // Period -5 answers FB FF FF FF, analog time 3600 answers 10 0E, and the counter, 3600 plus
    // 65536, fills four bytes.
    s.rate = 600;
    s.period = -5;
    s.analogTime = 3600;
    s.counter = 3600 | (1u << 16);
    s.password = "abcdefgh";
    s.ndist = 0;
    s.mode = 1;
    s.rwide = 1;
    // inputs and controlPoints are zero-based, so index 1 answers GSM_GET_SMS,2 and index 2
    // answers GSM_GET_CPOINT3, while untouched entries give their defaults.
    s.inputs[1] = bytes({ 0x5B, 0xFF, 0x43, 0, 0 });
    s.controlPoints[2] = std::string(32, '\x11');
    s.dhcp = "0";
    s.auth = "1";
    s.serverIp = "10.1.1.1";
    s.serverPort = "65535";
    s.deviceIp = "192.168.100.200";
    s.netmask = "255.255.255.0";
    s.gateway = "192.168.100.1";
    s.wkey = "2:0123456789ABCD";
    s.accessPoint = std::string(35, 'N');

    // Text answers end with ';' and may be shorter than the count asked for, as SERIP sends 15 of
    // 23 bytes; binary answers fill the count exactly.
    const struct {
        const char* command;
        std::int32_t count;
        std::string answer;
    } cases[] = {
        { "FL_READ_VERSION$", 10, std::string("WIFI-0.40\0", 10) },
        { "FL_GET_RATE$", 4, bytes({ 0x58, 0x02, 0, 0 }) },
        { "GSM_GET_PERIODSEND$", 4, bytes({ 0xFB, 0xFF, 0xFF, 0xFF }) },
        { "FL_GET_ADD_R$", 2, bytes({ 0x10, 0x0E }) },
        { "FL_GET_COUNT_R$", 4, bytes({ 0x10, 0x0E, 0x01, 0x00 }) },
        { "GSM_GET_PASSWORD$", 8, "abcdefgh" },
        { "FL_GET_NDIST$", 7, "NDIST=0" },
        { "FL_GET_MODE$", 6, "MODE=1" },
        { "FL_GET_WIDE$", 7, "RWIDE=1" },
        { "GSM_GET_SMS,1$", 5, bytes({ 0x7F, 0x0A, 0x04, 0, 0 }) },
        { "GSM_GET_SMS,2$", 5, bytes({ 0x5B, 0xFF, 0x43, 0, 0 }) },
        { "GSM_GET_CPOINT1$", 32, "EMPTY" + std::string(27, '\0') },
        { "GSM_GET_CPOINT3$", 32, std::string(32, '\x11') },
        { "GDHCP$", 8, "DHCP=0;" },
        { "GAUTH$", 8, "AUTH=1;" },
        { "GSERIP$", 23, "SERIP=10.1.1.1;" },
        { "GSERPORT$", 15, "SERPORT=65535;" },
        { "GDEVIP$", 23, "DEVIP=192.168.100.200;" },
        { "GNETMASK$", 25, "NETMASK=255.255.255.0;" },
        { "GDEFGW$", 23, "DEFGW=192.168.100.1;" },
        { "GWKEY$", 22, "WKEY=2:0123456789ABCD;" },
        { "GWFPOINT$", 44, "WFPOINT=" + std::string(35, 'N') + ";" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.command, c.count), c.answer) << c.command;
}

TEST_F(ScriptedNorvexDeviceTest, AnswersTheCounterPeriodInTwoBytesBeforeVersion40)
{
    // 69136 is 3600 plus 65536. Firmware before WIFI-0.40, or a version that does not parse,
    // answers only the two low bytes, to both the read and the set command.
    device.settings.counter = 3600 | (1u << 16);
    const struct {
        const char* version;
        std::string answer;
    } cases[] = {
        { "WIFI-0.29", bytes({ 0x10, 0x0E }) },
        { "WIFI-0.39", bytes({ 0x10, 0x0E }) },
        { "WIFI-0.40", bytes({ 0x10, 0x0E, 0x01, 0x00 }) },
        { "WIFI-1.05", bytes({ 0x10, 0x0E, 0x01, 0x00 }) },
        { "WIFI-x", bytes({ 0x10, 0x0E }) },
    };
    for (const auto& c : cases) {
        device.settings.version = c.version;
        EXPECT_EQ(ask("FL_GET_COUNT_R$", 4), c.answer) << c.version;
        EXPECT_EQ(ask("FL_SET_COUNT_R,69136$", 4), c.answer) << c.version;
    }
}

TEST_F(ScriptedNorvexDeviceTest, ReportsUnsetValues)
{
    // After markUnset, numeric answers become 0xFF bytes, the rate only in its first two. Text and
    // record answers start with EMPTY, padded with zeros to 8 or 32 bytes, but an input record is
    // sent as five bytes.
    device.settings.markUnset();
    EXPECT_EQ(ask("FL_GET_RATE$", 4), bytes({ 0xFF, 0xFF, 0, 0 }));
    EXPECT_EQ(ask("GSM_GET_PERIODSEND$", 4), bytes({ 0xFF, 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ(ask("FL_GET_ADD_R$", 2), bytes({ 0xFF, 0xFF }));
    EXPECT_EQ(ask("FL_GET_COUNT_R$", 4), bytes({ 0xFF, 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ(ask("GSM_GET_PASSWORD$", 8), std::string("EMPTY\0\0\0", 8));
    EXPECT_EQ(ask("GSM_GET_SMS,4$", 5), "EMPTY");
    EXPECT_EQ(ask("GSM_GET_CPOINT2$", 32), "EMPTY" + std::string(27, '\0'));
}

TEST_F(ScriptedNorvexDeviceTest, AnswersEveryWriteCommandAndKeepsWhatIsWritten)
{
    // Each write is followed by its read. Text writes echo the command without its '$', record
    // writes answer SET_OK, and numeric writes answer with the new value in read form.
    device.settings.version = "WIFI-0.40";
    // An input write carries 21 bytes, of which only the first five come back on reading.
    const std::string input = bytes({ 0x3F, 0xFF, 0x43, 0, 0 }) + std::string(16, '\0');
    const std::string point = bytes({ 0xFE, 0xFF, 0xFF, 0xFF }) + std::string(12, '$')
        + "+79001234567" + std::string(4, '\0');
    const struct {
        std::string command;
        std::int32_t count;
        std::string answer;
        const char* readCommand;
        std::int32_t readCount;
        std::string readAnswer;
    } cases[] = {
        { "DHCP=0;$", 7, "DHCP=0;", "GDHCP$", 8, "DHCP=0;" },
        { "AUTH=1;$", 7, "AUTH=1;", "GAUTH$", 8, "AUTH=1;" },
        { "WFPOINT=;$", 9, "WFPOINT=;", "GWFPOINT$", 44, "WFPOINT=;" },
        { "WKEY=1:ABCDE;$", 13, "WKEY=1:ABCDE;", "GWKEY$", 22, "WKEY=1:ABCDE;" },
        { "DEVIP=10.0.0.2;$", 15, "DEVIP=10.0.0.2;", "GDEVIP$", 23, "DEVIP=10.0.0.2;" },
        { "NETMASK=255.0.0.0;$", 18, "NETMASK=255.0.0.0;", "GNETMASK$", 25, "NETMASK=255.0.0.0;" },
        { "DEFGW=10.0.0.1;$", 15, "DEFGW=10.0.0.1;", "GDEFGW$", 23, "DEFGW=10.0.0.1;" },
        { "SERPORT=6000;$", 13, "SERPORT=6000;", "GSERPORT$", 15, "SERPORT=6000;" },
        { "SERIP=10.0.0.9;$", 15, "SERIP=10.0.0.9;", "GSERIP$", 23, "SERIP=10.0.0.9;" },
        { "GSM_SET_SMS,3," + input + "$", 6, "SET_OK", "GSM_GET_SMS,3$", 5, input.substr(0, 5) },
        { "GSM_SET_CPOINT2," + point + "$", 6, "SET_OK", "GSM_GET_CPOINT2$", 32, point },
        { "FL_SET_RATE,25,0$", 4, bytes({ 25, 0, 0, 0 }), "FL_GET_RATE$", 4,
            bytes({ 25, 0, 0, 0 }) },
        { "GSM_SET_PERIODSEND,300$", 4, bytes({ 0x2C, 1, 0, 0 }), "GSM_GET_PERIODSEND$", 4,
            bytes({ 0x2C, 1, 0, 0 }) },
        { "FL_SET_ADD_R,10$", 2, bytes({ 10, 0 }), "FL_GET_ADD_R$", 2, bytes({ 10, 0 }) },
        { "FL_SET_COUNT_R,69136$", 4, bytes({ 0x10, 0x0E, 1, 0 }), "FL_GET_COUNT_R$", 4,
            bytes({ 0x10, 0x0E, 1, 0 }) },
        { "FL_CHANGE_WIDE,1$", 7, "RWIDE=1", "FL_GET_WIDE$", 7, "RWIDE=1" },
        { "FL_SET_MODE,1$", 6, "MODE=1", "FL_GET_MODE$", 6, "MODE=1" },
        { "FL_CHANGE_NDIST,0$", 7, "NDIST=0", "FL_GET_NDIST$", 7, "NDIST=0" },
        { "GSM_SET_PASSWORD,abcdefgh$", 6, "SET_OK", "GSM_GET_PASSWORD$", 8, "abcdefgh" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(c.command, c.count), c.answer) << c.command;
        EXPECT_EQ(ask(c.readCommand, c.readCount), c.readAnswer) << c.command;
    }

    // These writes have no read command here, so only the stored setting or the answer is checked.
    // The MAC is kept in the lower case it was written in.
    EXPECT_EQ(ask("DEVMAC=00 50 25 fe a0 72;$", 25), "DEVMAC=00 50 25 fe a0 72;");
    EXPECT_EQ(device.settings.mac, "00 50 25 fe a0 72");
    EXPECT_EQ(ask("GSM_SET_SERNUM,00001$", 6), "SET_OK");
    EXPECT_EQ(device.settings.serialNumber, "00001");
    EXPECT_EQ(ask("FL_CHANGE_NTEMP,0,1$", 9), "NTEMP=0,1");
    EXPECT_EQ(ask("FL_CHANGE_NCOUNT,1,0$", 10), "NCOUNT=1,0");
    EXPECT_EQ(ask("GSM_SET_MAXPACKET,0$", 1), "1");
}

TEST_F(ScriptedNorvexDeviceTest, StaysSilentForWhatItDoesNotUnderstand)
{
    const std::string record(21, 'r');
    // Each command lacks its final '$', has extra text or an extra '$', names an input or point
    // out of range, or carries a record of the wrong length.
    const std::string silent[] = {
        "FL_GET_RATE",
        "FL_GET_RATEX$",
        "HELLO$",
        "GSM_GET_SMS,5$",
        "GSM_GET_CPOINT0$",
        "GSM_SET_SMS,1," + record.substr(1) + "$",
        "GSM_SET_SMS,1," + record + "$$",
        // A record command cut at 255 bytes has lost its final "$".
        std::string(255, 'H').replace(0, 14, "GSM_SET_SMS,1,"),
    };
    for (const std::string& command : silent)
        EXPECT_EQ(ask(command, 8), "") << command;
    // Input 1 still holds its default, so none of the malformed record writes was stored.
    EXPECT_EQ(device.settings.inputs[0], bytes({ 0x7F, 0x0A, 0x04, 0, 0 }));
}

TEST_F(ScriptedNorvexDeviceTest, RecordsTheCommandsItReceivedByteForByte)
{
    // Silencing the first FL_GET_RATE$ makes the link send it a second time, so the recorded list
    // holds it twice.
    device.on("FL_GET_RATE$").times(1).silent();
    link.FormatCommand("FL_READ_VERSION$");
    char version[10];
    ASSERT_TRUE(link.ExchangeCommand(version, 10, acceptComplete()));
    link.FormatCommand("FL_GET_RATE$");
    char rate[4];
    ASSERT_TRUE(link.ExchangeCommand(rate, 4, acceptComplete()));
    link.FormatCommand("GSM_SET_SMS,1,");
    link.AppendCommandBytes(std::string("\0$\0", 3));
    // The command built after these is not in the list yet, because a command is recorded only
    // when it is sent.
    const std::vector<std::string> expected
        = { "FL_READ_VERSION$", "FL_GET_RATE$", "FL_GET_RATE$" };
    EXPECT_EQ(device.received(), expected);
    link.SendCommand();
    // The zero bytes and the inner '$' are recorded exactly as sent.
    EXPECT_EQ(testing_support::lastOf(device.received()), std::string("GSM_SET_SMS,1,\0$\0", 17));
    device.clearReceived();
    EXPECT_TRUE(device.received().empty());
}

TEST(ScriptedNorvexDeviceRules, ShapeTheAnswerInTimeAndBytes)
{
    // A rule's prefix only has to start the command, as FL_GET_ does for FL_GET_MODE$. times(0)
    // never holds, so the next rule, which cuts the answer to one byte, wins over the later silent
    // rule.
    const struct {
        const char* name;
        std::function<void(ScriptedNorvexDevice&)> script;
        std::vector<d2xx::Arrival> arrivals;
    } cases[] = {
        { "own answer at once", [](auto&) {}, { { 1000, "MODE=0" } } },
        { "late", [](auto& d) { d.on("FL_GET_MODE$").late(700); }, { { 1700, "MODE=0" } } },
        { "in pieces", [](auto& d) { d.on("FL_GET_MODE$").inPieces(4, 100); },
            { { 1000, "M" }, { 1100, "OD" }, { 1200, "E" }, { 1300, "=0" } } },
        { "late in pieces", [](auto& d) { d.on("FL_GET_MODE$").late(50).inPieces(2, 500); },
            { { 1050, "MOD" }, { 1550, "E=0" } } },
        { "fewer bytes", [](auto& d) { d.on("FL_GET_MODE$").fewerBytes(4); },
            { { 1000, "MODE" } } },
        { "other answer", [](auto& d) { d.on("FL_GET_").answer("RWIDE=7"); },
            { { 1000, "RWIDE=7" } } },
        { "silent", [](auto& d) { d.on("FL_GET_MODE$").silent(); }, {} },
        { "rule for another command", [](auto& d) { d.on("FL_GET_WIDE$").silent(); },
            { { 1000, "MODE=0" } } },
        { "first rule that holds",
            [](auto& d) {
                d.on("FL_GET_MODE$").times(0).silent();
                d.on("FL_GET_MODE$").fewerBytes(1);
                d.on("FL_GET_MODE$").silent();
            },
            { { 1000, "M" } } },
    };
    // Each script runs on a fresh device, and receiving at 1000 ms shows how the usual MODE=0
    // answer is delayed, split, cut, replaced or dropped.
    for (const auto& c : cases) {
        ScriptedNorvexDevice device;
        c.script(device);
        const auto arrivals = device.receive("FL_GET_MODE$", 1000);
        ASSERT_EQ(arrivals.size(), c.arrivals.size()) << c.name;
        for (std::size_t i = 0; i < arrivals.size(); ++i) {
            EXPECT_EQ(arrivals[i].atMs, c.arrivals[i].atMs) << c.name << " " << i;
            EXPECT_EQ(arrivals[i].bytes, c.arrivals[i].bytes) << c.name << " " << i;
        }
    }
}

TEST(ScriptedNorvexDeviceRules, HoldAsOftenAsToldThenTheDeviceAnswersAsUsual)
{
    ScriptedNorvexDevice device;
    // The rule holds for two commands and then falls away, leaving the usual answer built from the
    // default setting.
    device.on("GDHCP$").times(2).silent();
    EXPECT_TRUE(device.receive("GDHCP$", 0).empty());
    EXPECT_TRUE(device.receive("GDHCP$", 0).empty());
    EXPECT_EQ(device.receive("GDHCP$", 0).at(0).bytes, "DHCP=1;");
}

TEST(ScriptedNorvexDeviceRules, ARefusalKeepsNothingWhileAnOtherAnswerStillKeepsTheValue)
{
    ScriptedNorvexDevice device;
    const std::string record = std::string(5, '\x11') + std::string(16, '\0');
    // refuse sends its answer and drops the write, so input 1 keeps its default record. answer
    // only changes what is sent, so the DHCP=0 write is still stored.
    device.on("GSM_SET_SMS,1,").refuse("SET_NO");
    EXPECT_EQ(device.receive("GSM_SET_SMS,1," + record + "$", 0).at(0).bytes, "SET_NO");
    EXPECT_EQ(device.settings.inputs[0], bytes({ 0x7F, 0x0A, 0x04, 0, 0 }));

    device.on("DHCP=").answer("DHCP=1;");
    EXPECT_EQ(device.receive("DHCP=0;$", 0).at(0).bytes, "DHCP=1;");
    EXPECT_EQ(device.settings.dhcp, "0");
}

} // namespace
