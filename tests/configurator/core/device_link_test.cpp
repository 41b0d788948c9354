/*
 * Tests DeviceLink against a simulated bus with one scripted device, serial "00123", on a virtual
 * clock, so time-outs and retries can be measured exactly. Opening runs a fixed series of adapter
 * setup calls and closes the adapter again if a later step fails; closing resets and closes it. A
 * command is built with FormatCommand and AppendCommandBytes in a 256-byte buffer and sent by
 * ExchangeCommand. ExchangeCommand purges, writes and reads on each attempt until the given
 * acceptor takes the answer or the attempts run out. The tests compare the recorded bus calls, the
 * commands the device received and the clock reading.
 */
#include "configurator/core/device_link.h"
#include "tests/support/common/list_ends.h"
#include "tests/support/configurator/attached_norvex_device.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarnel;
using d2xx::Operation;
using testing_support::AttachedNorvexDevice;
using testing_support::ScriptedNorvexDevice;

namespace {

// The order OpenDeviceLink calls the adapter in; the failure test below walks through this list
// step by step.
const std::vector<Operation> OpeningSteps = { Operation::Open, Operation::SetDivisor,
    Operation::SetTimeouts, Operation::SetDataCharacteristics, Operation::SetFlowControl,
    Operation::SetLatencyTimer };

class DeviceLinkTest : public ::testing::Test {
protected:
    AttachedNorvexDevice attached;
    platform::VirtualClock& clock = attached.clock;
    d2xx::SimulatedBus& bus = attached.bus;
    ScriptedNorvexDevice& device = attached.device;
    // Declared after attached, so the bus and clock it refers to are built before it.
    DeviceLink link { bus, clock };

    void openLink()
    {
        ASSERT_TRUE(link.OpenDeviceLink());
        // Clears the recorded opening calls so later checks see only the exchange's calls.
        bus.clearCalls();
    }

    std::size_t attemptsOf(const std::string& command) const
    {
        // Counts how often the device received exactly this command text, one for each attempt
        // that reached it.
        return std::count(device.received().begin(), device.received().end(), command);
    }
};

TEST_F(DeviceLinkTest, OpeningConfiguresTheAdapterForTheDevice)
{
    ASSERT_TRUE(link.OpenDeviceLink());
    EXPECT_EQ(bus.calls(), OpeningSteps);
    EXPECT_TRUE(bus.isOpen("00123"));
    const d2xx::LineSettings line = bus.lineSettings("00123");
    // Expected line settings: divisor 3, 500 ms read and write time-outs, 8 data bits, one stop
    // bit, no parity or flow control, and a 1 ms latency timer.
    EXPECT_EQ(line.divisor, 3);
    EXPECT_EQ(line.readTimeoutMs, 500u);
    EXPECT_EQ(line.writeTimeoutMs, 500u);
    EXPECT_EQ(line.wordLength, d2xx::Bits8);
    EXPECT_EQ(line.stopBits, d2xx::StopBits1);
    EXPECT_EQ(line.parity, d2xx::ParityNone);
    EXPECT_EQ(line.flow, d2xx::FlowNone);
    EXPECT_EQ(line.xon, 0);
    EXPECT_EQ(line.xoff, 0);
    EXPECT_EQ(line.latencyMs, 1);

    bus.clearCalls();
    link.CloseDeviceLink();
    const std::vector<Operation> closing = { Operation::ResetDevice, Operation::Close };
    EXPECT_EQ(bus.calls(), closing);
    EXPECT_FALSE(bus.isOpen("00123"));
}

TEST_F(DeviceLinkTest, EachOpeningStepThatFailsEndsTheOpeningAndClosesOnlyAnOpenedAdapter)
{
    // Fails each step once in turn. A failed Open records nothing else, while a failure after it
    // is followed by ResetDevice and Close, and the adapter is never left open.
    for (std::size_t failing = 0; failing < OpeningSteps.size(); ++failing) {
        SCOPED_TRACE(::testing::Message() << OpeningSteps[failing]);
        bus.clearCalls();
        bus.fail(OpeningSteps[failing], 1);

        EXPECT_FALSE(link.OpenDeviceLink());

        std::vector<Operation> expected(OpeningSteps.begin(), OpeningSteps.begin() + failing + 1);
        if (failing > 0) {
            expected.push_back(Operation::ResetDevice);
            expected.push_back(Operation::Close);
        }
        EXPECT_EQ(bus.calls(), expected);
        EXPECT_FALSE(bus.isOpen("00123"));
    }
}

TEST_F(DeviceLinkTest, WithoutAdapterOnlyTheOpenIsTried)
{
    bus.unplug("00123");
    EXPECT_FALSE(link.OpenDeviceLink());
    // With no adapter plugged, Open fails and no reset or close follows.
    EXPECT_EQ(bus.calls(), std::vector<Operation> { Operation::Open });
}

TEST_F(DeviceLinkTest, OpensTheAcceptedAdapterAndIndexZeroOnlyWhenNoneIsAccepted)
{
    ScriptedNorvexDevice first;
    bus.unplug("00123");
    bus.plug("Norvex", "00007", &first);
    bus.plug("Norvex", "00123", &device);

    // With an accepted serial number, the link opens by serial number, so the exchange goes to
    // device 00123 and not to 00007.
    link.setAcceptedSerialNumber("00123");
    ASSERT_TRUE(link.OpenDeviceLink());
    EXPECT_EQ(testing_support::firstOf(bus.calls()), Operation::OpenBySerialNumber);
    EXPECT_TRUE(bus.isOpen("00123"));
    EXPECT_FALSE(bus.isOpen("00007"));
    link.FormatCommand("FL_GET_RATE$");
    char rate[4];
    EXPECT_TRUE(link.ExchangeCommand(rate, 4, acceptComplete()));
    EXPECT_EQ(device.received().size(), 1u);
    EXPECT_TRUE(first.received().empty());
    link.CloseDeviceLink();

    // If the accepted adapter is missing, the link does not fall back to another one.
    bus.unplug("00123");
    bus.clearCalls();
    EXPECT_FALSE(link.OpenDeviceLink());
    EXPECT_EQ(bus.calls(), std::vector<Operation> { Operation::OpenBySerialNumber });
    EXPECT_FALSE(bus.isOpen("00007"));

    // An empty serial number opens through Open instead, which reaches 00007, the adapter plugged
    // first.
    link.setAcceptedSerialNumber("");
    bus.clearCalls();
    ASSERT_TRUE(link.OpenDeviceLink());
    EXPECT_EQ(testing_support::firstOf(bus.calls()), Operation::Open);
    EXPECT_TRUE(bus.isOpen("00007"));
}

TEST_F(DeviceLinkTest, ASecondOpenWhileTheLinkIsHeldFailsAndKeepsTheHandle)
{
    openLink();
    const d2xx::Handle held = link.linkHandle();
    // A second open while a handle is held fails without replacing that handle, and the link stays
    // usable.
    EXPECT_FALSE(link.OpenDeviceLink());
    EXPECT_EQ(link.linkHandle(), held);
    link.FormatCommand("FL_GET_RATE$");
    char rate[4];
    EXPECT_TRUE(link.ExchangeCommand(rate, 4, acceptComplete()));
}

// Each attempt reads for up to the 500 ms time-out, each failed attempt advances the clock by 600
// ms, and at most ten attempts are made. "late once" gives 600 for the failed first attempt and 0
// for the second. "silent nine times" gives 9 × 600 = 5400 before the tenth attempt succeeds at
// once. "silent" spends all ten attempts, 6000.
TEST_F(DeviceLinkTest, AFixedSizeAnswerIsAcceptedAsSoonAsAllItsBytesHaveArrived)
{
    const struct {
        const char* name;
        std::function<void(ScriptedNorvexDevice&)> script;
        bool accepted;
        std::size_t attempts;
        std::uint64_t elapsedMs;
    } cases[] = {
        { "at once", [](auto&) {}, true, 1, 0 },
        { "in pieces within the time-out", [](auto& d) { d.on("FL_GET_RATE$").inPieces(4, 150); },
            true, 1, 450 },
        { "late within the time-out", [](auto& d) { d.on("FL_GET_RATE$").late(499); }, true, 1,
            499 },
        { "late once", [](auto& d) { d.on("FL_GET_RATE$").times(1).late(700); }, true, 2, 600 },
        { "part of it once", [](auto& d) { d.on("FL_GET_RATE$").times(1).fewerBytes(3); }, true, 2,
            600 },
        { "silent nine times", [](auto& d) { d.on("FL_GET_RATE$").times(9).silent(); }, true, 10,
            5400 },
        { "silent", [](auto& d) { d.on("FL_GET_RATE$").silent(); }, false, 10, 6000 },
        { "always part of it", [](auto& d) { d.on("FL_GET_RATE$").fewerBytes(2); }, false, 10,
            6000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttachedNorvexDevice rig;
        // The device answers FL_GET_RATE$ with the rate's four bytes, low byte first, as the check
        // below expects.
        rig.device.settings.rate = 0x1234;
        c.script(rig.device);
        DeviceLink caseLink(rig.bus, rig.clock);
        ASSERT_TRUE(caseLink.OpenDeviceLink());

        caseLink.FormatCommand("FL_GET_RATE$");
        char rate[4] = {};
        EXPECT_EQ(caseLink.ExchangeCommand(rate, 4, acceptComplete()), c.accepted);
        EXPECT_EQ(rig.device.received().size(), c.attempts);
        EXPECT_EQ(rig.clock.nowMs(), c.elapsedMs);
        if (c.accepted) {
            EXPECT_EQ(caseLink.bytesDone(), 4u);
            EXPECT_EQ(std::string(rate, 4), std::string("\x34\x12\0\0", 4));
        }
    }
}

TEST_F(DeviceLinkTest, TheNextAttemptPurgesTheRemainsOfAPartialAnswer)
{
    device.settings.rate = 0x0201;
    // "\x01\x02" at once, "\0\0" only after the read has given up.
    device.on("FL_GET_RATE$").times(1).inPieces(2, 600);
    openLink();

    link.FormatCommand("FL_GET_RATE$");
    char rate[4] = {};
    // Each attempt is Purge, Write and Read, so the late "\0\0" of the first answer is dropped
    // before the second attempt reads a full answer.
    ASSERT_TRUE(link.ExchangeCommand(rate, 4, acceptComplete()));
    EXPECT_EQ(attemptsOf("FL_GET_RATE$"), 2u);
    EXPECT_EQ(std::string(rate, 4), std::string("\x01\x02\0\0", 4));
    const std::vector<Operation> attempts = { Operation::Purge, Operation::Write, Operation::Read,
        Operation::Purge, Operation::Write, Operation::Read };
    EXPECT_EQ(bus.calls(), attempts);
}

// acceptTextForm and acceptPrefix accept fewer bytes than asked for, but only after the read has
// waited out its 500 ms time-out. So each command here costs exactly one time-out and one attempt.
TEST_F(DeviceLinkTest, TheTextTestsAcceptAShortAnswerAtTheFirstAttemptAfterTheTimeOut)
{
    device.settings.dhcp = "0";
    device.settings.serverIp = "192.168.0.10";
    openLink();

    std::array<char, TextAnswerSize> area;
    link.FormatCommand("GDHCP$");
    // "DHCP=0;" is 7 of the 8 bytes asked for.
    ASSERT_TRUE(link.ExchangeCommand(area, 8, acceptTextForm("DHCP=%d;"), AnswerArea::Clear));
    EXPECT_EQ(link.bytesDone(), 7u);
    EXPECT_EQ(answerText(area), "DHCP=0;");
    EXPECT_EQ(clock.nowMs(), 500u);

    link.FormatCommand("GSERIP$");
    ASSERT_TRUE(link.ExchangeCommand(area, 23, acceptPrefix("SERIP="), AnswerArea::Clear));
    EXPECT_EQ(link.bytesDone(), 19u);
    EXPECT_EQ(answerText(area), "SERIP=192.168.0.10;");
    EXPECT_EQ(clock.nowMs(), 1000u);
    EXPECT_EQ(device.received().size(), 2u);
}

TEST_F(DeviceLinkTest, TheAnswerAreaIsClearedBeforeEveryAttemptWhenAsked)
{
    device.settings.serverIp = "1.2.3.4";
    // The first answer has the wrong prefix, so a second attempt is made.
    device.on("GSERIP$").times(1).answer("DEVIP=255.255.255.255;");
    openLink();

    std::array<char, TextAnswerSize> area;
    area.fill('x');
    link.FormatCommand("GSERIP$");
    ASSERT_TRUE(link.ExchangeCommand(area, 23, acceptPrefix("SERIP="), AnswerArea::Clear));
    EXPECT_EQ(attemptsOf("GSERIP$"), 2u);
    EXPECT_EQ(answerText(area), "SERIP=1.2.3.4;");
    EXPECT_TRUE(std::all_of(area.begin() + 14, area.end(), [](char c) { return c == '\0'; }));

    area.fill('x');
    link.FormatCommand("GSERIP$");
    ASSERT_TRUE(link.ExchangeCommand(area, 23, acceptPrefix("SERIP="), AnswerArea::Keep));
    // Keep leaves the bytes beyond the answer as they were.
    EXPECT_EQ(std::string(area.data(), 16), "SERIP=1.2.3.4;xx");
}

TEST_F(DeviceLinkTest, OnlyTheBytesReadDecideNotTheStatusesOfPurgeWriteAndRead)
{
    openLink();
    // A Purge that fails on every call does not stop the first attempt from being accepted.
    bus.fail(Operation::Purge);
    link.FormatCommand("FL_GET_RATE$");
    char rate[4];
    EXPECT_TRUE(link.ExchangeCommand(rate, 4, acceptComplete()));
    EXPECT_EQ(attemptsOf("FL_GET_RATE$"), 1u);
    bus.stopFailing(Operation::Purge);

    // A read that fails counts as no bytes, even when the answer has arrived.
    bus.fail(Operation::Read, 1);
    // The read fails once, so the first attempt counts as no bytes even though the answer came. A
    // second attempt follows, so two more commands are received.
    EXPECT_TRUE(link.ExchangeCommand(rate, 4, acceptComplete()));
    EXPECT_EQ(attemptsOf("FL_GET_RATE$"), 3u);

    bus.fail(Operation::Write, 2);
    // Two attempts whose write fails send nothing to the device; only the third attempt reaches
    // it.
    EXPECT_TRUE(link.ExchangeCommand(rate, 4, acceptComplete()));
    EXPECT_EQ(attemptsOf("FL_GET_RATE$"), 4u);
}

TEST_F(DeviceLinkTest, AReadNeverAsksForMoreThanTheAreaHolds)
{
    openLink();
    link.FormatCommand("GSM_GET_CPOINT1$");
    std::array<char, 8> area;
    // Asked for 32 bytes with an 8-byte area, the read stops at 8, so the complete-answer acceptor
    // for 32 bytes rejects it.
    EXPECT_FALSE(link.ExchangeCommand(area, 32, acceptComplete()));
    EXPECT_EQ(link.bytesDone(), 8u);
}

TEST_F(DeviceLinkTest, SendsExactlyTheCommandBytesIncludingRecordBytes)
{
    openLink();
    const std::string record("\x7F$\0\x05\0", 5);
    link.FormatCommand("GSM_SET_SMS,%d,", 1);
    // Record bytes, including NUL and '$', are appended by length, so the device receives them
    // unchanged.
    link.AppendCommandBytes(record);
    link.AppendCommandBytes(std::string(16, '\0'));
    link.AppendCommandBytes("$");
    char answer[6];
    ASSERT_TRUE(link.ExchangeCommand(answer, 6, acceptComplete()));
    EXPECT_EQ(testing_support::lastOf(device.received()),
        "GSM_SET_SMS,1," + record + std::string(16, '\0') + "$");
    EXPECT_EQ(std::string(answer, 6), "SET_OK");
}

TEST_F(DeviceLinkTest, FormattingFillsAtMost255BytesAndKeepsByte256Zero)
{
    // The buffer has 256 bytes. A 256-character text is cut to 255 and reported as not fitting,
    // while 255 fits exactly.
    const struct {
        std::size_t textLength;
        std::int32_t length;
        bool fits;
    } cases[] = { { 0, 0, true }, { 254, 254, true }, { 255, 255, true }, { 256, 255, false },
        { 1000, 255, false } };
    for (const auto& c : cases) {
        const std::string text(c.textLength, 'A');
        EXPECT_EQ(link.FormatCommand("%s", text.c_str()), c.fits) << c.textLength;
        const CommandText& buffer = link.commandBuffer();
        EXPECT_EQ(buffer.length, c.length) << c.textLength;
        EXPECT_EQ(buffer.text(), text.substr(0, c.length));
        EXPECT_TRUE(std::all_of(buffer.bytes.begin() + c.length, buffer.bytes.end(), [](char b) {
            return b == '\0';
        })) << c.textLength;
    }
    link.FormatCommand("FL_SET_RATE,%s,0$", "10");
    EXPECT_EQ(link.commandBuffer().text(), "FL_SET_RATE,10,0$");
}

TEST_F(DeviceLinkTest, AppendingStopsAt255BytesSoARecordLosesItsFinalDollar)
{
    const struct {
        std::size_t headLength;
        std::int32_t length;
        bool endsWithDollar;
    } cases[] = { { 200, 222, true }, { 233, 255, true }, { 234, 255, false }, { 250, 255, false },
        { 255, 255, false } };
    // Each case is a head, a 21-byte record and a '$': 233 + 21 + 1 = 255 fits. From 234 on, the
    // record fills byte 255 and the '$' is dropped.
    for (const auto& c : cases) {
        link.FormatCommand("%s", std::string(c.headLength, 'H').c_str());
        link.AppendCommandBytes(std::string(21, 'r'));
        link.AppendCommandBytes("$");
        const CommandText& buffer = link.commandBuffer();
        EXPECT_EQ(buffer.length, c.length) << c.headLength;
        EXPECT_EQ(buffer.text().ends_with('$'), c.endsWithDollar) << c.headLength;
        EXPECT_EQ(buffer.bytes[255], '\0') << c.headLength;
    }
}

} // namespace
