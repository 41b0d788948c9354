#include "configurator/core/settings_keys.h"
#include "platform/profile_file.h"
#include "tests/support/common/signal_handlers.h"
#include "tests/support/common/temp_dir.h"
#include "tests/support/configurator/settings_file_fixture.h"

#include <QProcess>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

constexpr int ExitWithinMs = 5000;

// Tarnel installed in a folder of its own, its settings file beside it, run as users run it.
class TarnelProcessTest : public testing::Test {
protected:
    TarnelProcessTest()
    {
        fs::create_directories(dir.path() / "program");
        fs::create_directories(dir.path() / "runtime");
        fs::permissions(dir.path() / "runtime", fs::perms::owner_all);
        fs::copy_file(TARNEL_BINARY, program);
    }

    // Started, and its signal handlers in place.
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.file("runtime")));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.file("config")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(dir.file("program")));
        process.start(QString::fromStdString(program), {});
        return process.waitForStarted()
            && QTest::qWaitFor(
                [&] {
                    return testing_support::catchesSignals(
                        static_cast<pid_t>(process.processId()), { SIGTERM, SIGINT, SIGHUP });
                },
                10000);
    }

    bool signal(int number) { return ::kill(static_cast<pid_t>(process.processId()), number) == 0; }

    // Ended by itself with status 0 in time.
    void expectOrderlyEnd()
    {
        ASSERT_TRUE(process.waitForFinished(ExitWithinMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    testing_support::TempDir dir;
    std::string program = dir.file("program/tarnel");
    std::string iniPath = program + ".ini";
    QProcess process;
};

const int Signals[] = { SIGTERM, SIGINT, SIGHUP };

} // namespace

// At the first start the database dialog waits for the user; the signal cancels it and the close
// writes every key.
TEST_F(TarnelProcessTest, SignalDuringTheStartUpDialogClosesWithEveryKeyWritten)
{
    for (const int number : Signals) {
        SCOPED_TRACE(strsignal(number));
        fs::remove(iniPath);
        ASSERT_TRUE(start());
        ASSERT_TRUE(signal(number));
        expectOrderlyEnd();
        EXPECT_EQ(testing_support::MaskProtectedValues(readFile(iniPath)),
            testing_support::FirstExitSettingsFile());
    }
}

TEST_F(TarnelProcessTest, SignalClosesTheWindowWithEveryKeyWritten)
{
    const std::string database = dir.file("base.nvx");
    writeFile(database, "Norvex database 1.3\r\n0 records\r\n");
    for (const int number : Signals) {
        SCOPED_TRACE(strsignal(number));
        writeFile(iniPath, "[DEVICE]\r\nPeriodDef=9\r\n[FILE]\r\nLastVeskDB=" + database + "\r\n");
        ASSERT_TRUE(start());
        ASSERT_TRUE(signal(number));
        expectOrderlyEnd();
        const platform::ProfileText written = platform::ProfileFile(iniPath).snapshot();
        for (const tarnel::SettingKey* key : tarnel::SettingsWriteOrder())
            EXPECT_TRUE(written.valueExists(key->section, key->name)) << key->name;
        EXPECT_EQ(written.readString("DEVICE", "PeriodDef", ""), "9");
        EXPECT_EQ(written.readString("FILE", "LastVeskDB", ""), database);
        EXPECT_EQ(process.readAllStandardError().indexOf("Unable"), -1);
    }
}

// Nobody may be there to answer a box: the close's message goes to standard error.
TEST_F(TarnelProcessTest, MessageOfASignalledCloseGoesToStandardError)
{
    const std::string before = "[DEVICE]\r\nPeriodDef=9\r\n";
    writeFile(iniPath, before);
    fs::permissions(iniPath, fs::perms(0444));
    ASSERT_TRUE(start());
    ASSERT_TRUE(signal(SIGTERM));
    expectOrderlyEnd();
    EXPECT_EQ(readFile(iniPath), before);
    EXPECT_NE(
        process.readAllStandardError().indexOf("Tarnel 0.9: Unable to write to " + iniPath), -1);
}

// Two different signals, since a second one of the same kind may merge with a first still pending.
TEST_F(TarnelProcessTest, SecondSignalEndsAtOnce)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(signal(SIGTERM));
    ASSERT_TRUE(signal(SIGINT));
    ASSERT_TRUE(process.waitForFinished(ExitWithinMs));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}
