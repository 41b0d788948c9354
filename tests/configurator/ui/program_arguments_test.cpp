#include "tests/support/common/temp_dir.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Tarnel takes no notice of its command line: an option that Qt would obey (here a platform that
// does not exist, which would end the program at once) changes nothing, and the program runs.
TEST(ProgramArguments, QtOptionsOnTheCommandLineAreIgnored)
{
    const testing_support::TempDir dir;
    // A copy of its own, so that its settings file lies in the test's folder.
    const fs::path program = dir.path() / "tarnel";
    fs::copy_file(TARNEL_BINARY, program);
    QProcess tarnel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.file("config")));
    tarnel.setProcessEnvironment(environment);
    tarnel.start(QString::fromStdString(program.string()),
        { "-platform", "no-such-platform", "-reverse", "-style", "no-such-style" });
    ASSERT_TRUE(tarnel.waitForStarted(30000));
    EXPECT_FALSE(tarnel.waitForFinished(1500)) << tarnel.readAllStandardError().toStdString();
    tarnel.kill();
    tarnel.waitForFinished(30000);
}

} // namespace
