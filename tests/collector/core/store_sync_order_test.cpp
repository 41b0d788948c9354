/*
 * Checks the order of writes, syncs and the reply while the collector stores data blocks from a
 * device. RecordingCalls stands between the store and the system, noting each write, sync and
 * reply with the file it concerns, and can make data syncs fail. One block is fed at a time
 * through ProcessDevicePacket on the server end of a LoopbackPair, and the reply is read back on
 * the client end, so each step list belongs to one block.
 */
#include "collector/core/block_store.h"
#include "collector/core/device_folder.h"
#include "collector/core/device_packet.h"
#include "collector/core/store_calls.h"
#include "collector/core/wall_clock.h"
#include "tests/collector/core/collector_fixture.h"
#include "tests/collector/core/loopback_pair.h"
#include "tests/support/collector/device_blocks.h"

#include <filesystem>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace collector_tests {
namespace {

    // Notes every write, sync and reply of the store, with the file or folder it concerns
    // relative to root, and passes it on to the system.
    class RecordingCalls final : public brisco::StoreCalls {
    public:
        explicit RecordingCalls(fs::path root)
            : root_(std::move(root))
        {
        }

        // Notes the write, then passes it on unchanged.
        bool writeAt(
            int fd, const std::uint8_t* bytes, std::size_t size, off_t offset) const override
        {
            steps.push_back("write " + fileOf(fd));
            return StoreCalls::writeAt(fd, bytes, size, offset);
        }
        bool syncData(int fd) const override
        {
            steps.push_back("sync " + fileOf(fd));
            // With failSync set, the sync is still made and noted, but it is reported as failed.
            return !failSync && StoreCalls::syncData(fd);
        }
        bool syncFolder(const std::string& folder) const override
        {
            steps.push_back("sync folder " + fs::relative(folder, root_).string());
            return StoreCalls::syncFolder(folder);
        }
        void reply(
            const platform::TcpSocket& socket, const char* bytes, std::size_t n) const override
        {
            steps.push_back("reply");
            StoreCalls::reply(socket, bytes, n);
        }

        mutable std::vector<std::string> steps;
        bool failSync = false;

    private:
        // Finds the path of an open descriptor through /proc/self/fd, relative to root, and names
        // any temporary file of the password "new password.txt" so the steps do not depend on its
        // passing name.
        std::string fileOf(int fd) const
        {
            std::string path
                = fs::relative(fs::read_symlink("/proc/self/fd/" + std::to_string(fd)), root_)
                      .string();
            // password.txt is written under a passing name first.
            const auto temporary = path.find("password.txt.");
            return temporary == std::string::npos ? path
                                                  : path.substr(0, temporary) + "new password.txt";
        }

        fs::path root_;
    };

    // Records of device 123, starting at record first, count of them.
    std::string R(std::uint32_t first, std::uint32_t count)
    {
        return records(123, first, count);
    }

    // On a real disk, where a sync costs what it costs devices in the field.
    TEST(StoreSyncOrder, ReplyComesOnlyAfterTheBlockAndNewEntriesAreOnDisk)
    {
        // The temporary folder is made under the current folder, not the default temporary one,
        // which may be in memory where a sync costs nothing.
        const TempDir temp(fs::current_path());
        struct statfs disk { };
        ASSERT_EQ(::statfs(temp.path().c_str(), &disk), 0);
        ASSERT_NE(disk.f_type, TMPFS_MAGIC) << "the test folder must be on a disk";

        brisco::DeviceRegistry registry;
        {
            auto list = std::make_unique<brisco::DeviceList>();
            list->push_back(std::make_unique<brisco::TGSMEntry>(123, "Pass_123"));
            brisco::DeviceListGuard guard(registry.lock());
            registry.replace(std::move(list));
        }
        RecordingWindow window;
        platform::VirtualClock clock;
        RecordingCalls calls(temp.path());
        const std::string dataFolder = temp.file("Data") + "/";
        // Passing the recording calls makes the listener use them for all its writes, syncs and
        // replies.
        const brisco::ListenerContext context { registry, dataFolder, window, clock, 0, &calls };
        // The day file is named from the wall clock's current date, as the store names it.
        const std::string day
            = "Data/00123/" + brisco::dayFileName(123, brisco::currentWallClock().date(), "bin");
        LoopbackPair pair;
        brisco::TConnVars conn;
        // Each packet clears the steps first, and the reply is read only after processing returns,
        // so a block that gets no reply gives an empty string.
        const auto send = [&](const std::string& packet) {
            calls.steps.clear();
            EXPECT_TRUE(brisco::ProcessDevicePacket(
                context, conn, pair.server, packet.data(), packet.size()));
            return pair.sentByServer();
        };

        EXPECT_EQ(send(dataBlock(123, "Pass_123", R(0, 2))), brisco::DataReply);
        // The first block creates the folders and the password file: each new entry is synced
        // along with the folder that holds it, from the root down, all before the records are
        // written and before the reply.
        EXPECT_EQ(calls.steps,
            (std::vector<std::string> { "sync folder .", "sync folder Data",
                "sync Data/00123/new password.txt", "sync folder Data/00123", "write " + day,
                "sync " + day, "sync folder Data/00123", "reply" }));

        EXPECT_EQ(send(dataBlock(123, "Pass_123", R(2, 1))), brisco::DataReply);
        // Once the folders and file exist, a block costs only the write, its sync and the reply.
        EXPECT_EQ(
            calls.steps, (std::vector<std::string> { "write " + day, "sync " + day, "reply" }));

        // A resend writes nothing, yet what it matches is made sure of before the reply.
        EXPECT_EQ(send(dataBlock(123, "Pass_123", R(2, 1))), brisco::DataReply);
        EXPECT_EQ(calls.steps, (std::vector<std::string> { "sync " + day, "reply" }));

        // A failed sync is a failed write: no reply, and the file as it was.
        calls.failSync = true;
        // Records 3 and 4 are not kept: the file still holds just records 0 to 2.
        EXPECT_EQ(send(dataBlock(123, "Pass_123", R(3, 2))), "");
        EXPECT_EQ(calls.steps, (std::vector<std::string> { "write " + day, "sync " + day }));
        EXPECT_EQ(readFile(temp.file(day)), R(0, 3));
    }

} // namespace
} // namespace collector_tests
