// Device blocks per second through the collector's listener, packet checks and block store, next
// to two minimal stop-and-wait servers on the same loopback in the same run: one that stores
// nothing, and one that makes each block durable as the collector does (write and fdatasync into
// one file per device). The stored data of both goes to a folder on the disk under the current
// folder, or under the folder given as the first argument.

#include "bench/minimal_block_server.h"
#include "collector/core/device_registry.h"
#include "collector/core/listen_process.h"
#include "collector/core/window_link.h"
#include "platform/clock.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/device_uploader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <linux/magic.h>
#include <string>
#include <sys/vfs.h>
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

// A folder of its own under base, removed when it goes.
class BenchFolder {
public:
    explicit BenchFolder(const std::filesystem::path& base)
        : path_((base / "brisco-bench-XXXXXX").string())
    {
        if (!mkdtemp(path_.data()))
            std::exit(1);
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

Figures uploadToCollector(const std::filesystem::path& base, int devices, std::size_t blockSize)
{
    const BenchFolder folder(base);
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
    const auto listener
        = brisco::TListenProc::start({ registry, folder.path() + "/", window, clock, 0 });
    if (!listener)
        std::exit(1);
    return upload(listener->port(), devices, blockSize);
}

Figures uploadToMinimalServer(int devices, std::size_t blockSize)
{
    MinimalBlockServer server;
    return upload(server.port(), devices, blockSize);
}

Figures uploadToDurableServer(const std::filesystem::path& base, int devices, std::size_t blockSize)
{
    const BenchFolder folder(base);
    MinimalBlockServer server(folder.path());
    return upload(server.port(), devices, blockSize);
}

// The disk is shared with whatever else runs, so each server runs a few times, in turns, and the
// median run counts; lost replies count from every run.
constexpr int Rounds = 3;

Figures median(std::vector<Figures> runs)
{
    std::sort(runs.begin(), runs.end(),
        [](const Figures& a, const Figures& b) { return a.blocksPerSecond < b.blocksPerSecond; });
    Figures middle = runs[runs.size() / 2];
    middle.failures = 0;
    for (const Figures& run : runs)
        middle.failures += run.failures;
    return middle;
}

const char* lost(const Figures& a, const Figures& b)
{
    return a.failures || b.failures ? " (lost replies)" : "";
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path base = argc > 1 ? argv[1] : std::filesystem::current_path();
    struct statfs disk { };
    if (::statfs(base.c_str(), &disk) != 0)
        return 1;
    if (disk.f_type == TMPFS_MAGIC)
        std::printf("warning: %s is in memory; syncs cost nothing there\n", base.c_str());
    std::printf("data in %s, %u processors\n", base.c_str(), std::thread::hardware_concurrency());
    std::printf("%8s %7s | %11s %8s | %11s %8s %6s | %11s %8s %6s\n", "devices", "block",
        "collector/s", "MB/s", "minimal/s", "MB/s", "ratio", "durable/s", "MB/s", "ratio");
    bool failed = false;
    for (const std::size_t blockSize : { 4092, 32484 })
        for (const int devices : { 1, 16, 256 }) {
            std::vector<Figures> minimalRuns, durableRuns, collectorRuns;
            for (int round = 0; round < Rounds; ++round) {
                minimalRuns.push_back(uploadToMinimalServer(devices, blockSize));
                durableRuns.push_back(uploadToDurableServer(base, devices, blockSize));
                collectorRuns.push_back(uploadToCollector(base, devices, blockSize));
            }
            const Figures minimal = median(minimalRuns);
            const Figures durable = median(durableRuns);
            const Figures collector = median(collectorRuns);
            std::printf("%8d %7zu | %11.0f %8.1f | %11.0f %8.1f %6.2f | %11.0f %8.1f %6.2f%s%s\n",
                devices, blockSize, collector.blocksPerSecond, collector.megabytesPerSecond,
                minimal.blocksPerSecond, minimal.megabytesPerSecond,
                collector.blocksPerSecond / minimal.blocksPerSecond, durable.blocksPerSecond,
                durable.megabytesPerSecond, collector.blocksPerSecond / durable.blocksPerSecond,
                lost(collector, minimal), durable.failures ? " (durable lost replies)" : "");
            std::fflush(stdout);
            failed = failed || collector.failures || minimal.failures || durable.failures;
        }
    return failed ? 1 : 0;
}
