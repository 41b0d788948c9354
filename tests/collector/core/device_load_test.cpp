#include "collector/core/block_store.h"
#include "collector/core/listen_process.h"
#include "tests/collector/core/collector_fixture.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/device_uploader.h"

#include <algorithm>
#include <cstdio>
#include <latch>
#include <random>
#include <sys/resource.h>
#include <thread>

using namespace testing_support;

namespace collector_tests {
namespace {

#ifdef __SANITIZE_THREAD__
    // The thread sanitizer slows every hand-over of the list lock many times: on a busy machine
    // 500 devices at once wait past its bound, which is by design a refusal. Fewer still race.
    constexpr std::uint32_t Devices = 100;
#else
    constexpr std::uint32_t Devices = 500;
#endif
    constexpr std::uint32_t BlocksPerDevice = 20;

    std::string passwordOf(std::uint32_t number)
    {
        char password[16];
        std::snprintf(password, sizeof password, "Dev%05u", number);
        return password;
    }

    // What one device did: the records it delivered and the sizes it declared.
    struct DeviceRun {
        std::string records;
        std::uint32_t declaredBytes = 0;
        int missingReplies = 0;
    };

    // Sends 20 blocks of 1 to 40 records, each one in ten a second time as if its reply had been
    // lost, then "FINISH".
    DeviceRun runDevice(std::uint16_t port, std::uint32_t number, std::latch& start)
    {
        DeviceRun run;
        std::mt19937 random(number);
        DeviceUploader device(port);
        start.arrive_and_wait();
        std::uint32_t next = 0;
        for (std::uint32_t i = 0; i < BlocksPerDevice; ++i) {
            const std::uint32_t count = 1 + random() % 40;
            const std::string bytes = records(number, next, count);
            next += count;
            const int sends = random() % 10 == 0 ? 2 : 1;
            for (int s = 0; s < sends; ++s) {
                if (!device.send(dataBlock(number, passwordOf(number), bytes))
                    || device.receiveReply() != brisco::DataReply)
                    ++run.missingReplies;
                run.declaredBytes += static_cast<std::uint32_t>(bytes.size());
            }
            run.records += bytes;
        }
        device.send("FINISH");
        return run;
    }

    using Load = CollectorFixture;

    TEST_F(Load, ManyDevicesAtOnce)
    {
        // Each device needs two descriptors here, one per end, and the store a third.
        rlimit files {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
        files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
        ASSERT_GE(files.rlim_cur, 3 * Devices + 100);

        std::vector<std::pair<std::uint32_t, std::string>> devices;
        for (std::uint32_t number = 1; number <= Devices; ++number)
            devices.emplace_back(number, passwordOf(number));
        registerDevices(devices);
        const auto listener = brisco::TListenProc::start(context);
        ASSERT_TRUE(listener);

        std::vector<DeviceRun> runs(Devices + 1);
        std::latch start(Devices);
        std::vector<std::thread> threads;
        for (std::uint32_t number = 1; number <= Devices; ++number)
            threads.emplace_back(
                [&, number] { runs[number] = runDevice(listener->port(), number, start); });
        for (std::thread& thread : threads)
            thread.join();

        for (std::uint32_t number = 1; number <= Devices; ++number) {
            SCOPED_TRACE(number);
            EXPECT_EQ(runs[number].missingReplies, 0);
            EXPECT_TRUE(eventually([&] { return entry(number).state == brisco::Finished; }));
            EXPECT_EQ(entry(number).receivedBytes, runs[number].declaredBytes);
            EXPECT_EQ(readFile(dayFile(number)), runs[number].records);
        }
    }

} // namespace
} // namespace collector_tests
