/*
 * Tests how device blocks are stored into per-day files. Data blocks are appended without the
 * records the file already ends with, and configuration blocks go whole to a separate log file.
 * The reply reaches the device only when the store succeeds. A fixture creates the device folder
 * and calls StoreDeviceBlock with the block in a connection's buffer over a loopback pair. Other
 * tests cover read-only, locked and missing files, and a write cut short by a file size limit.
 */
#include "collector/core/block_store.h"
#include "collector/core/device_folder.h"
#include "platform/file_access.h"
#include "tests/collector/core/collector_fixture.h"
#include "tests/collector/core/loopback_pair.h"
#include "tests/support/collector/device_blocks.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/resource.h>

using namespace testing_support;

namespace collector_tests {
namespace {

    // Passes device number 123 to records, the device every test here uses.
    std::string R(std::uint32_t first, std::uint32_t count)
    {
        return records(123, first, count);
    }

    // Expected names use a five-digit device number, then day, month and two-digit year. A folder
    // path is the base followed directly by that number, with no separator added.
    TEST(DeviceFiles, NamesArePlainConcatenations)
    {
        EXPECT_EQ(brisco::dayFileName(123, QDate(2026, 3, 5), "bin"), "00123-050326.bin");
        EXPECT_EQ(brisco::dayFileName(99999, QDate(2000, 12, 31), "log"), "99999-311200.log");
        EXPECT_EQ(brisco::deviceFolderPath("/srv/Store", 42), "/srv/Store00042");
        EXPECT_EQ(brisco::passwordFilePath("/srv/Data/", 7), "/srv/Data/00007/password.txt");
    }

    class BlockStore : public CollectorFixture {
    protected:
        void SetUp() override { std::filesystem::create_directories(deviceFolder(123)); }

        // Builds a connection state as if the whole block had arrived: the expected size equals
        // the byte count, and the buffer holds a copy of the bytes.
        bool store(brisco::BlockType type, const std::string& bytes)
        {
            brisco::TConnVars conn;
            conn.deviceNumber = 123;
            conn.blockType = type;
            conn.expectedSize = static_cast<std::uint32_t>(bytes.size());
            conn.blockBuffer = std::make_unique<std::uint8_t[]>(bytes.size());
            std::memcpy(conn.blockBuffer.get(), bytes.data(), bytes.size());
            return brisco::StoreDeviceBlock(context, pair.server, conn);
        }

        LoopbackPair pair;
    };

    struct StoreCase {
        const char* name;
        std::optional<std::string> before; // the data DayFile; none: absent
        std::string block;
        bool stored;
        std::string after;
    };

    void PrintTo(const StoreCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    // Where a block begins with records the file already ends with, only the rest is appended. For
    // example, a file of records 0-2 and a block of 2-4 share record 2, so 3 and 4 are added,
    // giving 0-4. A torn tail is first cut back to whole records.
    const StoreCase StoreCases[] = {
        { "first block of the day", std::nullopt, R(0, 2), true, R(0, 2) },
        { "empty block", std::nullopt, "", true, "" },
        { "13 bytes leave an empty file", std::nullopt, "0123456789ABC", false, "" },
        { "resent block is skipped whole", R(0, 3), R(0, 3), true, R(0, 3) },
        { "block longer than the file", R(0, 1), R(0, 3), true, R(0, 3) },
        { "one record of overlap", R(0, 3), R(2, 3), true, R(0, 5) },
        { "no overlap", R(0, 3), R(3, 2), true, R(0, 5) },
        // A kill in the middle of an append leaves part of a record; the resend restores it.
        { "torn record is cut back", R(0, 2) + R(2, 1).substr(0, 5), R(2, 2), true, R(0, 4) },
        { "torn record, then a block that overlaps", R(0, 3) + R(3, 1).substr(0, 7), R(2, 2), true,
            R(0, 4) },
    };

    class StoreTable : public BlockStore, public ::testing::WithParamInterface<StoreCase> { };

    TEST_P(StoreTable, AppendsWithoutTheOverlap)
    {
        const StoreCase& c = GetParam();
        if (c.before)
            writeFile(dayFile(123), *c.before);
        EXPECT_EQ(store(brisco::DataBlock, c.block), c.stored);
        // A successful store sends the data reply; a failed one sends nothing.
        EXPECT_EQ(pair.sentByServer(), c.stored ? brisco::DataReply : "");
        EXPECT_EQ(readFile(dayFile(123)), c.after);
    }

    INSTANTIATE_TEST_SUITE_P(Table, StoreTable, ::testing::ValuesIn(StoreCases));

    // Configuration blocks are neither checked for length nor matched against the file. The
    // 13-byte block is stored, and the repeated "abc" is appended again.
    TEST_F(BlockStore, ConfigurationBlocksGoToTheirOwnFileWhole)
    {
        writeFile(dayFile(123, "log"), "abc");
        EXPECT_TRUE(store(brisco::ConfigurationBlock, "abc"));
        EXPECT_TRUE(store(brisco::ConfigurationBlock, "13 bytes here"));
        EXPECT_EQ(pair.sentByServer(), std::string(brisco::ConfigurationReply) + "CONF ACCEPT\r\n");
        EXPECT_EQ(readFile(dayFile(123, "log")), "abcabc13 bytes here");
        EXPECT_FALSE(std::filesystem::exists(dayFile(123)));
    }

    TEST_F(BlockStore, ReadOnlyDayFileIsMadeWritable)
    {
        writeFile(dayFile(123), R(0, 1));
        // The store clears the read-only flag, appends, and leaves the flag cleared.
        platform::setReadOnly(dayFile(123), true);
        EXPECT_TRUE(store(brisco::DataBlock, R(1, 1)));
        EXPECT_EQ(pair.sentByServer(), brisco::DataReply);
        EXPECT_EQ(readFile(dayFile(123)), R(0, 2));
        EXPECT_FALSE(platform::isReadOnly(dayFile(123)));
    }

    TEST_F(BlockStore, DayFileHeldElsewhereRefusesTheStore)
    {
        writeFile(dayFile(123), R(0, 1));
        {
            // Another store, or the upload, has the file.
            const auto other = platform::openForWriting(dayFile(123), O_RDWR);
            // While another descriptor holds an exclusive lock, the store fails with no reply and
            // no change. Once the lock is released at the end of the block, the same store
            // succeeds.
            ASSERT_TRUE(platform::lockExclusive(other));
            EXPECT_FALSE(store(brisco::DataBlock, R(1, 1)));
            EXPECT_EQ(pair.sentByServer(), "");
            EXPECT_EQ(readFile(dayFile(123)), R(0, 1));
        }
        EXPECT_TRUE(store(brisco::DataBlock, R(1, 1)));
        EXPECT_EQ(pair.sentByServer(), brisco::DataReply);
        EXPECT_EQ(readFile(dayFile(123)), R(0, 2));
    }

    TEST_F(BlockStore, FailedWriteLeavesTheFileAsItWas)
    {
        writeFile(dayFile(123), R(0, 10));
        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // Ignoring SIGXFSZ makes a write past the size limit fail instead of ending the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Room for part of the block only: the first write is short, the next one fails.
        const rlimit small { R(0, 10).size() + 30, old.rlim_max };
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The limit and handler are put back right after the store, before any expectation runs.
        const bool stored = store(brisco::DataBlock, R(10, 5));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_FALSE(stored);
        EXPECT_EQ(pair.sentByServer(), "");
        // The partial append is undone, so the file holds exactly its ten records.
        EXPECT_EQ(readFile(dayFile(123)), R(0, 10));
        // The device sends it again and it is matched as new records.
        EXPECT_TRUE(store(brisco::DataBlock, R(10, 5)));
        EXPECT_EQ(readFile(dayFile(123)), R(0, 15));
    }

    TEST_F(BlockStore, MissingDeviceFolderStoresNothing)
    {
        std::filesystem::remove(deviceFolder(123));
        EXPECT_FALSE(store(brisco::DataBlock, R(0, 1)));
        EXPECT_EQ(pair.sentByServer(), "");
    }

} // namespace
} // namespace collector_tests
