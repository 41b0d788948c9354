/*
 * Runs a real TListenProc on the fixture's context and drives it through DeviceUploader clients
 * over TCP. The tests check replies, the data and configuration day files, and the registry entry
 * states. Tables cut or glue block bytes across sends, paused 20 ms apart, to show that each block
 * is stored once and answered however it arrives, and how a lone byte after a block is read.
 * Further tests cover a port already in use, pause and resume, stop, and the silence timeout,
 * which runs on a counting virtual clock that starts near the 32-bit tick wrap.
 */
#include "collector/core/block_store.h"
#include "collector/core/listen_process.h"
#include "tests/collector/core/collector_fixture.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/device_uploader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

using namespace testing_support;

namespace collector_tests {
namespace {

    // The reply expected for each accepted data block.
    const std::string Data = brisco::DataReply;

    // Record bytes for device 123, from record first, count of them; each record is 12 bytes, so
    // R(0, 2) is 24.
    std::string R(std::uint32_t first, std::uint32_t count)
    {
        return records(123, first, count);
    }

    class Listener : public CollectorFixture {
    protected:
        void SetUp() override
        {
            registerDevices({ { 123, "Pass_123" }, { 124, "Pass_124" } });
            // Each test gets a running listener on a nonzero port, and both devices are
            // registered.
            listener = brisco::TListenProc::start(context);
            ASSERT_TRUE(listener);
            ASSERT_NE(listener->port(), 0);
        }

        std::unique_ptr<brisco::TListenProc> listener;
    };

    TEST_F(Listener, PortInUseLeavesNoListener)
    {
        // A second start on the port the first listener holds must fail and return no listener.
        context.port = listener->port();
        EXPECT_FALSE(brisco::TListenProc::start(context));
    }

    TEST_F(Listener, StoresBlocksAndBooksFinish)
    {
        DeviceUploader device(listener->port());
        ASSERT_TRUE(device.send(dataBlock(123, "Pass_123", R(0, 2))));
        EXPECT_EQ(device.receiveReply(), Data);
        ASSERT_TRUE(device.send(configurationBlock(123, "Pass_123", "conf")));
        EXPECT_EQ(device.receiveReply(), brisco::ConfigurationReply);
        EXPECT_EQ(entry(123).state, brisco::Receiving);
        ASSERT_TRUE(device.send("FINISH"));
        EXPECT_TRUE(eventually([&] { return entry(123).state == brisco::Finished; }));
        // 24 bytes of records plus the 4-byte "conf" configuration give 28.
        EXPECT_EQ(entry(123).receivedBytes, 28u);
        EXPECT_GT(entry(123).lastEventTime, 0);
        EXPECT_EQ(readFile(dayFile(123)), R(0, 2));
        // Configuration data goes to the day file with "log" as its kind, apart from the records.
        EXPECT_EQ(readFile(dayFile(123, "log")), "conf");
    }

    TEST_F(Listener, RefusedPacketClosesTheConnection)
    {
        DeviceUploader device(listener->port());
        // Device 456 is unknown, so the connection is closed with no reply and not even the data
        // folder is created.
        ASSERT_TRUE(device.send(dataBlock(456, "Pass_123", R(0, 1))));
        EXPECT_TRUE(device.closedWithoutReply());
        EXPECT_FALSE(std::filesystem::exists(dataFolder));
    }

    // replies is how many data replies to read, stored is the expected data day file, and state is
    // the entry state expected at the end.
    struct SpanCase {
        const char* name;
        std::vector<std::string> sends; // with a pause after each
        int replies;
        std::string stored;
        brisco::TDeviceState state;
    };

    void PrintTo(const SpanCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    const std::string Block = dataBlock(123, "Pass_123", R(0, 2));
    // 25,000 records of 12 bytes each.
    const std::string Large = dataBlock(123, "Pass_123", R(0, 25000)); // 300,000 bytes

    // However the system cuts or glues what a device sends, every block is stored once and
    // answered.
    const SpanCase SpanCases[] = {
        { "split inside the header", { Block.substr(0, 11), Block.substr(11) }, 1, R(0, 2),
            brisco::Receiving },
        { "split at the end of the header", { Block.substr(0, 26), Block.substr(26) }, 1, R(0, 2),
            brisco::Receiving },
        { "split inside a hex pair", { Block.substr(0, 33), Block.substr(33) }, 1, R(0, 2),
            brisco::Receiving },
        { "three parts", { Block.substr(0, 5), Block.substr(5, 30), Block.substr(35) }, 1, R(0, 2),
            brisco::Receiving },
        { "two blocks in one send", { Block + dataBlock(123, "Pass_123", R(2, 1)) }, 2, R(0, 3),
            brisco::Receiving },
        { "a block and FINISH in one send", { Block + "FINISH" }, 1, R(0, 2), brisco::Finished },
        { "a block of several hundred kilobytes", { Large }, 1, R(0, 25000), brisco::Receiving },
    };

    // Each part with a pause after it, so that each is a receive of its own.
    ::testing::AssertionResult sendApart(
        DeviceUploader& device, const std::vector<std::string>& parts)
    {
        // The pause lets each part arrive as a receive of its own rather than being merged by the
        // system.
        platform::SteadyClock pause;
        for (const std::string& part : parts) {
            if (!device.send(part))
                return ::testing::AssertionFailure() << "send failed";
            pause.sleepMs(20);
        }
        return ::testing::AssertionSuccess();
    }

    class SpanTable : public Listener, public ::testing::WithParamInterface<SpanCase> { };

    TEST_P(SpanTable, IsStoredOnceAndAnswered)
    {
        const SpanCase& c = GetParam();
        DeviceUploader device(listener->port());
        ASSERT_TRUE(sendApart(device, c.sends));
        for (int i = 0; i < c.replies; ++i)
            EXPECT_EQ(device.receiveReply(), Data);
        EXPECT_TRUE(eventually([&] { return entry(123).state == c.state; }));
        EXPECT_EQ(readFile(dayFile(123)), c.stored);
        // Received bytes count only stored record data, so they match the day file's length.
        EXPECT_EQ(entry(123).receivedBytes, c.stored.size());
        ASSERT_TRUE(device.send("FINISH"));
        // FINISH gets no reply, so a timed receive returns nothing.
        EXPECT_EQ(device.receiveReply(200), "") << "nothing more is answered";
    }

    INSTANTIATE_TEST_SUITE_P(Table, SpanTable, ::testing::ValuesIn(SpanCases));

    struct StreamCase {
        const char* name;
        std::vector<std::string> sends; // with a pause after each
        std::string replies;
        std::string stored; // the data DayFile
        std::string storedConfiguration; // the configuration DayFile
        brisco::TDeviceState state;
        // When true, the collector closes the connection on its own; otherwise the test ends
        // sending first.
        bool refused = false; // closed by the collector; else open until the device ends
    };

    void PrintTo(const StreamCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    // Next starts with "#" and Configuration with "@", which is why a lone byte of either,
    // followed by the rest of the block, is read as the start of that block.
    const std::string Next = dataBlock(123, "Pass_123", R(2, 1));
    const std::string Configuration = configurationBlock(123, "Pass_123", "conf");
    const std::string Nul(1, '\0');
    const std::string Conf = brisco::ConfigurationReply;

    // The byte after a block: its odd last byte, or the first of the next packet.
    const StreamCase StreamCases[] = {
        { "a lone # begins the rest of the next block", { Block, "#", Next.substr(1) }, Data + Data,
            R(0, 3), "", brisco::Receiving },
        { "a lone @ begins the rest of a configuration block",
            { Block, "@", Configuration.substr(1) }, Data + Conf, R(0, 2), "conf",
            brisco::Receiving },
        { "a lone F begins INISH", { Block, "F", "INISH" }, Data, R(0, 2), "", brisco::Finished },
        { "a lone NUL before a whole block is the odd byte", { Block, Nul, Next }, Data + Data,
            R(0, 3), "", brisco::Receiving },
        { "a lone # before a whole block is the odd byte", { Block, "#", Next }, Data + Data,
            R(0, 3), "", brisco::Receiving },
        { "block, odd NUL and block in one send", { Block + Nul + Next }, Data + Data, R(0, 3), "",
            brisco::Receiving },
        { "block, odd # and block in one send", { Block + "#" + Next }, Data + Data, R(0, 3), "",
            brisco::Receiving },
        { "a start that no number can follow is refused at once", { "##a" }, "", "", "",
            brisco::NotDetected, true },
    };

    class StreamTable : public Listener, public ::testing::WithParamInterface<StreamCase> { };

    TEST_P(StreamTable, StoresAndAnswers)
    {
        const StreamCase& c = GetParam();
        DeviceUploader device(listener->port());
        ASSERT_TRUE(sendApart(device, c.sends));
        std::string replies;
        // Reads one reply per ReplyLength bytes of the expected string, so Data + Data means two
        // receives.
        for (std::size_t i = 0; i < c.replies.size(); i += brisco::ReplyLength)
            replies += device.receiveReply();
        EXPECT_EQ(replies, c.replies);
        // The clock stands still: a close is never the silence rule.
        if (!c.refused)
            device.endSending();
        // Either way the connection must close with no extra reply.
        EXPECT_TRUE(device.closedWithoutReply());
        EXPECT_EQ(readFile(dayFile(123)), c.stored);
        EXPECT_EQ(readFile(dayFile(123, "log")), c.storedConfiguration);
        EXPECT_EQ(entry(123).state, c.state);
    }

    INSTANTIATE_TEST_SUITE_P(Table, StreamTable, ::testing::ValuesIn(StreamCases));

    TEST_F(Listener, PausedAcceptsNothingWhileAcceptedConnectionsGoOn)
    {
        DeviceUploader accepted(listener->port());
        ASSERT_TRUE(accepted.send(dataBlock(123, "Pass_123", R(0, 1))));
        ASSERT_EQ(accepted.receiveReply(), Data);

        listener->pause();
        // A paused listener does not accept, but the system still completes the TCP connection, so
        // the send succeeds.
        DeviceUploader waiting(listener->port()); // queued by the system, not accepted
        ASSERT_TRUE(waiting.connected());
        ASSERT_TRUE(waiting.send(dataBlock(124, "Pass_124", records(124, 0, 1))));
        ASSERT_TRUE(accepted.send(dataBlock(123, "Pass_123", R(1, 1))));
        EXPECT_EQ(accepted.receiveReply(), Data);
        // The queued block is neither answered nor stored while paused, and device 124 gets no
        // folder.
        EXPECT_EQ(waiting.receiveReply(300), "");
        EXPECT_FALSE(std::filesystem::exists(deviceFolder(124)));

        listener->resume();
        // After resume the queued connection is accepted and its waiting block is answered.
        EXPECT_EQ(waiting.receiveReply(), Data);
        EXPECT_EQ(readFile(dayFile(123)), R(0, 2));
    }

    TEST_F(Listener, StopEndsEveryConnection)
    {
        DeviceUploader idle(listener->port());
        DeviceUploader busy(listener->port());
        ASSERT_TRUE(busy.send(dataBlock(123, "Pass_123", R(0, 1))));
        ASSERT_EQ(busy.receiveReply(), Data);
        // Stop closes the idle connection and the busy one alike.
        listener->stop();
        EXPECT_TRUE(idle.closedWithoutReply());
        EXPECT_TRUE(busy.closedWithoutReply());
        // A stop does not book LinkLost or any other state.
        EXPECT_EQ(entry(123).state, brisco::Receiving) << "a stop changes no state";
        // After stop nothing listens on the port, so a new connection fails.
        EXPECT_FALSE(DeviceUploader(listener->port()).connected());
    }

    // Counts each thread's tick reads, so the test knows when every connection has started and
    // then checked the silence rule again.
    class CountingClock final : public platform::Clock {
    public:
        // Counts reads per calling thread under the mutex, because every connection thread reads
        // the clock concurrently.
        std::uint64_t nowMs() override
        {
            std::lock_guard lock(mutex_);
            ++reads_[std::this_thread::get_id()];
            return time.nowMs();
        }
        void sleepMs(std::uint32_t ms) override { time.sleepMs(ms); }

        // Returns a copy taken under the lock, so the caller can compare snapshots while threads
        // go on reading.
        std::map<std::thread::id, std::uint64_t> reads()
        {
            std::lock_guard lock(mutex_);
            return reads_;
        }

        // The virtual time that the test moves with advanceTo; sleeps pass through to it.
        platform::VirtualClock time;

    private:
        std::mutex mutex_;
        std::map<std::thread::id, std::uint64_t> reads_;
    };

    using Silence = CollectorFixture;

    TEST_F(Silence, OfMoreThan30SecondsEndsTheConnection)
    {
        registerDevices({ { 123, "Pass_123" }, { 124, "Pass_124" } });
        CountingClock clock;
        // Start near the wrap of the 32-bit tick count.
        const std::uint64_t start = 0xFFFFFFFFull - 5000;
        // From here, 30,000 ms later lies beyond 0xFFFFFFFF, so the 30-second comparison has to
        // hold across the wrap.
        clock.time.advanceTo(start);
        const auto listener
            = brisco::TListenProc::start({ registry, dataFolder, window, clock, 0 });
        ASSERT_TRUE(listener);

        DeviceUploader receiving(listener->port());
        ASSERT_TRUE(receiving.send(dataBlock(123, "Pass_123", R(0, 1))));
        ASSERT_EQ(receiving.receiveReply(), Data);
        DeviceUploader finished(listener->port());
        ASSERT_TRUE(finished.send(dataBlock(124, "Pass_124", records(124, 0, 1))));
        ASSERT_EQ(finished.receiveReply(), Data);
        ASSERT_TRUE(finished.send("FINISH"));
        ASSERT_TRUE(eventually([&] { return entry(124).state == brisco::Finished; }));
        DeviceUploader silent(listener->port());
        // Three reading threads mean all three connections have started checking the clock.
        ASSERT_TRUE(eventually([&] { return clock.reads().size() == 3; }));

        // Exactly 30 seconds of silence is not more than 30, so nothing may close yet.
        clock.time.advanceTo(start + 30000);
        // Every connection checks the rule once a second.
        const auto before = clock.reads();
        // Two more reads from each thread ensure that at least one full check ran after the clock
        // moved, not just one that began before it.
        ASSERT_TRUE(eventually([&] {
            const auto now = clock.reads();
            return std::all_of(before.begin(), before.end(),
                [&](const auto& thread) { return now.at(thread.first) >= thread.second + 2; });
        }));
        for (DeviceUploader* device : { &receiving, &finished, &silent })
            EXPECT_EQ(device->receiveReply(0), "") << "still open, nothing sent";
        EXPECT_EQ(entry(123).state, brisco::Receiving);
        EXPECT_EQ(entry(124).state, brisco::Finished);

        // One millisecond more is past the limit, so each connection closes.
        clock.time.advanceTo(start + 30001);
        for (DeviceUploader* device : { &receiving, &finished, &silent })
            EXPECT_TRUE(device->closedWithoutReply());
        EXPECT_EQ(entry(123).state, brisco::LinkLost);
        // Silence books LinkLost even for a device that had already sent FINISH.
        EXPECT_EQ(entry(124).state, brisco::LinkLost) << "also after FINISH";
        // The one 12-byte record stays counted; closing adds nothing.
        EXPECT_EQ(entry(123).receivedBytes, 12u);
    }

} // namespace
} // namespace collector_tests
