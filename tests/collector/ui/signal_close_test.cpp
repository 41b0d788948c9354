#include "collector/core/block_store.h"
#include "collector/core/main_geometry.h"
#include "collector/ui/briscoform.h"
#include "platform/close_on_signal.h"
#include "platform/profile_file.h"
#include "tests/support/collector/brisco_process.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/device_uploader.h"
#include "tests/support/common/signal_handlers.h"
#include "tests/support/common/temp_dir.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

constexpr std::uint32_t Device = 7;
constexpr const char* Password = "pw7";
// Smaller than the window may be: the window that comes up differs, and the close saves it.
constexpr const char* StoredGeometry = "100,100,200,200,80,120,170,100";

// A program folder that knows device 00007, with a free device port and a stored geometry.
void prepareFolder(const fs::path& folder, std::uint16_t devicePort)
{
    fs::create_directories(folder / "DBF");
    writeFile((folder / "DBF/fleet.nvx").string(),
        std::string("Norvex database 1.3\r\n1 records\r\n00007:\tPASSWORD=") + Password + ";\r\n");
    writeFile((folder / "Brisco.ini").string(),
        "[COMMON]\r\nDevicePort=" + std::to_string(devicePort)
            + "\r\n[VISUAL]\r\nMain=" + StoredGeometry + "\r\n");
}

std::string storedGeometry(const fs::path& folder)
{
    return platform::ProfileFile((folder / "Brisco.ini").string())
        .readString(brisco::VisualSection, brisco::MainKey, "");
}

// The real program in a folder of its own, its signal handlers in place, and a device that has
// sent a block and is still sending, so that the user's close would ask.
class BriscoWithASendingDevice {
public:
    // True once all of that holds.
    bool start(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        const fs::path runtimeDir = dir.path() / "runtime";
        fs::create_directories(runtimeDir);
        const fs::path program = testing_support::installBriscoCopy(BRISCO_BINARY, dir.path());
        const std::uint16_t port = testing_support::freeLocalPort();
        prepareFolder(dir.path(), port);
        testing_support::startBrisco(process, program, runtimeDir, std::move(environment));
        if (!process.waitForStarted()
            || !QTest::qWaitFor([&] { return fs::exists(dir.path() / "Devices.txt"); }, 10000)
            || !testing_support::catchesSignals(pid(), { SIGTERM, SIGINT, SIGHUP }))
            return false;
        device.emplace(port);
        return device->send(testing_support::dataBlock(Device, Password, "0123456789AB"))
            && device->receiveReply() == brisco::DataReply;
    }

    pid_t pid() const { return static_cast<pid_t>(process.processId()); }

    // Every closing step done: the changed geometry saved, the threads stopped (the device's
    // connection among them), and the program ended with 0.
    void expectClosedWithEveryStep()
    {
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const std::string saved = storedGeometry(dir.path());
        EXPECT_NE(saved, StoredGeometry);
        brisco::WindowGeometry geometry;
        brisco::ScanMainGeometry(saved, geometry);
        EXPECT_GE(geometry.Height, 300u);
        EXPECT_GE(geometry.Width, 350u);
        EXPECT_TRUE(device->closedWithoutReply(1000));
    }

    testing_support::TempDir dir;
    QProcess process;
    std::optional<testing_support::DeviceUploader> device;
};

} // namespace

// A device is still sending, so the user's close would ask; a signal's close does not, saves the
// changed geometry, stops the threads (the device's connection among them) and ends with 0.
TEST(BriscoSignalClose, EachSignalClosesWithoutTheQuestionAndEndsWithZero)
{
    for (const int number : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(strsignal(number));
        BriscoWithASendingDevice brisco;
        ASSERT_TRUE(brisco.start());
        ASSERT_EQ(::kill(brisco.pid(), number), 0);
        brisco.expectClosedWithEveryStep();
    }
}

// The user's close asks; a signal that comes while the question is open cancels it, and the
// close goes on without its answer.
TEST(BriscoSignalClose, SignalWhileTheCloseQuestionIsOpenClosesAndEndsWithZero)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_PLUGIN_PATH", WINDOW_USER_PLUGINS);
    environment.insert("QT_QPA_GENERIC_PLUGINS", "windowuser");
    BriscoWithASendingDevice brisco;
    ASSERT_TRUE(brisco.start(environment));
    brisco.process.write("close\n");
    QByteArray shown;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shown += brisco.process.readAllStandardOutput();
            return shown.contains("Вы действительно хотите выйти?");
        },
        10000));
    ASSERT_EQ(::kill(brisco.pid(), SIGTERM), 0);
    brisco.expectClosedWithEveryStep();
}

// The vehicle-name dialog waits for a person; a signal cancels it and closes the window without
// the question.
TEST(BriscoSignalClose, SignalWhileTheVehicleNameDialogIsOpenClosesTheWindow)
{
    testing_support::TempDir dir;
    prepareFolder(dir.path(), 0);
    brisco::TBriscoForm form(dir.path().string() + "/");
    int questions = 0;
    form.askQuitUnfinished = [&] {
        ++questions;
        return false;
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.rows().rowCount() == 1; }, 5000));
    ASSERT_FALSE(form.AllDevicesFinished());

    platform::CloseOnSignal closeOnSignal([&] { form.closeWithoutQuestion(); });
    bool dialogOpen = false;
    QTimer::singleShot(0, [&] {
        dialogOpen = qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr;
        ::raise(SIGHUP);
    });
    form.mnSettingsClick(); // returns once the dialog is gone
    EXPECT_TRUE(dialogOpen);
    EXPECT_TRUE(closeOnSignal.closeRequested());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(questions, 0);
}
