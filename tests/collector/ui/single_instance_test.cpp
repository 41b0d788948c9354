/*
 * Runs two copies of the program from separate folders that share one runtime folder. It checks
 * that the second copy, started while the first runs, exits on its own with code 0, prints nothing
 * and creates nothing in its folder. The first copy counts as ready only once its Brisco.ini
 * exists, and it must still be running afterwards.
 */
#include "tests/support/collector/brisco_process.h"
#include "tests/support/common/temp_dir.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

using testing_support::installBriscoCopy;
using testing_support::startBrisco;

TEST(SingleInstance, ASecondCopyEndsSilentlyWithinHalfASecond)
{
    testing_support::TempDir dir;
    const fs::path runtimeDir = dir.path() / "runtime";
    fs::create_directories(runtimeDir);
    const fs::path first = installBriscoCopy(BRISCO_BINARY, dir.path() / "first");
    const fs::path second = installBriscoCopy(BRISCO_BINARY, dir.path() / "second");

    QProcess running;
    startBrisco(running, first, runtimeDir);
    ASSERT_TRUE(running.waitForStarted());
    // The settings file appears once the first copy holds the lock and has built its form.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fs::exists(first.parent_path() / "Brisco.ini"); }, 10000));

    QProcess copy;
    QElapsedTimer elapsed;
    elapsed.start();
    startBrisco(copy, second, runtimeDir);
    ASSERT_TRUE(copy.waitForFinished(5000));
    const qint64 ms = elapsed.elapsed();
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.exitCode(), 0);
    // The lower bound means the second copy takes about half a second before ending rather than
    // ending at once; the upper bound leaves room for process start.
    EXPECT_GE(ms, 450);
    EXPECT_LT(ms, 1500);
    EXPECT_TRUE(copy.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(copy.readAllStandardError().isEmpty());
    // It built nothing: no settings file, no database folder.
    EXPECT_FALSE(fs::exists(second.parent_path() / "Brisco.ini"));
    EXPECT_FALSE(fs::exists(second.parent_path() / "DBF"));

    EXPECT_EQ(running.state(), QProcess::Running);
    running.terminate();
    EXPECT_TRUE(running.waitForFinished(5000));
}
