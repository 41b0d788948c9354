/*
 * Tests SimulatedBus, which serves the d2xx calls from adapters the test plugs in and measures
 * every wait on a VirtualClock. A SimulatedDevice hears each write together with the current time
 * and returns Arrivals, chunks of bytes each due at a given time, which the bus queues for later
 * reads. The tests cover listing and opening in plug order, one open per adapter, recorded line
 * settings, read timing against the read time-out, purge, failures set with fail, the call log and
 * unplugging.
 */
#include "platform/d2xx_simulated.h"

#include <gtest/gtest.h>

#include <functional>

using namespace d2xx;

namespace {

// Answers every write with the arrivals that the test gives, relative to the moment of the write.
class EchoingDevice final : public SimulatedDevice {
public:
    // answer holds arrival times relative to the write; heard records each write with the clock
    // time at which it came.
    std::vector<Arrival> answer;
    std::vector<std::pair<std::string, std::uint64_t>> heard;

    std::vector<Arrival> receive(std::string_view bytes, std::uint64_t nowMs) override
    {
        heard.emplace_back(std::string(bytes), nowMs);
        std::vector<Arrival> due;
        // Each arrival is shifted by the write's moment: { 100, "AB" } after a write at 1000 ms is
        // due at 1100 ms.
        for (const Arrival& arrival : answer)
            due.push_back({ nowMs + arrival.atMs, arrival.bytes });
        return due;
    }
};

class SimulatedBusTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    SimulatedBus bus { clock };
    EchoingDevice device;

    // Opens the first plugged adapter and sets the read time-out (500 ms unless given) and a 500
    // ms write time-out, so an adapter must be plugged in first.
    Handle openConfigured(std::uint32_t readTimeoutMs = 500)
    {
        Handle handle = 0;
        EXPECT_EQ(bus.open(0, handle), Ok);
        EXPECT_EQ(bus.setTimeouts(handle, readTimeoutMs, 500), Ok);
        return handle;
    }

    // received starts at 99 and the buffer is cut to it, so the string holds exactly as many bytes
    // as the read reported.
    std::string read(Handle handle, std::uint32_t count)
    {
        std::string buffer(count, '\0');
        std::uint32_t received = 99;
        EXPECT_EQ(bus.read(handle, buffer.data(), count, received), Ok);
        buffer.resize(received);
        return buffer;
    }

    void write(Handle handle, const std::string& bytes)
    {
        std::uint32_t written = 0;
        EXPECT_EQ(bus.write(handle, bytes.data(), bytes.size(), written), Ok);
        EXPECT_EQ(written, bytes.size());
    }
};

TEST_F(SimulatedBusTest, ListsAndOpensAdaptersInPlugOrder)
{
    EchoingDevice second;
    bus.plug("Norvex", "00007", &device);
    // Plugged with no device, this adapter is still listed in its place.
    bus.plug("FT232R USB UART", "A5XK3RJT");
    bus.plug("DUSKMARE", "00123", &second);

    std::uint32_t count = 0;
    ASSERT_EQ(bus.listCount(count), Ok);
    ASSERT_EQ(count, 3u);
    const char* descriptions[] = { "Norvex", "FT232R USB UART", "DUSKMARE" };
    const char* serials[] = { "00007", "A5XK3RJT", "00123" };
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string description, serial;
        EXPECT_EQ(bus.listDescription(i, description), Ok);
        EXPECT_EQ(bus.listSerialNumber(i, serial), Ok);
        EXPECT_EQ(description, descriptions[i]);
        EXPECT_EQ(serial, serials[i]);
    }
    std::string text;
    EXPECT_NE(bus.listDescription(3, text), Ok);
    EXPECT_NE(bus.listSerialNumber(3, text), Ok);

    Handle byIndex = 0, bySerial = 0;
    ASSERT_EQ(bus.open(2, byIndex), Ok);
    EXPECT_TRUE(bus.isOpen("00123"));
    ASSERT_EQ(bus.openBySerialNumber("00007", bySerial), Ok);
    EXPECT_TRUE(bus.isOpen("00007"));
    // The two handles must differ, and each write must reach only the device behind its own
    // handle.
    EXPECT_NE(byIndex, bySerial);
    write(byIndex, "A$");
    write(bySerial, "B$");
    EXPECT_EQ(second.heard.at(0).first, "A$");
    EXPECT_EQ(device.heard.at(0).first, "B$");

    Handle missing = 0;
    EXPECT_EQ(bus.open(3, missing), DeviceNotFound);
    EXPECT_EQ(bus.openBySerialNumber("99999", missing), DeviceNotFound);

    // Unplugging removes the adapter and moves later ones up, so index 0 now lists the second
    // adapter plugged.
    bus.unplug("00007");
    ASSERT_EQ(bus.listCount(count), Ok);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(bus.listSerialNumber(0, text), Ok);
    EXPECT_EQ(text, "A5XK3RJT");
}

TEST_F(SimulatedBusTest, AnOpenAdapterCannotBeOpenedAgainUntilClosed)
{
    bus.plug("Norvex", "00007", &device);
    Handle first = 0, second = 0;
    ASSERT_EQ(bus.open(0, first), Ok);
    // A second open of an adapter already open fails with DeviceNotOpened and leaves the handle at
    // 0.
    EXPECT_EQ(bus.openBySerialNumber("00007", second), DeviceNotOpened);
    EXPECT_EQ(second, 0u);
    ASSERT_EQ(bus.close(first), Ok);
    EXPECT_FALSE(bus.isOpen("00007"));
    EXPECT_EQ(bus.open(0, second), Ok);
    // After close, the old handle stays invalid even though the same adapter is open again under a
    // new one.
    EXPECT_EQ(bus.setDivisor(first, 3), InvalidHandle);
}

TEST_F(SimulatedBusTest, RecordsTheLineSettings)
{
    bus.plug("Norvex", "00007", &device);
    Handle handle = 0;
    ASSERT_EQ(bus.open(0, handle), Ok);
    EXPECT_EQ(bus.setDivisor(handle, 3), Ok);
    EXPECT_EQ(bus.setTimeouts(handle, 500, 400), Ok);
    EXPECT_EQ(bus.setDataCharacteristics(handle, Bits8, StopBits1, ParityNone), Ok);
    EXPECT_EQ(bus.setFlowControl(handle, FlowNone, 0x11, 0x13), Ok);
    EXPECT_EQ(bus.setLatencyTimer(handle, 1), Ok);
    // lineSettings reads back by serial number each value that was set through the handle.
    const LineSettings settings = bus.lineSettings("00007");
    EXPECT_EQ(settings.divisor, 3);
    EXPECT_EQ(settings.readTimeoutMs, 500u);
    EXPECT_EQ(settings.writeTimeoutMs, 400u);
    EXPECT_EQ(settings.wordLength, Bits8);
    EXPECT_EQ(settings.stopBits, StopBits1);
    EXPECT_EQ(settings.parity, ParityNone);
    EXPECT_EQ(settings.flow, FlowNone);
    EXPECT_EQ(settings.xon, 0x11);
    EXPECT_EQ(settings.xoff, 0x13);
    EXPECT_EQ(settings.latencyMs, 1);
}

TEST_F(SimulatedBusTest, ReadReturnsWhenTheBytesHaveArrivedOrTheTimeOutHasPassed)
{
    const struct {
        const char* name;
        std::vector<Arrival> answer;
        std::uint32_t count;
        std::string expected;
        std::uint64_t elapsedMs;
    } cases[] = {
        { "at once", { { 0, "ABCD" } }, 4, "ABCD", 0 },
        { "in pieces", { { 100, "AB" }, { 300, "C" }, { 450, "D" } }, 4, "ABCD", 450 },
        { "last byte at the time-out", { { 0, "ABC" }, { 500, "D" } }, 4, "ABCD", 500 },
        { "part of it", { { 0, "AB" } }, 4, "AB", 500 },
        { "part in time, rest late", { { 200, "AB" }, { 501, "CD" } }, 4, "AB", 500 },
        { "all late", { { 600, "ABCD" } }, 4, "", 500 },
        { "nothing", {}, 4, "", 500 },
        { "more than asked", { { 0, "ABCDEF" } }, 4, "ABCD", 0 },
        { "out of order", { { 300, "CD" }, { 100, "AB" } }, 4, "ABCD", 300 },
    };
    // Each case has its own clock, bus and device and writes at 1000 ms, so elapsed time counts
    // from the write. A read ends once count bytes have come, or at the 500 ms time-out with what
    // came in time: arrivals at 100, 300 and 450 give "ABCD" after 450 ms; "CD" due at 501 misses,
    // so only "AB" is read at 500; out-of-order arrivals are still read by due time, complete at
    // 300.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::VirtualClock caseClock;
        SimulatedBus caseBus(caseClock);
        EchoingDevice caseDevice;
        caseDevice.answer = c.answer;
        caseBus.plug("Norvex", "00007", &caseDevice);
        caseClock.advanceTo(1000);
        Handle handle = 0;
        ASSERT_EQ(caseBus.open(0, handle), Ok);
        ASSERT_EQ(caseBus.setTimeouts(handle, 500, 500), Ok);
        std::uint32_t written = 0;
        ASSERT_EQ(caseBus.write(handle, "X$", 2, written), Ok);

        std::string buffer(c.count, '\0');
        std::uint32_t received = 0;
        EXPECT_EQ(caseBus.read(handle, buffer.data(), c.count, received), Ok);
        buffer.resize(received);
        EXPECT_EQ(buffer, c.expected);
        EXPECT_EQ(caseClock.nowMs() - 1000, c.elapsedMs);
    }
}

// The first read ends at its 500 ms time-out with "AB"; "CD" due at 800 stays queued, and the
// second read gets it but still wants two bytes more, so it too runs to its time-out, at 1000.
TEST_F(SimulatedBusTest, BytesDueLaterStayQueuedForTheNextRead)
{
    device.answer = { { 0, "AB" }, { 800, "CD" } };
    bus.plug("Norvex", "00007", &device);
    const Handle handle = openConfigured();
    write(handle, "X$");
    EXPECT_EQ(read(handle, 4), "AB");
    EXPECT_EQ(clock.nowMs(), 500u);
    EXPECT_EQ(read(handle, 4), "CD");
    EXPECT_EQ(clock.nowMs(), 1000u);
}

TEST_F(SimulatedBusTest, PurgeDiscardsOnlyTheBytesThatHaveArrived)
{
    device.answer = { { 0, "AB" }, { 300, "CD" } };
    bus.plug("Norvex", "00007", &device);
    const Handle handle = openConfigured();
    write(handle, "X$");
    // Only bytes already due are pending: "AB" at 0, not "CD" at 300. PurgeRx drops them, yet "CD"
    // still arrives later.
    EXPECT_EQ(bus.pendingBytes("00007"), 2u);
    ASSERT_EQ(bus.purge(handle, PurgeRx | PurgeTx), Ok);
    EXPECT_EQ(bus.pendingBytes("00007"), 0u);
    EXPECT_EQ(read(handle, 4), "CD");

    // Written at 1000 and read after 300 ms more, both chunks have arrived; PurgeTx alone leaves
    // the four bytes, PurgeRx removes them, and the read then times out empty.
    clock.sleepMs(1000);
    write(handle, "X$");
    clock.sleepMs(300);
    ASSERT_EQ(bus.purge(handle, PurgeTx), Ok);
    EXPECT_EQ(bus.pendingBytes("00007"), 4u);
    ASSERT_EQ(bus.purge(handle, PurgeRx), Ok);
    EXPECT_EQ(read(handle, 4), "");
}

TEST_F(SimulatedBusTest, TheDeviceHearsEachWriteAtItsMoment)
{
    bus.plug("Norvex", "00007", &device);
    const Handle handle = openConfigured();
    clock.advanceTo(250);
    // The length keeps the embedded zero, so the device must hear all three bytes.
    write(handle, std::string("A\0$", 3));
    ASSERT_EQ(device.heard.size(), 1u);
    EXPECT_EQ(device.heard[0].first, std::string("A\0$", 3));
    EXPECT_EQ(device.heard[0].second, 250u);
}

TEST_F(SimulatedBusTest, AReadWithoutTimeOutTakesWhatHasArrivedAtOnce)
{
    device.answer = { { 0, "AB" }, { 700, "CD" } };
    bus.plug("Norvex", "00007", &device);
    // With a read time-out of 0, the read takes what has arrived and returns without moving the
    // clock.
    const Handle handle = openConfigured(0);
    write(handle, "X$");
    EXPECT_EQ(read(handle, 4), "AB");
    EXPECT_EQ(clock.nowMs(), 0u);
}

TEST_F(SimulatedBusTest, ToldFailuresHappenAsOftenAsToldAndChangeNothing)
{
    bus.plug("Norvex", "00007", &device);
    Handle handle = 0;

    // fail makes the next given number of calls to an operation fail with the given status, then
    // calls succeed again; with no number it keeps failing until stopFailing, with no status it
    // gives IoError, and a number of 0 ends an Always failure.
    bus.fail(Operation::Open, 2, DeviceNotFound);
    EXPECT_EQ(bus.open(0, handle), DeviceNotFound);
    EXPECT_FALSE(bus.isOpen("00007"));
    EXPECT_EQ(bus.open(0, handle), DeviceNotFound);
    ASSERT_EQ(bus.open(0, handle), Ok);

    bus.fail(Operation::SetTimeouts);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bus.setTimeouts(handle, 500, 500), IoError);
    // The failed calls changed nothing, so the read time-out is still 0.
    EXPECT_EQ(bus.lineSettings("00007").readTimeoutMs, 0u);
    bus.stopFailing(Operation::SetTimeouts);
    EXPECT_EQ(bus.setTimeouts(handle, 500, 500), Ok);

    device.answer = { { 0, "AB" } };
    bus.fail(Operation::Write, 1);
    std::uint32_t written = 7;
    EXPECT_EQ(bus.write(handle, "X$", 2, written), IoError);
    EXPECT_EQ(written, 0u);
    // A failed write reports 0 written and the device hears nothing, so no answer is queued until
    // the next write.
    EXPECT_TRUE(device.heard.empty());

    write(handle, "X$");
    bus.fail(Operation::Read, 1, OtherError);
    char buffer[2];
    std::uint32_t received = 7;
    EXPECT_EQ(bus.read(handle, buffer, 2, received), OtherError);
    EXPECT_EQ(received, 0u);
    // The failed read took nothing, so "AB" is still waiting for the next one.
    EXPECT_EQ(read(handle, 2), "AB");

    bus.fail(Operation::Close, 1);
    EXPECT_EQ(bus.close(handle), IoError);
    // A failed close leaves the adapter open.
    EXPECT_TRUE(bus.isOpen("00007"));

    std::uint32_t count = 0;
    bus.fail(Operation::ListCount, SimulatedBus::Always, OtherError);
    EXPECT_EQ(bus.listCount(count), OtherError);
    bus.fail(Operation::ListCount, 0);
    EXPECT_EQ(bus.listCount(count), Ok);
}

TEST_F(SimulatedBusTest, LogsEveryCallIncludingFailedOnes)
{
    bus.plug("Norvex", "00007", &device);
    bus.fail(Operation::SetDivisor, 1);
    Handle handle = 0;
    std::uint32_t count = 0;
    bus.listCount(count);
    bus.open(0, handle);
    bus.setDivisor(handle, 3);
    bus.resetDevice(handle);
    bus.close(handle);
    const std::vector<Operation> expected = { Operation::ListCount, Operation::Open,
        Operation::SetDivisor, Operation::ResetDevice, Operation::Close };
    // Each call is logged in order, the failed SetDivisor included.
    EXPECT_EQ(bus.calls(), expected);
    bus.clearCalls();
    EXPECT_TRUE(bus.calls().empty());
}

TEST_F(SimulatedBusTest, AnUnpluggedAdapterFailsItsOpenHandleButCanBeClosed)
{
    device.answer = { { 0, "AB" } };
    bus.plug("Norvex", "00007", &device);
    const Handle handle = openConfigured();
    // After unplug, I/O on the open handle gives IoError while close succeeds, and the adapter can
    // be opened again once plugged back.
    bus.unplug("00007");
    std::uint32_t written = 0, received = 0;
    char buffer[2];
    EXPECT_EQ(bus.write(handle, "X$", 2, written), IoError);
    EXPECT_EQ(bus.read(handle, buffer, 2, received), IoError);
    EXPECT_EQ(bus.purge(handle, PurgeRx), IoError);
    EXPECT_EQ(bus.close(handle), Ok);

    bus.plug("Norvex", "00007", &device);
    Handle again = 0;
    EXPECT_EQ(bus.openBySerialNumber("00007", again), Ok);
}

} // namespace
