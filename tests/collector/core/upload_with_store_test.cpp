/*
 * Tests the DayFile lock helpers, and how uploads to a test server coexist with devices storing
 * blocks through the listener. isFileAtPath tells whether a held handle is still the file at a
 * path. openLockedDayFile opens a regular file at a path under a lock that a second opener cannot
 * take. The UploadWithDevicesTest fixture joins the collector fixture's data folder and listener
 * context with a local TestUploadServer. It also adds a RecordingUploadLink that reports when each
 * TSendToServer run has finished.
 */
#include "collector/core/day_file_lock.h"
#include "collector/core/listen_process.h"
#include "collector/core/send_to_server.h"
#include "tests/collector/core/collector_fixture.h"
#include "tests/support/collector/device_blocks.h"
#include "tests/support/collector/device_uploader.h"
#include "tests/support/collector/test_upload_server.h"
#include "tests/support/collector/upload_fixture.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

using namespace brisco;
using namespace testing_support;

namespace {

TEST(DayFileLockTest, AFileDeletedOrReplacedIsNoLongerTheFileAtItsPath)
{
    TempDir dir;
    const std::string path = dir.file("00001-010126.bin");
    writeFile(path, "a");
    platform::FileHandle held = platform::openForReading(path);
    EXPECT_TRUE(isFileAtPath(held, path));
    std::filesystem::remove(path);
    // Once the file is removed, the held handle no longer matches the path, and a new file written
    // there afterwards does not match it either.
    EXPECT_FALSE(isFileAtPath(held, path));
    writeFile(path, "b");
    EXPECT_FALSE(isFileAtPath(held, path));

    platform::FileHandle store = openLockedDayFile(path, O_RDWR | O_CREAT);
    ASSERT_TRUE(store);
    EXPECT_TRUE(isFileAtPath(store, path));
    // The first locked handle is still held here, so a second open at the same path returns an
    // empty handle.
    EXPECT_FALSE(openLockedDayFile(path, O_RDWR | O_CREAT)) << "a second holder must fail";
}

// A FIFO, a device or a folder where the DayFile goes is never taken for one.
TEST(DayFileLockTest, OnlyARegularFileIsOpened)
{
    TempDir dir;
    const std::string fifo = dir.file("00001-010126.bin");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string device = dir.file("00002-010126.bin");
    // The device case is a symbolic link to the null device, so the path resolves to something
    // that is not a regular file.
    std::filesystem::create_symlink("/dev/null", device);
    const std::string folder = dir.file("00003-010126.bin");
    std::filesystem::create_directory(folder);
    for (const std::string& path : { fifo, device, folder })
        EXPECT_FALSE(openLockedDayFile(path, O_RDWR | O_CREAT)) << path;
}

class UploadWithDevicesTest : public collector_tests::CollectorFixture {
protected:
    // Uploads read from the fixture's data folder and go to the test server on the loopback
    // address.
    UploadTarget target() { return { dataFolder, "127.0.0.1", server.port() }; }

    TestUploadServer server;
    RecordingUploadLink link;
};

// A device stores blocks into the DayFile that uploads keep sending and deleting: every block
// answered "DATA ACCEPT" is at the server or still on disk.
TEST_F(UploadWithDevicesTest, NoAcceptedBlockIsLostToAnUpload)
{
    registerDevices({ { 1, "secret12" } });
    auto listener = TListenProc::start(context);
    ASSERT_TRUE(listener);

    std::vector<std::string> accepted;
    std::atomic<bool> deviceDone = false;
    std::thread device([&] {
        DeviceUploader uploader(listener->port());
        // 150 blocks of 4 records each, numbered on from block * 4, so each block's bytes differ
        // and can be found afterwards.
        for (std::uint32_t block = 0; block < 150; ++block) {
            const std::string bytes = records(7, block * 4, 4);
            // A block not stored gets no reply; the device sends it again.
            for (int attempt = 0; attempt < 50; ++attempt) {
                uploader.send(dataBlock(1, "secret12", bytes));
                // Each attempt waits 300 ms for a reply, and up to 50 attempts are made. Only a
                // block answered with the accept line is recorded.
                if (uploader.receiveReply(300) == "DATA ACCEPT\r\n") {
                    accepted.push_back(bytes);
                    break;
                }
            }
        }
        deviceDone = true;
    });
    int runs = 0;
    // Uploads run one after another for as long as the device is sending. Each starts only after
    // the link reports that the previous one finished, so stores and uploads keep overlapping.
    while (!deviceDone) {
        link.reset();
        TSendToServer upload(registry, target(), link);
        upload.start();
        ASSERT_TRUE(link.waitFinished());
        ++runs;
    }
    device.join();
    listener->stop();

    std::string everything;
    // Up to the first 26 bytes of each upload are left out; min keeps a shorter upload from being
    // cut past its end.
    for (const auto& upload : server.uploads())
        everything.append(
            upload.data.begin() + std::min<std::size_t>(26, upload.data.size()), upload.data.end());
    if (std::filesystem::exists(dayFile(1)))
        everything += readFile(dayFile(1));
    EXPECT_EQ(accepted.size(), 150u);
    for (const std::string& block : accepted)
        EXPECT_NE(everything.find(block), std::string::npos);
    // More than one run shows that uploads actually interleaved with the device's blocks.
    EXPECT_GT(runs, 1);
}

// While an upload runs the listener takes no new device; the device is served after it.
TEST_F(UploadWithDevicesTest, ListenerPausedDuringAnUploadServesTheDeviceAfterIt)
{
    registerDevices({ { 2, "secret12" } });
    auto listener = TListenProc::start(context);
    ASSERT_TRUE(listener);
    std::filesystem::create_directories(deviceFolder(2));
    writeFile(deviceFolder(2) + "/00002-010126.bin", records(1, 0, 1));
    server.answer(TestUploadServer::Answer::Slow, TestUploadServer::Answer::Accept,
        std::chrono::milliseconds(800));

    listener->pause();
    TSendToServer upload(registry, target(), link);
    upload.start();
    DeviceUploader uploader(listener->port());
    uploader.send(dataBlock(2, "secret12", records(2, 0, 1)));
    // With the listener paused, the block gets no reply within 300 ms, while the slow server keeps
    // the upload running for about 800 ms.
    EXPECT_EQ(uploader.receiveReply(300), "") << "served during the upload";
    ASSERT_TRUE(link.waitFinished());
    listener->resume();
    // After resume, the waiting connection is served, so the reply arrives within the longer wait.
    EXPECT_EQ(uploader.receiveReply(5000), "DATA ACCEPT\r\n");
    listener->stop();
}

} // namespace
