#pragma once

#include "collector/core/device_registry.h"
#include "collector/core/listener_context.h"
#include "collector/core/window_link.h"
#include "platform/clock.h"
#include "tests/support/common/temp_dir.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace collector_tests {

// Counts the refresh requests that connections send to the main thread.
class RecordingWindow final : public brisco::WindowLink {
public:
    void requestListRefresh() override { ++refreshRequests; }
    void enableDirTimer() override { }
    std::atomic<int> refreshRequests = 0;
};

// Holds the list lock on a thread of its own for as long as it lives, so that every other wait
// for it runs out.
class ListLockHolder {
public:
    explicit ListLockHolder(brisco::DeviceListLock& lock);
    ~ListLockHolder();

private:
    std::atomic<bool> release_ = false;
    std::thread thread_;
};

// The shared memory folder when there is one, else the system's temporary folder.
std::filesystem::path cheapSyncFolder();

// A registry of known devices, a data folder of the test's own and a clock the test moves.
class CollectorFixture : public ::testing::Test {
protected:
    void registerDevices(const std::vector<std::pair<std::uint32_t, std::string>>& devices);
    // A copy of the device's entry, taken under the lock.
    brisco::TGSMEntry entry(std::uint32_t number);

    // Waits, at most 10 s, until condition holds (it changes on other threads).
    static bool eventually(const std::function<bool()>& condition);

    std::string deviceFolder(std::uint32_t number) const;
    std::string passwordFile(std::uint32_t number) const;
    // Today's DayFile of the device: "bin" for data, "log" for configuration blocks.
    std::string dayFile(std::uint32_t number, const char* extension = "bin") const;

    // Where a sync costs next to nothing: every stored block is synced, and the tests store
    // many.
    testing_support::TempDir temp { cheapSyncFolder() };
    const std::string dataFolder = temp.file("Data") + "/";
    brisco::DeviceRegistry registry;
    platform::VirtualClock clock;
    RecordingWindow window;
    brisco::ListenerContext context { registry, dataFolder, window, clock, 0 };
};

} // namespace collector_tests
