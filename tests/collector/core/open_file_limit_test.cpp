#include "collector/core/brisco_core.h"
#include "collector/core/open_file_limit.h"
#include "tests/collector/core/collector_fixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The soft limit of open files lowered below the hard one for the test, and put back after it.
class OpenFileLimit : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files_), 0);
        if (files_.rlim_max < 256)
            GTEST_SKIP() << "hard limit too low to lower the soft one";
        const rlimit lowered { 128, files_.rlim_max };
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        lowered_ = true;
    }
    void TearDown() override
    {
        if (lowered_)
            ::setrlimit(RLIMIT_NOFILE, &files_);
    }

    rlim_t softLimit() const
    {
        rlimit now {};
        ::getrlimit(RLIMIT_NOFILE, &now);
        return now.rlim_cur;
    }

    rlimit files_ {};
    bool lowered_ = false;
};

TEST_F(OpenFileLimit, SoftLimitIsRaisedToTheHardOne)
{
    EXPECT_TRUE(brisco::raiseOpenFileLimit());
    EXPECT_EQ(softLimit(), files_.rlim_max);
}

// Every device connection holds a descriptor: the collector raises the limit as its listener
// starts.
TEST_F(OpenFileLimit, TheCollectorRaisesItAsItStarts)
{
    testing_support::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    testing_support::writeFile(folder + "Brisco.ini", "[COMMON]\r\nDevicePort=0\r\n");
    collector_tests::RecordingWindow window;
    brisco::BriscoCore core(folder, window);
    EXPECT_NE(core.listener(), nullptr);
    EXPECT_EQ(softLimit(), files_.rlim_max);
}

} // namespace
