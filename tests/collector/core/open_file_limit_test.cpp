#include "collector/core/open_file_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

TEST(OpenFileLimit, SoftLimitIsRaisedToTheHardOne)
{
    rlimit files {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_max < 256)
        GTEST_SKIP() << "hard limit too low to lower the soft one";
    const rlimit lowered { 128, files.rlim_max };
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_TRUE(brisco::raiseOpenFileLimit());
    rlimit now {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, files.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &files);
}

} // namespace
