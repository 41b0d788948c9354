/*
 * Tests ScanDatabaseFolder, which reads the database files under a DBF folder into a
 * DeviceListBuilder: which files and folders it reads, in what order, which line wins for a
 * repeated number, which lines count, and how a missing folder or a FIFO is handled. scan runs one
 * scan into a fresh builder and flattens the list it takes into number and password pairs.
 */
#include "collector/core/database_scan.h"
#include "tests/support/common/temp_dir.h"
#include "tests/support/common/unwritten_fifo.h"

#include <filesystem>
#include <gtest/gtest.h>

using brisco::DeviceListBuilder;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

std::string header(int count)
{
    return "Norvex database 1.3\r\n" + std::to_string(count) + " records\r\n";
}

// A full record line as the database writer makes it, with more fields after the password and a
// CRLF ending.
std::string recordLine(const std::string& number, const std::string& password)
{
    return number + ":\tPASSWORD=" + password
        + ";\tTELNUM=;\tPIN=;\tPERIODWR=60;\tPERIODSEND=600;\tAPNAPN=;\tAPNUSR=;\tAPNPWD=;\t"
          "IP=192.168.0.10;\tPORT=2225;\tUSSD=\r\n";
}

class DatabaseScanTest : public testing::Test {
protected:
    void write(const std::string& relative, const std::string& bytes)
    {
        // Creates the parent folders first, so nested paths such as "D/inner.nvx" can be written.
        fs::create_directories(fs::path(dbf_ + relative).parent_path());
        writeFile(dbf_ + relative, bytes);
    }

    // Number and password of each device, ascending.
    std::vector<std::pair<std::uint32_t, std::string>> scan()
    {
        DeviceListBuilder builder;
        brisco::ScanDatabaseFolder(dbf_, "", builder);
        std::vector<std::pair<std::uint32_t, std::string>> devices;
        const auto list = builder.take();
        for (const auto& entry : *list)
            devices.emplace_back(entry->number, entry->password);
        return devices;
    }

    testing_support::TempDir dir_;
    std::string dbf_ = dir_.path().string() + "/DBF/";
};

using Devices = std::vector<std::pair<std::uint32_t, std::string>>;

} // namespace

// The companion file repeats both numbers, yet each device appears once, ascending, with its
// password.
TEST_F(DatabaseScanTest, DatabaseAndCompanionListEachDeviceOnce)
{
    write("fleet.nvx", header(2) + recordLine("00042", "secret42") + recordLine("00007", "pw7"));
    write("fleet-srv.nvx", header(2) + "00042:\tPASSWORD=secret42;\r\n00007:\tPASSWORD=pw7;\r\n");
    EXPECT_EQ(scan(), (Devices { { 7, "pw7" }, { 42, "secret42" } }));
}

TEST_F(DatabaseScanTest, TheFirstLineReadForANumberWins)
{
    // Files and folders are read by name as NTFS lists them, letters without regard to case,
    // folders depth first: c.nvx, then D/, then e.nvx, whatever order they were made in.
    write("e.nvx", header(1) + recordLine("00007", "fromE"));
    write("D/inner.nvx",
        header(3) + recordLine("00005", "fromD") + recordLine("00006", "fromD")
            + recordLine("00007", "fromD"));
    write("c.nvx", header(3) + recordLine("00005", "first") + recordLine("00005", "second"));
    // 5 comes from the first line of c.nvx, and 6 and 7 from D/inner.nvx, which is read before
    // e.nvx, so e.nvx's 7 is ignored.
    EXPECT_EQ(scan(), (Devices { { 5, "first" }, { 6, "fromD" }, { 7, "fromD" } }));
}

// Databases in five nested folders below DBF/ are read; one level deeper is not.
TEST_F(DatabaseScanTest, FiveFolderLevelsAreReadSixAreNot)
{
    write("1/2/3/4/5/five.nvx", header(1) + recordLine("00005", "five"));
    write("1/2/3/4/5/6/six.nvx", header(1) + recordLine("00006", "six"));
    EXPECT_EQ(scan(), (Devices { { 5, "five" } }));
}

// Any name ending in "nvx" in any case counts, even without a dot, while ".bak" after it does not;
// folders whose names start with a dot are skipped, but such files are read.
TEST_F(DatabaseScanTest, NamesThatEndInNvxAreReadInAnyCase)
{
    write("upper.NVX", header(1) + recordLine("00001", "upper"));
    write("nodotnvx", header(1) + recordLine("00002", "nodot"));
    write("backup.nvx.bak", header(1) + recordLine("00003", "backup"));
    write("other.txt", header(1) + recordLine("00004", "other"));
    write(".hidden/in.nvx", header(1) + recordLine("00005", "hidden"));
    write(".file.nvx", header(1) + recordLine("00006", "dotfile"));
    EXPECT_EQ(scan(), (Devices { { 1, "upper" }, { 2, "nodot" }, { 6, "dotfile" } }));
}

TEST_F(DatabaseScanTest, LinesCountOnlyWithinTheirFiftyCharactersAndNotForNumberZero)
{
    // "00009:PASSWORD=abc;" is 19 characters, so pad is 31 spaces; the 00009 line is then 6 + 31 +
    // 13 = 50 characters with its ';' last, while the 00008 line has one space more and its ';'
    // falls at 51.
    const std::string pad(50 - std::string("00009:PASSWORD=abc;").size(), ' ');
    write("cut.nvx",
        header(4) + "00000:\tPASSWORD=zero;\r\n" + "99999:\tPASSWORD=max;\r\n" + "00009:" + pad
            + "PASSWORD=abc;\r\n" + "00008:" + pad + " PASSWORD=abc;\r\n");
    // 00000 is dropped by the scan even though its line has the valid form, and 99999 is kept.
    EXPECT_EQ(scan(), (Devices { { 9, "abc" }, { 99999, "max" } }));
}

TEST_F(DatabaseScanTest, AMissingFolderGivesAnEmptyList)
{
    // The DBF folder is never created here.
    EXPECT_TRUE(scan().empty());
}

TEST_F(DatabaseScanTest, AFifoNamedLikeADatabaseIsSkippedWithoutWaiting)
{
    write("fleet.nvx", header(1) + recordLine("00003", "three"));
    // A FIFO with no writer under a database name; the scan is expected to return without blocking
    // on it and still read fleet.nvx.
    testing_support::UnwrittenFifo fifo(dbf_ + "stuck.nvx");
    Devices devices;
    EXPECT_TRUE(fifo.finishes([&] { devices = scan(); }));
    EXPECT_EQ(devices, (Devices { { 3, "three" } }));
}
