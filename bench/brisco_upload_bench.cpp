// Device blocks per second through the collector's listener, packet checks and block store, next
// to a minimal stop-and-wait server on the same loopback in the same run.

#include "bench/minimal_block_server.h"
#include "collector/core/device_registry.h"
#include "collector/core/listen_process.h"
#include "collector/core/window_link.h"
#include "platform/clock.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/device_uploader.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto RunTime = std::chrono::milliseconds(1500);
constexpr int DistinctBlocks = 4; // consecutive blocks differ, so nothing is skipped as resent

class QuietWindow final : public brisco::WindowLink {
public:
    void requestListRefresh() override { }
    void enableDirTimer() override { }
};

std::string passwordOf(std::uint32_t number)
{
    return "Dev" + std::to_string(number);
}

struct Figures {
    double blocksPerSecond;
    double megabytesPerSecond;
    long failures;
};

// Every device sends blocks one at a time, each after the reply to the last, for RunTime.
Figures upload(std::uint16_t port, int devices, std::size_t blockSize)
{
    std::vector<std::vector<std::string>> packets(devices);
    for (int d = 0; d < devices; ++d)
        for (int b = 0; b < DistinctBlocks; ++b) {
            const auto count = static_cast<std::uint32_t>(blockSize / 12);
            packets[d].push_back(testing_support::dataBlock(
                d + 1, passwordOf(d + 1), testing_support::records(d + 1, b * count, count)));
        }

    std::atomic<long> blocks = 0;
    std::atomic<long> failures = 0;
    std::latch ready(devices + 1);
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int d = 0; d < devices; ++d)
        threads.emplace_back([&, d] {
            testing_support::DeviceUploader device(port);
            ready.count_down();
            while (!go)
                std::this_thread::yield();
            const auto end = Clock::now() + RunTime;
            long sent = 0;
            while (Clock::now() < end) {
                if (!device.send(packets[d][sent % DistinctBlocks])
                    || device.receiveReply() != "DATA ACCEPT\r\n") {
                    ++failures;
                    break;
                }
                ++sent;
            }
            blocks += sent;
        });
    ready.arrive_and_wait();
    const auto start = Clock::now();
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return { blocks / seconds, blocks * static_cast<double>(blockSize) / seconds / 1e6,
        failures.load() };
}

Figures uploadToCollector(int devices, std::size_t blockSize)
{
    std::string folder = (std::filesystem::temp_directory_path() / "brisco-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        std::exit(1);
    brisco::DeviceRegistry registry;
    {
        auto list = std::make_unique<brisco::DeviceList>();
        for (int d = 1; d <= devices; ++d)
            list->push_back(std::make_unique<brisco::TGSMEntry>(d, passwordOf(d)));
        brisco::DeviceListGuard guard(registry.lock());
        registry.replace(std::move(list));
    }
    QuietWindow window;
    platform::SteadyClock clock;
    Figures figures {};
    {
        const auto listener
            = brisco::TListenProc::start({ registry, folder + "/", window, clock, 0 });
        if (!listener)
            std::exit(1);
        figures = upload(listener->port(), devices, blockSize);
    }
    std::filesystem::remove_all(folder);
    return figures;
}

Figures uploadToMinimalServer(int devices, std::size_t blockSize)
{
    MinimalBlockServer server;
    return upload(server.port(), devices, blockSize);
}

} // namespace

int main()
{
    std::printf("%8s %7s | %12s %9s | %12s %9s | %6s\n", "devices", "block", "collector/s", "MB/s",
        "minimal/s", "MB/s", "ratio");
    bool failed = false;
    for (const std::size_t blockSize : { 4092, 32484 })
        for (const int devices : { 1, 16, 256 }) {
            const Figures minimal = uploadToMinimalServer(devices, blockSize);
            const Figures collector = uploadToCollector(devices, blockSize);
            std::printf("%8d %7zu | %12.0f %9.1f | %12.0f %9.1f | %6.2f%s\n", devices, blockSize,
                collector.blocksPerSecond, collector.megabytesPerSecond, minimal.blocksPerSecond,
                minimal.megabytesPerSecond, collector.blocksPerSecond / minimal.blocksPerSecond,
                collector.failures || minimal.failures ? "  (lost replies)" : "");
            std::fflush(stdout);
            failed = failed || collector.failures || minimal.failures;
        }
    return failed ? 1 : 0;
}
