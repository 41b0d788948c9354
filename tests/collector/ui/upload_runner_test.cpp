/*
 * Exercises the upload runner against a local test server. The fixture builds a four-column device
 * list with rows for devices 1 and 2 and registers both devices. It wires the runner's row
 * callback to that list and its result callback to a vector. Each test drops day files into device
 * folders and starts a send, then checks the results, row texts, button state and which files
 * remain. The runner works in its own thread, so tests wait with qWaitFor for a result or stop it
 * themselves.
 */
#include "collector/core/device_folder.h"
#include "collector/ui/upload_runner.h"
#include "tests/support/collector/test_upload_server.h"
#include "tests/support/collector/upload_fixture.h"
#include "tests/support/common/screenshot.h"
#include "tests/support/common/temp_dir.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using namespace brisco;
using namespace testing_support;

namespace {

class UploadRunnerTest : public ::testing::Test {
protected:
    UploadRunnerTest()
    {
        list.setColumnCount(4);
        for (std::uint32_t number : { 1u, 2u }) {
            // Every row starts as device not found, with 0.00 and an unknown time, so a row that
            // keeps these texts was never updated by the runner.
            rows[number] = new QTreeWidgetItem(&list,
                { QString::number(number), "0.00", QStringLiteral("Прибор не обнаружен"),
                    QStringLiteral("не известно") });
        }
        setDevices(registry, { 1, 2 });
    }

    std::unique_ptr<UploadRunner> runner(std::uint16_t port)
    {
        auto created = std::make_unique<UploadRunner>(
            UploadRunner::Form { &window, &button,
                [this](std::uint32_t number, const QString& state, const QString& time) {
                    // Updates for device numbers that have no row are ignored.
                    if (rows.count(number)) {
                        rows[number]->setText(2, state);
                        rows[number]->setText(3, time);
                    }
                },
                [] { return nullptr; } },
            registry, UploadTarget { dataFolder, "127.0.0.1", port });
        created->showResult = [this](TSendStatus result) { results.push_back(result); };
        return created;
    }

    std::string dayFile(std::uint32_t device, const std::string& name)
    {
        const std::string folder = deviceFolderPath(dataFolder, device);
        std::filesystem::create_directories(folder);
        // Writes a three-byte day file into the device's folder and returns its path, so tests can
        // check whether the upload removed it.
        writeFile(folder + "/" + name, "abc");
        return folder + "/" + name;
    }

    TempDir dir;
    const std::string dataFolder = dir.file("Data") + "/";
    DeviceRegistry registry;
    QWidget window;
    QPushButton button;
    QTreeWidget list;
    std::map<std::uint32_t, QTreeWidgetItem*> rows;
    std::vector<TSendStatus> results;
};

TEST_F(UploadRunnerTest, RowsShowEachDevicesOutcomeAndOneMessageEndsTheRun)
{
    TestUploadServer server;
    const std::string file = dayFile(1, "00001-010126.bin");
    auto upload = runner(server.port());
    upload->btnSendToServerClick();
    // The button stays disabled while the run goes on and is enabled again once the single result
    // is reported.
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 10000));
    EXPECT_EQ(results, std::vector { SendDone });
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(upload->running());
    // A file the server accepted is deleted. Device 2, with no file, is marked as having no data
    // to send and stamped with a date and time matching the pattern below.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(rows[1]->text(2), QStringLiteral("Данные переданы"));
    EXPECT_EQ(rows[2]->text(2), QStringLiteral("Нет данных для отправки"));
    const QRegularExpression time(R"(^\d\d-\d\d-\d{4} \d\d:\d\d:\d\d$)");
    EXPECT_TRUE(time.match(rows[2]->text(3)).hasMatch()) << rows[2]->text(3).toStdString();
    list.resize(620, 120);
    for (int column = 0; column < 4; ++column)
        list.resizeColumnToContents(column);
    testing_support::saveScreenshot(&list, dir.path(), "brisco_upload_rows");
}

TEST_F(UploadRunnerTest, NoServerEndsWithTheConnectionMessage)
{
    // The port comes from a server that is destroyed at once, so nothing listens on it when the
    // runner connects.
    std::uint16_t port;
    {
        TestUploadServer closed;
        port = closed.port();
    }
    dayFile(2, "00002-010126.bin");
    auto upload = runner(port);
    upload->btnSendToServerClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 10000));
    EXPECT_EQ(results, std::vector { SendNoConnection });
    // Device 1 has no file and is reported as such; device 2's row keeps its first text, and the
    // failed connection ends the run with one SendNoConnection result.
    EXPECT_EQ(rows[1]->text(2), QStringLiteral("Нет данных для отправки"));
    EXPECT_EQ(rows[2]->text(2), QStringLiteral("Прибор не обнаружен"));
}

// Closing waits for the thread while events go on; destroying the runner waits without them.
TEST_F(UploadRunnerTest, ClosingOrDestroyingStopsAtOnceWithoutAMessage)
{
    for (const bool destroy : { false, true }) {
        TestUploadServer server;
        // The server holds its first answer for 1500 ms, so stopping 200 ms into the run falls
        // inside that answer.
        server.answer(TestUploadServer::Answer::Slow, TestUploadServer::Answer::Accept,
            std::chrono::milliseconds(1500));
        const std::string first = dayFile(1, "00001-010126.bin");
        const std::string second = dayFile(2, "00002-010126.bin");
        auto upload = runner(server.port());
        upload->btnSendToServerClick();
        QTest::qWait(200);
        QElapsedTimer waited;
        waited.start();
        if (destroy)
            upload.reset();
        else
            upload->stopAndWait();
        // Stopping must return well before the slow answer would end, report no result and delete
        // no file; device 2 is never reached.
        EXPECT_LT(waited.elapsed(), 1000) << destroy;
        EXPECT_TRUE(!upload || !upload->running());
        EXPECT_TRUE(results.empty()) << destroy;
        EXPECT_TRUE(std::filesystem::exists(first));
        EXPECT_TRUE(std::filesystem::exists(second));
        EXPECT_EQ(rows[2]->text(2), QStringLiteral("Прибор не обнаружен"));
        // Only when stopped, not destroyed, is device 1's row checked for the sending error.
        if (!destroy) {
            EXPECT_EQ(rows[1]->text(2), QStringLiteral("Ошибка при отправке"));
        }
    }
}

} // namespace
