#include "collector/core/block_store.h"
#include "tests/e2e/brisco_run.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/device_uploader.h"
#include "tests/support/common/temp_dir.h"

#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr unsigned OpenFiles = 256;
constexpr int IdleConnections = 320;

std::size_t openDescriptors(qint64 pid)
{
    std::error_code error;
    const auto entries = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
    return error ? 0 : std::distance(entries, fs::directory_iterator());
}

// User and system time of the whole process, in seconds.
double cpuSeconds(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which ends at the last ")"; utime and stime are the
    // 14th and 15th of the line.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i)
        fields >> field;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// More devices than descriptors: the collector waits for one to come free instead of spinning on
// failed accepts, and serves the device that waited once the idle connections are gone.
TEST(CollectorDescriptors, OutOfDescriptorsTheListenerWaitsAndServesLater)
{
#ifdef CHECKS_NEED_DESCRIPTORS
    GTEST_SKIP() << "the sanitizer's own checks fail in a collector out of descriptors";
#endif
    TempDir dir;
    e2e::BriscoRun brisco(dir.path() / "Brisco");
    fs::create_directories(brisco.dbfFolder());
    writeFile(brisco.dbfFolder() + "fleet.nvx",
        "Norvex database 1.3\r\n1 records\r\n00007:\tPASSWORD=Pass_007;\r\n");
    brisco.limitOpenFiles(OpenFiles);
    ASSERT_TRUE(brisco.start());
    ASSERT_TRUE(brisco.waitForDevices({ 7 }));
    const qint64 pid = brisco.processId();

    std::deque<DeviceUploader> idle;
    for (int i = 0; i < IdleConnections; ++i)
        ASSERT_TRUE(idle.emplace_back(brisco.devicePort()).connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return openDescriptors(pid) >= OpenFiles - 4; }, 20000));

    // A listener that tried again at once would burn a whole core here.
    constexpr int WatchMs = 1000;
    const double before = cpuSeconds(pid);
    QTest::qWait(WatchMs);
    const double used = cpuSeconds(pid) - before;
    EXPECT_LT(used, 0.25 * WatchMs / 1000) << "seconds of processor time while out of descriptors";

    DeviceUploader device(brisco.devicePort()); // waits in the queue of the listening socket
    idle.clear();
    // The block goes once the collector has let the idle connections go: sent earlier, it could
    // reach a store still short of descriptors, which refuses it (the device would send it again).
    ASSERT_TRUE(QTest::qWaitFor([&] { return openDescriptors(pid) < OpenFiles / 2; }, 20000));
    const std::string bytes = records(7, 0, 4);
    ASSERT_TRUE(device.send(dataBlock(7, "Pass_007", bytes)));
    EXPECT_EQ(device.receiveReply(20000), brisco::DataReply);
    EXPECT_EQ(readFile(brisco.deviceFolder(7) + "/" +
                  [&] {
                      for (const auto& entry : fs::directory_iterator(brisco.deviceFolder(7)))
                          if (entry.path().extension() == ".bin")
                              return entry.path().filename().string();
                      return std::string();
                  }()),
        bytes);
    EXPECT_TRUE(brisco.stop());
}

} // namespace
