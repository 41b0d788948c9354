/*
 * Implements the shared collector test fixture: a folder where syncs are cheap, a helper that
 * holds the device list lock from another thread, registration of devices straight into the
 * registry, and the paths of a device's folder, password file and today's DayFile built with the
 * collector's own path functions.
 */
#include "tests/collector/core/collector_fixture.h"

#include "collector/core/device_folder.h"
#include "collector/core/wall_clock.h"

#include <algorithm>
#include <chrono>
#include <latch>
#include <thread>
#include <unistd.h>

namespace collector_tests {

std::filesystem::path cheapSyncFolder()
{
    const std::filesystem::path shared = "/dev/shm";
    // The error_code overload makes a failed check fall through to the temporary folder instead of
    // throwing.
    std::error_code error;
    if (std::filesystem::is_directory(shared, error) && ::access(shared.c_str(), W_OK) == 0)
        return shared;
    return std::filesystem::temp_directory_path();
}

// The constructor blocks on the latch until the thread owns the guard, so the lock is certainly
// held once the object exists; the thread then sleeps on release_ until the destructor wakes it.
ListLockHolder::ListLockHolder(brisco::DeviceListLock& lock)
{
    std::latch held(1);
    thread_ = std::thread([&] {
        brisco::DeviceListGuard guard(lock);
        held.count_down();
        release_.wait(false);
    });
    held.wait();
}

ListLockHolder::~ListLockHolder()
{
    // release_ is set before the notify, so the waiting thread sees true when it wakes; the join
    // makes sure the guard is dropped before the destructor returns.
    release_ = true;
    release_.notify_one();
    thread_.join();
}

// Sorted ascending by number, the order the core's rebuilt list has; replace is called under the
// guard, and if the lock's bounded wait runs out, the ASSERT fails the test and returns before
// replacing.
void CollectorFixture::registerDevices(
    const std::vector<std::pair<std::uint32_t, std::string>>& devices)
{
    auto list = std::make_unique<brisco::DeviceList>();
    for (const auto& [number, password] : devices)
        list->push_back(std::make_unique<brisco::TGSMEntry>(number, password));
    std::sort(list->begin(), list->end(),
        [](const auto& a, const auto& b) { return a->number < b->number; });
    brisco::DeviceListGuard guard(registry.lock());
    ASSERT_TRUE(guard);
    registry.replace(std::move(list));
}

// A missing number records a failure naming it and returns a placeholder entry numbered 0 with an
// empty password, so callers can still read its fields.
brisco::TGSMEntry CollectorFixture::entry(std::uint32_t number)
{
    const auto found = registry.findDevice(number);
    EXPECT_TRUE(found) << number;
    return found ? *found : brisco::TGSMEntry(0, "");
}

// Checks the condition first and then the deadline, polling every 2 ms, so a condition already
// true returns at once without sleeping.
bool CollectorFixture::eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string CollectorFixture::deviceFolder(std::uint32_t number) const
{
    return brisco::deviceFolderPath(dataFolder, number);
}

std::string CollectorFixture::passwordFile(std::uint32_t number) const
{
    return brisco::passwordFilePath(dataFolder, number);
}

// The date comes from the collector's wall clock at the moment of the call, not from the fixture's
// virtual clock.
std::string CollectorFixture::dayFile(std::uint32_t number, const char* extension) const
{
    return deviceFolder(number) + "/"
        + brisco::dayFileName(number, brisco::currentWallClock().date(), extension);
}

} // namespace collector_tests
