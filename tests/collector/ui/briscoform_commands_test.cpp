/*
 * Tests the commands of the main window TBriscoForm: the vehicle-name settings dialog, the about
 * dialog and the upload button, including closing the window while an upload runs. The fixture
 * writes a device database with devices 5 and 42, and a settings file that points the upload at a
 * chosen local port. It then replaces the quit question, the shell opener and the upload result
 * display with recorders. Dialog tests use whileModal to act inside a modal dialog while the call
 * that opened it is still running. Upload tests read each outcome from the status column of the
 * rows.
 */
#include "collector/core/device_folder.h"
#include "collector/ui/about_form.h"
#include "collector/ui/briscoform.h"
#include "collector/ui/conf_form.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/device_uploader.h"
#include "tests/support/collector/full_listener.h"
#include "tests/support/collector/test_upload_server.h"
#include "tests/support/common/screenshot.h"
#include "tests/support/common/temp_dir.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace brisco;
using testing_support::readFile;
using Answer = testing_support::TestUploadServer::Answer;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

class BriscoCommandsTest : public testing::Test {
protected:
    // Tests that never upload keep the default port 1.
    TBriscoForm& open(std::uint16_t serverPort = 1)
    {
        fs::create_directories(folder + "DBF");
        // Two devices with passwords pw5 and pw42; device blocks sent in these tests must carry
        // the matching password.
        writeFile(folder + "DBF/fleet.nvx",
            "Norvex database 1.3\r\n2 "
            "records\r\n00005:\tPASSWORD=pw5;\r\n00042:\tPASSWORD=pw42;\r\n");
        // DevicePort=0 lets the listener bind a free port, which tests read back through the
        // core's listener.
        writeFile(folder + "Brisco.ini",
            "[COMMON]\r\nDevicePort=0\r\nDataFolder=" + dataFolder
                + "\r\nServerIp=127.0.0.1\r\nServerPort=" + std::to_string(serverPort) + "\r\n");
        form = std::make_unique<TBriscoForm>(folder);
        // The quit question always answers yes, so closing during an upload never waits on a
        // dialog.
        form->askQuitUnfinished = [] { return true; };
        auto shell = std::make_unique<platform::RecordingShellOpen>();
        opened = shell.get();
        form->shellOpen = std::move(shell);
        // Results are collected in order, so a test can wait until the list is non-empty and then
        // check that exactly one status arrived.
        form->upload().showResult = [this](TSendStatus result) { results.push_back(result); };
        form->show();
        // Calling the directory tick directly builds the rows at once, instead of after the
        // timer's delay.
        form->DirTimerTimer();
        return *form;
    }

    QString text(std::uint32_t device, int column)
    {
        // rowOf is dereferenced without a check, so the device must already have a row.
        return form->rows().row(*form->rows().rowOf(device)).texts[column];
    }

    // Runs `inside` once the modal dialog that `open` starts is up.
    template <typename Dialog>
    void whileModal(Dialog* TBriscoForm::*slot, void (TBriscoForm::*openIt)(),
        const std::function<void(Dialog&)>& inside)
    {
        bool ran = false;
        // A zero timer fires only once an event loop runs, which here is the modal loop started by
        // openIt. Had the call returned without a modal loop, ran would still be false at the
        // check below. Afterwards the form's pointer to the dialog must have been cleared.
        QTimer::singleShot(0, form.get(), [&] {
            ASSERT_TRUE(form.get()->*slot);
            inside(*(form.get()->*slot));
            ran = true;
        });
        (form.get()->*openIt)();
        EXPECT_TRUE(ran);
        EXPECT_EQ(form.get()->*slot, nullptr);
    }

    testing_support::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    const std::string dataFolder = folder + "Data/";
    std::unique_ptr<TBriscoForm> form;
    platform::RecordingShellOpen* opened = nullptr;
    std::vector<TSendStatus> results;
};

TEST_F(BriscoCommandsTest, OkRenamesTheRowsAtOnceCancelOnlySaves)
{
    open();
    // Grid row 1 holds device 42 and column 1 its model. Cancel leaves the caption as the number,
    // but the name is still written to CarsList.ini.
    whileModal<TConfForm>(&TBriscoForm::ConfForm, &TBriscoForm::mnSettingsClick, [](TConfForm& d) {
        d.sgCarsList->item(1, 1)->setText("Volvo FH");
        d.btnCancel->click();
    });
    EXPECT_EQ(text(42, 0), "42");
    EXPECT_NE(readFile(folder + "CarsList.ini").find("Model=Volvo FH"), std::string::npos);

    // The second dialog shows the name saved before, and OK applies both names to the captions at
    // once.
    whileModal<TConfForm>(&TBriscoForm::ConfForm, &TBriscoForm::mnSettingsClick, [](TConfForm& d) {
        EXPECT_EQ(d.sgCarsList->item(1, 1)->text(), "Volvo FH");
        d.sgCarsList->item(0, 1)->setText("MAN TGX");
        d.btnOk->click();
    });
    EXPECT_EQ(text(5, 0), "MAN TGX");
    EXPECT_EQ(text(42, 0), "Volvo FH");
}

TEST_F(BriscoCommandsTest, AboutShowsTheProgramVersionAndOpensTheMailLink)
{
    open();
    whileModal<TAboutForm>(&TBriscoForm::AboutForm, &TBriscoForm::mnAboutClick, [](TAboutForm& d) {
        EXPECT_EQ(d.VersionLabel->text(), QStringLiteral("Версия 1.0.1"));
        QTest::mouseClick(d.EM1Label, Qt::LeftButton);
        d.OKButton->click();
    });
    EXPECT_EQ(opened->opened,
        QStringList { "mailto:support@norvex.example?subject=\"Norvex - Brisco v1.0.1\"" });
}

TEST_F(BriscoCommandsTest, UploadButtonSendsTheFilesAndShowsTheOutcomeInTheRows)
{
    testing_support::TestUploadServer server;
    TBriscoForm& window = open(server.port());
    fs::create_directories(deviceFolderPath(dataFolder, 42));
    writeFile(deviceFolderPath(dataFolder, 42) + "/00042-010126.bin", "abc");
    window.btnSendToServer->click();
    // The button stays disabled for as long as the upload runs.
    EXPECT_FALSE(window.btnSendToServer->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 10000));
    EXPECT_EQ(results, std::vector { SendDone });
    EXPECT_TRUE(window.btnSendToServer->isEnabled());
    // Device 42 had a file and shows the sent status; device 5 had none and shows the no-data
    // status.
    EXPECT_EQ(text(42, 2), QStringLiteral("Данные переданы"));
    EXPECT_EQ(text(5, 2), QStringLiteral("Нет данных для отправки"));
    testing_support::saveScreenshot(&window, dir.path(), "brisco_main_after_upload");
}

TEST_F(BriscoCommandsTest, ClosingDuringAnUploadWaitsForItWithoutAMessage)
{
    testing_support::TestUploadServer server;
    // The server answers only after 1500 ms, so the close below happens while the upload is still
    // waiting.
    server.answer(testing_support::TestUploadServer::Answer::Slow,
        testing_support::TestUploadServer::Answer::Accept, std::chrono::milliseconds(1500));
    TBriscoForm& window = open(server.port());
    fs::create_directories(deviceFolderPath(dataFolder, 5));
    const std::string file = deviceFolderPath(dataFolder, 5) + "/00005-010126.bin";
    writeFile(file, "abc");
    window.btnSendToServer->click();
    QTest::qWait(200);
    QElapsedTimer closing;
    closing.start();
    EXPECT_TRUE(window.close());
    // Closing does not wait for the slow answer: it takes under a second, no result is shown and
    // the unsent file is kept.
    EXPECT_LT(closing.elapsed(), 1000);
    EXPECT_FALSE(window.upload().running());
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(fs::exists(file));
}

} // namespace

namespace {

TEST_F(BriscoCommandsTest, ClosingDuringAConnectionAttemptThatNeverCompletesTakesUnderTwoSeconds)
{
    // The upload connects to this listener's port, and the test requires that attempt to be still
    // running after 300 ms.
    const testing_support::FullListener full;
    TBriscoForm& window = open(full.port());
    fs::create_directories(deviceFolderPath(dataFolder, 5));
    writeFile(deviceFolderPath(dataFolder, 5) + "/00005-010126.bin", "abc");
    window.btnSendToServer->click();
    QTest::qWait(300);
    ASSERT_TRUE(window.upload().running());
    QElapsedTimer closing;
    closing.start();
    EXPECT_TRUE(window.close());
    EXPECT_LT(closing.elapsed(), 2000);
    EXPECT_FALSE(window.upload().running());
    EXPECT_TRUE(results.empty());
}

// The button pauses the device listener for the upload: a device that connects meanwhile is
// served only after it, and devices are served again after it.
TEST_F(BriscoCommandsTest, ADeviceConnectingDuringAnUploadIsServedAfterIt)
{
    testing_support::TestUploadServer server;
    server.answer(Answer::Slow, Answer::Accept, std::chrono::milliseconds(800));
    TBriscoForm& window = open(server.port());
    const std::uint16_t devicePort = window.core().listener()->port();
    fs::create_directories(deviceFolderPath(dataFolder, 42));
    writeFile(deviceFolderPath(dataFolder, 42) + "/00042-010126.bin", "abc");
    window.btnSendToServer->click();

    testing_support::DeviceUploader during(devicePort);
    ASSERT_TRUE(
        during.send(testing_support::dataBlock(5, "pw5", testing_support::records(5, 0, 1))));
    std::string reply;
    std::atomic<bool> replied = false;
    // The reply is awaited on another thread so that the GUI event loop keeps running through
    // qWait and qWaitFor.
    std::thread waiting([&] {
        reply = during.receiveReply(5000);
        replied = true;
    });
    QTest::qWait(300);
    EXPECT_TRUE(window.upload().running());
    // 300 ms into an upload that the server holds for 800 ms, the device still has no reply.
    EXPECT_FALSE(replied) << "served during the upload";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 10000));
    EXPECT_EQ(text(42, 2), QStringLiteral("Данные переданы"));
    waiting.join();
    EXPECT_EQ(reply, "DATA ACCEPT\r\n");

    // A second device after the upload shows that the listener serves again.
    testing_support::DeviceUploader after(devicePort);
    ASSERT_TRUE(
        after.send(testing_support::dataBlock(42, "pw42", testing_support::records(42, 0, 1))));
    EXPECT_EQ(after.receiveReply(5000), "DATA ACCEPT\r\n");
}

// The statuses of failed files that a server and the data folder can bring about, as the rows
// show them.
TEST_F(BriscoCommandsTest, EachFailedFileShowsItsStatusInItsRow)
{
    testing_support::TestUploadServer server;
    TBriscoForm& window = open(server.port());
    const std::string folder = deviceFolderPath(dataFolder, 5);
    const std::string file = folder + "/00005-010126.bin";
    struct Case {
        const char* text;
        Answer identification;
        Answer data;
        std::function<void()> prepare;
        std::function<void()> whileIdentified;
    };
    // Five cases, one status each. In the first, the file path is made a folder, so it cannot be
    // opened as a file. In the second, a slow identification leaves time to shrink the 3-byte file
    // to 1 byte once the server has the identification. Then come a refused identification,
    // refused data, and a sparse file of 2^32 bytes.
    const Case cases[] = {
        { "Ошибка при открытии файла", Answer::Accept, Answer::Accept,
            [&] { fs::create_directories(file); }, {} },
        { "Ошибка при чтении файла", Answer::Slow, Answer::Accept, [&] { writeFile(file, "abc"); },
            [&] { ASSERT_EQ(::truncate(file.c_str(), 1), 0); } },
        { "Прибор не обслуживается сервером", Answer::Refuse, Answer::Accept,
            [&] { writeFile(file, "abc"); }, {} },
        { "Данные не переданы", Answer::Accept, Answer::Refuse, [&] { writeFile(file, "abc"); },
            {} },
        // Too large for the length field of one record; sparse, so it takes no room.
        { "Неизвестная ошибка", Answer::Accept, Answer::Accept,
            [&] {
                writeFile(file, "");
                // 1 << 32 is 4294967296 bytes.
                ASSERT_EQ(::truncate(file.c_str(), off_t(1) << 32), 0);
            },
            {} },
    };
    for (const Case& c : cases) {
        // Each case starts from an empty device folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.prepare();
        server.answer(c.identification, c.data, std::chrono::milliseconds(500));
        results.clear();
        // Counting the uploads already recorded keeps the wait below looking only at this click's
        // upload.
        const std::size_t before = server.uploads().size();
        window.btnSendToServer->click();
        if (c.whileIdentified) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const auto uploads = server.uploads();
                    return uploads.size() > before && !uploads.back().identification.empty();
                },
                5000));
            c.whileIdentified();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 10000)) << c.text;
        // Even a failed file ends the run with SendDone; the failure shows only in the row.
        EXPECT_EQ(results, std::vector { SendDone }) << c.text;
        EXPECT_EQ(text(5, 2), QString::fromUtf8(c.text));
    }
}

} // namespace
