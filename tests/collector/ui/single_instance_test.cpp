#include "tests/support/common/temp_dir.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A program folder of its own with a copy of the real program in it.
fs::path installCopy(const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path program = folder / "brisco";
    fs::copy_file(BRISCO_BINARY, program);
    return program;
}

void startIn(QProcess& process, const fs::path& program, const fs::path& runtimeDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeDir.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(program.parent_path().string()));
    process.start(QString::fromStdString(program.string()), {});
}

} // namespace

TEST(SingleInstance, ASecondCopyEndsSilentlyWithinHalfASecond)
{
    testing_support::TempDir dir;
    const fs::path runtimeDir = dir.path() / "runtime";
    fs::create_directories(runtimeDir);
    const fs::path first = installCopy(dir.path() / "first");
    const fs::path second = installCopy(dir.path() / "second");

    QProcess running;
    startIn(running, first, runtimeDir);
    ASSERT_TRUE(running.waitForStarted());
    // The settings file appears once the first copy holds the lock and has built its form.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fs::exists(first.parent_path() / "Brisco.ini"); }, 10000));

    QProcess copy;
    QElapsedTimer elapsed;
    elapsed.start();
    startIn(copy, second, runtimeDir);
    ASSERT_TRUE(copy.waitForFinished(5000));
    const qint64 ms = elapsed.elapsed();
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.exitCode(), 0);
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
