/*
 * Tests the single-instance lock: a second holder of a name fails after waiting its bound, other
 * names stay free, and releasing frees the name again. The fixture points XDG_RUNTIME_DIR at a
 * temporary folder so the lock files land there, and the virtual clock lets the wait pass without
 * real sleeping. The last test covers the path used when no runtime folder is set.
 */
#include "platform/single_instance.h"
#include "tests/support/common/temp_dir.h"
#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

// Keeps the lock files of these tests in a folder of their own.
class SingleInstanceTest : public testing::Test {
protected:
    SingleInstanceTest()
        : previous_(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir_.path().string()));
    }
    // The destructor body runs before dir_ is destroyed, so the environment is restored while the
    // folder still exists.
    ~SingleInstanceTest() override { qputenv("XDG_RUNTIME_DIR", previous_); }

    testing_support::TempDir dir_;
    QByteArray previous_;
    platform::VirtualClock clock_;
};

} // namespace

TEST_F(SingleInstanceTest, SecondHolderWaitsTheBoundThenGivesUp)
{
    auto first = SingleInstance::acquire("BriscoBaseMutex", 500, clock_);
    ASSERT_TRUE(first);
    EXPECT_EQ(SingleInstance::lockFilePath("BriscoBaseMutex"), dir_.file("BriscoBaseMutex.lock"));

    EXPECT_FALSE(SingleInstance::acquire("BriscoBaseMutex", 500, clock_));
    // The clock reads exactly 500 afterwards, so the failed acquire waited its whole bound on the
    // virtual clock and no longer.
    EXPECT_EQ(clock_.nowMs(), 500u);
    EXPECT_TRUE(SingleInstance::acquire("OtherMutex", 500, clock_));

    // Destroying the first holder releases the name; the next acquire of the same name must then
    // succeed.
    first.reset();
    EXPECT_TRUE(SingleInstance::acquire("BriscoBaseMutex", 500, clock_));
}

TEST_F(SingleInstanceTest, WithoutRuntimeFolderTheUserIdNamesTheFile)
{
    qunsetenv("XDG_RUNTIME_DIR");
    const std::string path = SingleInstance::lockFilePath("BriscoBaseMutex");
    // For example, with user id 1000 the expected path is /tmp/BriscoBaseMutex-1000.lock.
    EXPECT_EQ(path, "/tmp/BriscoBaseMutex-" + std::to_string(::getuid()) + ".lock");
}
