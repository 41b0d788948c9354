#include "collector/core/block_store.h"
#include "tests/e2e/brisco_run.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/resending_device.h"
#include "tests/support/common/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A FIFO where Devices.txt goes is not written, and opening it waits for nobody: the window goes
// on, the device is served and the program ends on SIGTERM as always.
TEST(CollectorFifoFiles, AFifoNamedDevicesTxtStopsNeitherTheDevicesNorTheSignal)
{
    TempDir dir;
    e2e::BriscoRun brisco(dir.path() / "Brisco");
    fs::create_directories(brisco.dbfFolder());
    writeFile(brisco.dbfFolder() + "fleet.nvx",
        "Norvex database 1.3\r\n1 records\r\n00007:\tPASSWORD=Pass_007;\r\n");
    const std::string devicesTxt = brisco.programFolder() + "Devices.txt";
    ASSERT_EQ(::mkfifo(devicesTxt.c_str(), 0644), 0);
    ASSERT_TRUE(brisco.start());

    // Connections before the list is built are refused; the device sends again.
    ResendingDevice device(brisco.devicePort(), 20000);
    const std::string bytes = records(7, 0, 4);
    ASSERT_TRUE(device.deliver(dataBlock(7, "Pass_007", bytes), brisco::DataReply));
    EXPECT_EQ(storedData(brisco.deviceFolder(7)), bytes);
    EXPECT_TRUE(fs::is_fifo(devicesTxt));

    ASSERT_TRUE(brisco.stop());
    EXPECT_TRUE(brisco.endedWithZero());
}

} // namespace
