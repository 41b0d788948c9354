/*
 * Checks a folder watcher that runs a callback when names or attributes change anywhere under a
 * root folder. Each fixture test starts the watcher on a fresh temporary folder holding
 * sub/old.nvx, with a callback that only counts into an atomic. changed() and quiet() read and
 * reset that count, so each check sees only what happened since the previous one.
 */
#include "platform/dir_monitor.h"
#include "tests/support/common/temp_dir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

class DirMonitorTest : public testing::Test {
protected:
    DirMonitorTest()
        : monitor_([this] { ++changes_; })
    {
        fs::create_directories(dir_.path() / "sub");
        writeFile(dir_.file("sub/old.nvx"), "old");
        EXPECT_TRUE(monitor_.start(dir_.path().string()));
    }

    // True when a change arrives within about half a second.
    bool changed()
    {
        // Polls up to 50 times at 10 ms and stops at the first counted change, so a prompt event
        // returns early.
        for (int i = 0; i < 50 && changes_ == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // exchange(0) clears the count, so several events from one action count once and do not
        // leak into the next check.
        return changes_.exchange(0) != 0;
    }
    // True when no change arrives within a quiet while.
    bool quiet()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return changes_.exchange(0) == 0;
    }

    // Members are built in declaration order, so changes_ exists before monitor_'s callback can
    // touch it, and monitor_ is destroyed before both.
    testing_support::TempDir dir_;
    std::atomic<int> changes_ { 0 };
    platform::DirMonitor monitor_;
};

} // namespace

TEST_F(DirMonitorTest, FileNamesAndAttributesSignalInTheWholeTree)
{
    writeFile(dir_.file("new.nvx"), "x");
    EXPECT_TRUE(changed());
    fs::rename(dir_.path() / "sub/old.nvx", dir_.path() / "sub/renamed.nvx");
    EXPECT_TRUE(changed());
    fs::permissions(
        dir_.path() / "sub/renamed.nvx", fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_TRUE(changed());
    fs::remove(dir_.path() / "new.nvx");
    EXPECT_TRUE(changed());
}

TEST_F(DirMonitorTest, ContentsAndBareFoldersDoNotSignal)
{
    writeFile(dir_.file("sub/old.nvx"), "rewritten in place");
    EXPECT_TRUE(quiet());
    fs::create_directories(dir_.path() / "a/b/c");
    EXPECT_TRUE(quiet());
}

TEST_F(DirMonitorTest, FoldersThatAppearAreWatched)
{
    fs::create_directories(dir_.path() / "a/b");
    EXPECT_TRUE(quiet());
    writeFile(dir_.file("a/b/deep.nvx"), "x");
    EXPECT_TRUE(changed());

    // A folder that arrives with files already in it.
    testing_support::TempDir outside;
    fs::create_directories(outside.path() / "moved/inner");
    writeFile(outside.file("moved/inner/f.nvx"), "x");
    // The rename brings in a tree that already holds files; the write into moved/inner below shows
    // that its nested folder is watched as well.
    fs::rename(outside.path() / "moved", dir_.path() / "moved");
    EXPECT_TRUE(changed());
    writeFile(dir_.file("moved/inner/g.nvx"), "x");
    EXPECT_TRUE(changed());
}

TEST(DirMonitor, StopsAndCallsNothingAfterwards)
{
    testing_support::TempDir dir;
    std::atomic<int> changes { 0 };
    platform::DirMonitor monitor([&] { ++changes; });
    // A missing folder fails to start, and the same object then starts on a real one.
    EXPECT_FALSE(monitor.start(dir.file("missing")));
    ASSERT_TRUE(monitor.start(dir.path().string()));
    monitor.stop();
    writeFile(dir.file("after.nvx"), "x");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(changes, 0);
}
