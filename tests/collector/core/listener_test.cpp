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

    const std::string Data = brisco::DataReply;

    std::string R(std::uint32_t first, std::uint32_t count)
    {
        return records(123, first, count);
    }

    class Listener : public CollectorFixture {
    protected:
        void SetUp() override
        {
            registerDevices({ { 123, "Pass_123" }, { 124, "Pass_124" } });
            listener = brisco::TListenProc::start(context);
            ASSERT_TRUE(listener);
            ASSERT_NE(listener->port(), 0);
        }

        std::unique_ptr<brisco::TListenProc> listener;
    };

    TEST_F(Listener, PortInUseLeavesNoListener)
    {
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
        EXPECT_EQ(entry(123).receivedBytes, 28u);
        EXPECT_GT(entry(123).lastEventTime, 0);
        EXPECT_EQ(readFile(dayFile(123)), R(0, 2));
        EXPECT_EQ(readFile(dayFile(123, "log")), "conf");
    }

    TEST_F(Listener, RefusedPacketClosesTheConnection)
    {
        DeviceUploader device(listener->port());
        ASSERT_TRUE(device.send(dataBlock(456, "Pass_123", R(0, 1))));
        EXPECT_TRUE(device.closedWithoutReply());
        EXPECT_FALSE(std::filesystem::exists(dataFolder));
    }

    TEST_F(Listener, BlockSplitOverTwoReceivesIsLost)
    {
        const std::string block = dataBlock(123, "Pass_123", R(0, 4));
        DeviceUploader device(listener->port());
        ASSERT_TRUE(device.send(block.substr(0, 60)));
        // The first part reached the password check, so it was received on its own.
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(passwordFile(123)); }));
        ASSERT_TRUE(device.send(block.substr(60)));
        EXPECT_TRUE(device.closedWithoutReply());
        EXPECT_FALSE(std::filesystem::exists(dayFile(123)));
        EXPECT_EQ(entry(123).state, brisco::NotDetected);
    }

    TEST_F(Listener, PausedAcceptsNothingWhileAcceptedConnectionsGoOn)
    {
        DeviceUploader accepted(listener->port());
        ASSERT_TRUE(accepted.send(dataBlock(123, "Pass_123", R(0, 1))));
        ASSERT_EQ(accepted.receiveReply(), Data);

        listener->pause();
        DeviceUploader waiting(listener->port()); // queued by the system, not accepted
        ASSERT_TRUE(waiting.connected());
        ASSERT_TRUE(waiting.send(dataBlock(124, "Pass_124", records(124, 0, 1))));
        ASSERT_TRUE(accepted.send(dataBlock(123, "Pass_123", R(1, 1))));
        EXPECT_EQ(accepted.receiveReply(), Data);
        EXPECT_EQ(waiting.receiveReply(300), "");
        EXPECT_FALSE(std::filesystem::exists(deviceFolder(124)));

        listener->resume();
        EXPECT_EQ(waiting.receiveReply(), Data);
        EXPECT_EQ(readFile(dayFile(123)), R(0, 2));
    }

    TEST_F(Listener, StopEndsEveryConnection)
    {
        DeviceUploader idle(listener->port());
        DeviceUploader busy(listener->port());
        ASSERT_TRUE(busy.send(dataBlock(123, "Pass_123", R(0, 1))));
        ASSERT_EQ(busy.receiveReply(), Data);
        listener->stop();
        EXPECT_TRUE(idle.closedWithoutReply());
        EXPECT_TRUE(busy.closedWithoutReply());
        EXPECT_EQ(entry(123).state, brisco::Receiving) << "a stop changes no state";
        EXPECT_FALSE(DeviceUploader(listener->port()).connected());
    }

    // Counts each thread's tick reads, so the test knows when every connection has started and
    // then checked the silence rule again.
    class CountingClock final : public platform::Clock {
    public:
        std::uint64_t nowMs() override
        {
            std::lock_guard lock(mutex_);
            ++reads_[std::this_thread::get_id()];
            return time.nowMs();
        }
        void sleepMs(std::uint32_t ms) override { time.sleepMs(ms); }

        std::map<std::thread::id, std::uint64_t> reads()
        {
            std::lock_guard lock(mutex_);
            return reads_;
        }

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
        ASSERT_TRUE(eventually([&] { return clock.reads().size() == 3; }));

        clock.time.advanceTo(start + 30000);
        // Every connection checks the rule once a second.
        const auto before = clock.reads();
        ASSERT_TRUE(eventually([&] {
            const auto now = clock.reads();
            return std::all_of(before.begin(), before.end(),
                [&](const auto& thread) { return now.at(thread.first) >= thread.second + 2; });
        }));
        for (DeviceUploader* device : { &receiving, &finished, &silent })
            EXPECT_EQ(device->receiveReply(0), "") << "still open, nothing sent";
        EXPECT_EQ(entry(123).state, brisco::Receiving);
        EXPECT_EQ(entry(124).state, brisco::Finished);

        clock.time.advanceTo(start + 30001);
        for (DeviceUploader* device : { &receiving, &finished, &silent })
            EXPECT_TRUE(device->closedWithoutReply());
        EXPECT_EQ(entry(123).state, brisco::LinkLost);
        EXPECT_EQ(entry(124).state, brisco::LinkLost) << "also after FINISH";
        EXPECT_EQ(entry(123).receivedBytes, 12u);
    }

} // namespace
} // namespace collector_tests
