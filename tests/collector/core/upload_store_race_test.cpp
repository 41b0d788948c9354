#include "collector/core/block_store.h"
#include "collector/core/day_file_lock.h"
#include "collector/core/upload_day_file.h"
#include "tests/collector/core/collector_fixture.h"
#include "tests/collector/core/loopback_pair.h"
#include "tests/support/collector/device_blocks.h"

#include <cstring>
#include <filesystem>

using namespace testing_support;

namespace collector_tests {
namespace {

    // The upload takes the DayFile and deletes it after the store has opened it but before the
    // store locks it: the store must then write into the new file at the path, never into the
    // deleted one, whose block would be lost.
    class UploadStoreRace : public CollectorFixture { };

    TEST_F(UploadStoreRace, StoreThatOpenedADayFileTheUploadThenDeletedWritesIntoANewOne)
    {
        std::filesystem::create_directories(deviceFolder(5));
        const std::string path = dayFile(5);
        writeFile(path, records(5, 0, 2));
        int opens = 0;
        brisco::betweenDayFileOpenAndLock = [&](const std::string& opened) {
            if (++opens > 1)
                return;
            brisco::UploadDayFile upload;
            ASSERT_TRUE(upload.open(opened));
            upload.removeWhileHeld();
        };

        const std::string block = records(5, 2, 3);
        brisco::TConnVars conn;
        conn.deviceNumber = 5;
        conn.blockType = brisco::DataBlock;
        conn.expectedSize = static_cast<std::uint32_t>(block.size());
        conn.blockBuffer = std::make_unique<std::uint8_t[]>(block.size());
        std::memcpy(conn.blockBuffer.get(), block.data(), block.size());
        LoopbackPair pair;
        const bool stored = brisco::StoreDeviceBlock(context, pair.server, conn);
        brisco::betweenDayFileOpenAndLock = nullptr;

        EXPECT_TRUE(stored);
        EXPECT_EQ(opens, 2);
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(readFile(path), block);
    }

} // namespace
} // namespace collector_tests
