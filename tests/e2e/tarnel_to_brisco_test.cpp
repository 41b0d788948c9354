#include "collector/core/block_store.h"
#include "collector/core/send_status.h"
#include "collector/ui/briscoform.h"
#include "tests/configurator/ui/write_all_fixture.h"
#include "tests/e2e/brisco_run.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/resending_device.h"
#include "tests/support/collector/test_upload_server.h"
#include "tests/support/common/screenshot.h"

#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

void retype(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Device 00017 on Tarnel's simulated bus beside a Brisco run in a program folder of its own.
class TarnelToBriscoTest : public testing::Test,
                           protected tarnel_testing::NorvexDeviceHolder,
                           protected tarnel_testing::FormEnvironment {
protected:
    static constexpr std::uint32_t Device = 17;
    static constexpr std::uint32_t Blocks = 6;
    static constexpr std::uint32_t RecordsPerBlock = 5;
    const QString Password = "Fleet_42";

    TarnelToBriscoTest() { adapters.plug("Norvex", "00017", &device); }

    // Tarnel's window opens on a new database in Brisco's "DBF" folder and reads the device.
    tarnel::TGpsConfForm& openTarnel()
    {
        dialogs.choose(QString::fromStdString(brisco.dbfFolder() + "devices.nvx"));
        tarnel = std::make_unique<tarnel::TGpsConfForm>(services());
        tarnel->show();
        // The detection queued at start-up reads the device.
        QCoreApplication::processEvents();
        return *tarnel;
    }

    // The device's upload, one block after the other, each answered, then the finish word.
    std::string uploadDay()
    {
        ResendingDevice uploader(brisco.devicePort());
        std::string sent;
        for (std::uint32_t block = 0; block < Blocks; ++block) {
            const std::string bytes = records(Device, block * RecordsPerBlock, RecordsPerBlock);
            EXPECT_TRUE(uploader.deliver(
                dataBlock(Device, Password.toStdString(), bytes), brisco::DataReply));
            sent += bytes;
        }
        EXPECT_TRUE(uploader.sendOnly("FINISH"));
        return sent;
    }

    TestUploadServer server;
    e2e::BriscoRun brisco { dir.path() / "Brisco", server.port() };
    std::unique_ptr<tarnel::TGpsConfForm> tarnel;
};

TEST_F(TarnelToBriscoTest, DeviceWrittenWithTarnelUploadsToBriscoAndTheDayGoesToTheServer)
{
    ASSERT_TRUE(brisco.start());
    // Up once it has listed its (still empty) database folder.
    ASSERT_TRUE(brisco.waitForDevices({}));

    tarnel::TGpsConfForm& window = openTarnel();
    ASSERT_EQ(window.CommandInfo->text(), "Данные успешно считаны из устройства");
    retype(window.Edit6, Password);
    QTest::mouseClick(window.Button5, Qt::LeftButton);
    ASSERT_EQ(window.CommandInfo->text(), "Данные успешно записаны в устройство");
    EXPECT_EQ(device.settings.password, Password.toStdString());
    QElapsedTimer sinceSave;
    sinceSave.start();
    EXPECT_TRUE(fs::exists(brisco.dbfFolder() + "devices-srv.nvx"));

    // Brisco sees the new database file by itself.
    ASSERT_TRUE(brisco.waitForDevices({ Device }));
    const qint64 registeredMs = sinceSave.elapsed();
    std::printf("device registered %lld ms after the save\n", static_cast<long long>(registeredMs));
    // About a second; more is allowed for a machine loaded by parallel tests.
    EXPECT_LT(registeredMs, 5000);

    const std::string sent = uploadDay();
    EXPECT_EQ(storedData(brisco.deviceFolder(Device)), sent);
    EXPECT_EQ(readFile(brisco.deviceFolder(Device) + "/password.txt"), Password.toStdString());
    ASSERT_TRUE(brisco.stop());

    // The upload, from Brisco's window on the same program folder.
    brisco::TBriscoForm collector(brisco.programFolder());
    collector.askQuitUnfinished = [] { return true; };
    std::vector<brisco::TSendStatus> results;
    collector.upload().showResult = [&](brisco::TSendStatus result) { results.push_back(result); };
    collector.show();
    collector.DirTimerTimer();
    collector.btnSendToServer->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.empty(); }, 30000));
    EXPECT_EQ(results, std::vector { brisco::SendDone });
    const auto uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_GE(uploads[0].data.size(), 26u);
    EXPECT_EQ(std::string(uploads[0].data.begin() + 26, uploads[0].data.end()), sent);
    EXPECT_EQ(storedData(brisco.deviceFolder(Device)), "") << "the sent day is deleted";
    const auto row = collector.rows().rowOf(Device);
    ASSERT_TRUE(row);
    EXPECT_EQ(collector.rows().row(*row).texts[2], QStringLiteral("Данные переданы"));

    saveScreenshot(&window, dir.path(), "e2e-tarnel");
    saveScreenshot(&collector, dir.path(), "e2e-brisco");
}

} // namespace
