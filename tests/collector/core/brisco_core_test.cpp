/*
 * Tests the collector core over a temporary program folder: the folders and settings it starts
 * with, rebuilding the device list from database files, the Devices.txt it writes, vehicle names
 * from CarsList.ini, the DBF folder watch and the device listener. Each test gets a fresh fixture
 * that writes Brisco.ini before the core is constructed, so the core reads the free-port setting
 * when it starts. A counting window link records what the worker threads ask for, and waitFor
 * polls those counters from the test thread.
 */
#include "collector/core/brisco_core.h"
#include "collector/core/event_time.h"
#include "platform/file_access.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/device_uploader.h"
#include "tests/support/common/file_events.h"
#include "tests/support/common/temp_dir.h"
#include "tests/support/common/unwritten_fifo.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <thread>

using brisco::BriscoCore;
using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// Counts what the worker threads ask of the window.
class CountingLink final : public brisco::WindowLink {
public:
    void requestListRefresh() override { ++refreshes; }
    void enableDirTimer() override { ++dirTimer; }
    // Atomic because worker threads increment these while the test thread reads them.
    std::atomic<int> refreshes { 0 };
    std::atomic<int> dirTimer { 0 };
};

class BriscoCoreTest : public testing::Test {
protected:
    // Every file gets the same header saying "1 records", yet the tests with two or three lines
    // expect every line to be read, so the header's count does not limit the lines.
    void writeDatabase(const std::string& name, const std::string& lines)
    {
        writeFile(core_.DbfFolder() + name, "Norvex database 1.3\r\n1 records\r\n" + lines);
    }
    bool rebuild()
    {
        // The callback takes off what this line adds, so a count of 0 at any check means the
        // callback ran exactly once for every call, including a rebuild refused for want of the
        // lock.
        ++refreshRequests_; // the view is refreshed once per rebuild
        return core_.RebuildDeviceList([this] { --refreshRequests_; });
    }
    // The registry's current list in its own order, which the tests expect to be ascending by
    // number.
    std::vector<std::uint32_t> numbers()
    {
        std::vector<std::uint32_t> result;
        for (const auto& entry : core_.registry().current())
            result.push_back(entry->number);
        return result;
    }

    testing_support::TempDir dir_;
    // Keeps the trailing '/', because the core's ProgramFolder is compared to this string as it
    // stands and the other folders are built by appending to it.
    std::string folder_ = dir_.path().string() + "/";
    // The listener takes a free port rather than the collector's default one.
    bool settingsWritten_
        = (writeFile(folder_ + "Brisco.ini", "[COMMON]\r\nDevicePort=0\r\n"), true);
    CountingLink link_;
    // link_ is declared first, so it is built before core_ and destroyed after it, and outlives
    // the core's worker threads.
    BriscoCore core_ { folder_, link_ };
    int refreshRequests_ = 0;
};

// Polls up to 50 times at 10 ms, about half a second, and reports whether the counter ever became
// nonzero.
bool waitFor(const std::atomic<int>& counter)
{
    for (int i = 0; i < 50 && counter == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return counter != 0;
}

} // namespace

// With no database files the list is empty, and an empty list counts as all finished.
TEST_F(BriscoCoreTest, StartsWithFoldersSettingsAndAnEmptyList)
{
    EXPECT_EQ(core_.ProgramFolder(), folder_);
    EXPECT_EQ(core_.DbfFolder(), folder_ + "DBF/");
    EXPECT_TRUE(fs::is_directory(core_.DbfFolder()));
    EXPECT_EQ(core_.settings().DataFolder, folder_ + "Data/");
    EXPECT_TRUE(core_.registry().current().empty());
    EXPECT_TRUE(core_.AllDevicesFinished());
}

// The file lists 30 before 10, yet the list comes out ascending; a later rebuild keeps the state
// and byte count of a number seen again but clears its event time.
TEST_F(BriscoCoreTest, RebuildKeepsStateAndBytesButNotTheTime)
{
    writeDatabase("a.nvx", "00030:\tPASSWORD=thirty;\r\n00010:\tPASSWORD=ten;\r\n");
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(numbers(), (std::vector<std::uint32_t> { 10, 30 }));
    ASSERT_TRUE(core_.registry().update(30, [](brisco::TGSMEntry& entry) {
        entry.state = brisco::Finished;
        entry.receivedBytes = 4800;
        entry.lastEventTime = brisco::EventTimeNow();
    }));
    // Device 10 has not finished, so one Finished device is not enough.
    EXPECT_TRUE(core_.AllDevicesFinished() == false);

    writeDatabase("b.nvx", "00020:\tPASSWORD=twenty;\r\n");
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(numbers(), (std::vector<std::uint32_t> { 10, 20, 30 }));
    const auto kept = core_.registry().findDevice(30);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->state, brisco::Finished);
    EXPECT_EQ(kept->receivedBytes, 4800u);
    // The event time is reset to 0 even though state and bytes carry over from the old entry.
    EXPECT_EQ(kept->lastEventTime, 0);
    EXPECT_EQ(refreshRequests_, 0);

    // Removing a.nvx drops both its numbers, the Finished device 30 included; only b.nvx's 20 is
    // left.
    fs::remove(core_.DbfFolder() + "a.nvx");
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(numbers(), (std::vector<std::uint32_t> { 20 }));
}

// Numbers from all files are merged, written as five digits with CRLF, ascending, and the file is
// left read-only; the second rebuild still replaces it, so the core must be able to overwrite its
// own read-only file.
TEST_F(BriscoCoreTest, DevicesTxtListsTheNumbersAscendingAndIsReadOnly)
{
    writeDatabase("a.nvx", "00300:\tPASSWORD=a;\r\n00042:\tPASSWORD=b;\r\n");
    writeDatabase("b.nvx", "00007:\tPASSWORD=c;\r\n");
    ASSERT_TRUE(rebuild());
    const std::string devices = folder_ + "Devices.txt";
    EXPECT_EQ(readFile(devices), "00007\r\n00042\r\n00300\r\n");
    EXPECT_TRUE(platform::isReadOnly(devices));

    fs::remove(core_.DbfFolder() + "a.nvx");
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(readFile(devices), "00007\r\n");
    EXPECT_TRUE(platform::isReadOnly(devices));
}

TEST_F(BriscoCoreTest, ARebuildWithoutTheLockKeepsTheCurrentList)
{
    writeDatabase("a.nvx", "00001:\tPASSWORD=a;\r\n");
    ASSERT_TRUE(rebuild());
    writeDatabase("b.nvx", "00002:\tPASSWORD=b;\r\n");

    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    // The holder keeps the guard until release is set; the main thread spins until held is true,
    // so the rebuild below is sure to meet a held lock.
    std::thread holder([&] {
        brisco::DeviceListGuard guard(core_.registry().lock());
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The rebuild gives up after the lock's bounded wait and returns false, leaving b.nvx unread.
    EXPECT_FALSE(rebuild());
    EXPECT_TRUE(core_.AllDevicesFinished()); // without the lock the close check lets go
    release = true;
    holder.join();
    EXPECT_EQ(numbers(), (std::vector<std::uint32_t> { 1 }));
    EXPECT_EQ(refreshRequests_, 0);
    // Once the lock is free, the next rebuild picks up b.nvx.
    EXPECT_TRUE(rebuild());
    EXPECT_EQ(numbers(), (std::vector<std::uint32_t> { 1, 2 }));
}

// Sections are named by the unpadded device number; the Model bytes are expected back exactly as
// written, an empty Model gives an empty name, and a device with no section keeps whatever name it
// already had.
TEST_F(BriscoCoreTest, VehicleNamesComeFromCarsList)
{
    writeDatabase("a.nvx", "00042:\tPASSWORD=a;\r\n00043:\tPASSWORD=b;\r\n00044:\tPASSWORD=c;\r\n");
    writeFile(
        folder_ + "CarsList.ini", "[42]\r\nModel=\xc3\xe0\xe7\xe5\xeb\xfc\r\n[43]\r\nModel=\r\n");
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(core_.registry().findDevice(42)->name, "\xc3\xe0\xe7\xe5\xeb\xfc");
    EXPECT_EQ(core_.registry().findDevice(43)->name, "");

    core_.registry().update(44, [](brisco::TGSMEntry& entry) { entry.name = "kept"; });
    core_.LoadVehicleNames();
    EXPECT_EQ(core_.registry().findDevice(44)->name, "kept");
}

// Three devices with names must cost a single open of the file, counted through inotify.
TEST_F(BriscoCoreTest, VehicleNamesOpenCarsListOnceForAllDevices)
{
    writeDatabase("a.nvx", "00042:\tPASSWORD=a;\r\n00043:\tPASSWORD=b;\r\n00044:\tPASSWORD=c;\r\n");
    writeFile(
        folder_ + "CarsList.ini", "[42]\r\nModel=a\r\n[43]\r\nModel=b\r\n[44]\r\nModel=c\r\n");
    ASSERT_TRUE(rebuild());
    // A file read per device would open it once for each.
    const testing_support::FileEvents events(folder_ + "CarsList.ini", IN_OPEN | IN_CLOSE);
    ASSERT_TRUE(events.watching());
    core_.LoadVehicleNames();
    const int opens = events.count(IN_OPEN);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(core_.registry().findDevice(44)->name, "c");
}

// The FIFO has no writer, so a plain blocking open would never return; the test expects
// LoadVehicleNames to come back and leave the existing name untouched.
TEST_F(BriscoCoreTest, ACarsListThatIsAFifoLeavesTheNamesWithoutWaiting)
{
    writeDatabase("a.nvx", "00042:\tPASSWORD=a;\r\n");
    ASSERT_TRUE(rebuild());
    core_.registry().update(42, [](brisco::TGSMEntry& entry) { entry.name = "kept"; });
    testing_support::UnwrittenFifo fifo(folder_ + "CarsList.ini");
    EXPECT_TRUE(fifo.finishes([&] { core_.LoadVehicleNames(); }));
    EXPECT_EQ(core_.registry().findDevice(42)->name, "kept");
}

// Creating a file in DBF/ asks for the dir timer; rewriting that same file in place must not ask
// again within 200 ms, and after StopWorkers nothing asks at all.
TEST_F(BriscoCoreTest, TheFolderWatchAsksForTheDirTimer)
{
    writeFile(core_.DbfFolder() + "new.nvx", "x");
    EXPECT_TRUE(waitFor(link_.dirTimer));
    link_.dirTimer = 0;
    writeFile(core_.DbfFolder() + "new.nvx", "rewritten in place");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(link_.dirTimer, 0);

    core_.StopWorkers();
    writeFile(core_.DbfFolder() + "after.nvx", "x");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(link_.dirTimer, 0);
}

// The listener holds the port chosen for DevicePort=0; a correct block from a listed device is
// accepted, stored and triggers a refresh, an unlisted number gets its connection closed with no
// reply and no Data folder, and StopWorkers clears the listener.
TEST_F(BriscoCoreTest, ListenerStoresBlocksOfRegisteredDevicesOnly)
{
    ASSERT_NE(core_.listener(), nullptr);
    writeDatabase("a.nvx", "00042:\tPASSWORD=secret42;\r\n");
    ASSERT_TRUE(rebuild());
    testing_support::DeviceUploader known(core_.listener()->port());
    ASSERT_TRUE(known.send(testing_support::dataBlock(42, "secret42", "ABCDEFGHIJKL")));
    EXPECT_EQ(known.receiveReply(), "DATA ACCEPT\r\n");
    EXPECT_TRUE(waitFor(link_.refreshes));
    EXPECT_EQ(core_.registry().findDevice(42)->state, brisco::Receiving);

    testing_support::DeviceUploader unknown(core_.listener()->port());
    ASSERT_TRUE(unknown.send(testing_support::dataBlock(43, "secret43", "ABCDEFGHIJKL")));
    EXPECT_TRUE(unknown.closedWithoutReply());
    EXPECT_FALSE(fs::exists(folder_ + "Data/00043"));

    core_.StopWorkers();
    EXPECT_EQ(core_.listener(), nullptr);
}
