#include "collector/core/block_store.h"
#include "platform/clock.h"
#include "tests/e2e/brisco_run.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/resending_device.h"
#include "tests/support/common/temp_dir.h"

#include <QString>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A device records between its blocks, so the run lasts long enough to be cut.
constexpr std::uint32_t PauseBetweenBlocksMs = 10;

// A day of one device: so many blocks of so many 12-byte records.
struct Day {
    const char* name;
    std::uint32_t blocks;
    std::uint32_t recordsPerBlock;
};

void PrintTo(const Day& day, std::ostream* out)
{
    *out << day.name;
}

std::string blockBytes(const Day& day, std::uint32_t device, std::uint32_t block)
{
    return records(device, block * day.recordsPerBlock, day.recordsPerBlock);
}

// The records of the first `blocks` blocks, each once, in order.
std::string firstBlocks(const Day& day, std::uint32_t device, std::uint32_t blocks)
{
    return records(device, 0, blocks * day.recordsPerBlock);
}

std::string password(std::uint32_t device)
{
    return "pw" + std::to_string(device);
}

std::string dataBlockOf(const Day& day, std::uint32_t device, std::uint32_t block)
{
    return dataBlock(device, password(device), blockBytes(day, device, block));
}

// One device uploading its day on a thread of its own.
struct UploadingDevice {
    UploadingDevice(const Day& day, std::uint32_t number, std::uint16_t port)
        : day(day)
        , number(number)
        , thread([this, port] { run(port); })
    {
    }
    ~UploadingDevice() { thread.join(); }

    void run(std::uint16_t port)
    {
        ResendingDevice device(port, 30000);
        platform::SteadyClock clock;
        for (std::uint32_t block = 0; block < day.blocks; ++block) {
            if (!device.deliver(dataBlockOf(day, number, block), brisco::DataReply))
                break;
            ++answered;
            clock.sleepMs(PauseBetweenBlocksMs);
        }
        finished = answered == day.blocks && device.sendOnly("FINISH");
        connections = device.connections();
        done = true;
    }

    const Day day;
    const std::uint32_t number;
    std::atomic<std::uint32_t> answered = 0;
    std::atomic<bool> finished = false;
    std::atomic<int> connections = 0;
    std::atomic<bool> done = false;
    std::thread thread;
};

std::string fleetDatabase(const std::vector<std::uint32_t>& numbers)
{
    std::string text = "Norvex database 1.3\r\n" + std::to_string(numbers.size()) + " records\r\n";
    for (const std::uint32_t number : numbers)
        text += QString::asprintf("%05u:\tPASSWORD=", number).toStdString() + password(number)
            + ";\r\n";
    return text;
}

class CollectorRestart : public ::testing::TestWithParam<Day> { };

// Brisco killed while devices upload and started again: the devices connect again and resend what
// was not answered, and every day ends whole, each record once. Large blocks span many receives,
// and a kill may leave part of one in the file.
TEST_P(CollectorRestart, KilledWhileDevicesUploadAndStartedAgainEveryDayEndsWhole)
{
    const Day& day = GetParam();
    TempDir dir;
    e2e::BriscoRun brisco(dir.path() / "Brisco");
    constexpr std::uint32_t LostReplyDevice = 9;
    const std::vector<std::uint32_t> paced { 11, 12, 13, 14 };
    std::vector<std::uint32_t> all = paced;
    all.insert(all.begin(), LostReplyDevice);
    fs::create_directories(brisco.dbfFolder());
    writeFile(brisco.dbfFolder() + "fleet.nvx", fleetDatabase(all));
    ASSERT_TRUE(brisco.start());
    ASSERT_TRUE(brisco.waitForDevices(all));

    // A block is stored but its reply never reaches the device, which sends it again after the
    // restart.
    ResendingDevice lostReply(brisco.devicePort());
    const std::uint32_t lostBlock = 3;
    for (std::uint32_t block = 0; block < lostBlock; ++block)
        ASSERT_TRUE(lostReply.deliver(dataBlockOf(day, LostReplyDevice, block), brisco::DataReply));
    ASSERT_TRUE(lostReply.sendOnly(dataBlockOf(day, LostReplyDevice, lostBlock)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return storedData(brisco.deviceFolder(LostReplyDevice))
                == firstBlocks(day, LostReplyDevice, lostBlock + 1);
        },
        20000));
    lostReply.dropConnection();

    std::deque<UploadingDevice> devices;
    for (const std::uint32_t number : paced)
        devices.emplace_back(day, number, brisco.devicePort());

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::ranges::all_of(devices, [](const auto& d) { return d.answered >= 15; });
        },
        30000));
    ASSERT_TRUE(brisco.kill());
    for (const UploadingDevice& device : devices)
        EXPECT_LT(device.answered, day.blocks)
            << "device " << device.number << " ended before the kill";

    ASSERT_TRUE(brisco.start());
    for (std::uint32_t block = lostBlock; block < day.blocks; ++block)
        ASSERT_TRUE(lostReply.deliver(dataBlockOf(day, LostReplyDevice, block), brisco::DataReply))
            << "block " << block;
    EXPECT_TRUE(lostReply.sendOnly("FINISH"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::ranges::all_of(devices, [](const auto& d) { return d.done.load(); }); },
        120000));

    EXPECT_EQ(storedData(brisco.deviceFolder(LostReplyDevice)),
        firstBlocks(day, LostReplyDevice, day.blocks));
    for (const UploadingDevice& device : devices) {
        SCOPED_TRACE(device.number);
        EXPECT_TRUE(device.finished);
        EXPECT_GE(device.connections, 2) << "it connected again after the kill";
        EXPECT_EQ(storedData(brisco.deviceFolder(device.number)),
            firstBlocks(day, device.number, day.blocks));
    }
    EXPECT_TRUE(brisco.stop());
}

INSTANTIATE_TEST_SUITE_P(Days, CollectorRestart,
    ::testing::Values(Day { "small blocks", 200, 4 }, Day { "blocks of 32484 bytes", 60, 2707 }),
    [](const auto& info) { return info.index == 0 ? "SmallBlocks" : "LargeBlocks"; });

} // namespace
