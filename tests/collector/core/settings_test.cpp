/*
 * Tests for loading Brisco.ini: the defaults written on a first start, keys added to a partial
 * file, how ports are read, a read-only file, and the scan of the main window geometry. Each test
 * uses a fresh temporary folder as the program folder.
 */
#include "collector/core/main_geometry.h"
#include "collector/core/settings.h"
#include "platform/file_access.h"
#include "tests/support/common/temp_dir.h"

#include <gtest/gtest.h>

using brisco::LoadSettings;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class SettingsTest : public testing::Test {
protected:
    testing_support::TempDir dir_;
    std::string folder_ = dir_.path().string() + "/";
    std::string ini_ = folder_ + "Brisco.ini";
};

} // namespace

TEST_F(SettingsTest, FirstStartWritesEveryDefault)
{
    const brisco::BriscoSettings settings = LoadSettings(folder_);
    // Keys are written in a fixed order with CRLF line ends, and the data folder defaults to a
    // Data/ folder inside the program folder.
    EXPECT_EQ(readFile(ini_),
        "[COMMON]\r\nDataFolder=" + folder_
            + "Data/\r\nDevicePort=2225\r\nServerIp=192.168.0.2\r\nServerPort=2220\r\n"
              "SendBlockSize=0\r\n[VISUAL]\r\nMain=100,100,520,400,80,120,170,100\r\n");
    EXPECT_EQ(settings.DataFolder, folder_ + "Data/");
    EXPECT_EQ(settings.DevicePort, 2225);
    EXPECT_EQ(settings.ServerIp, "192.168.0.2");
    EXPECT_EQ(settings.ServerPort, 2220);
    EXPECT_EQ(settings.SendBlockSize, 0);
}

TEST_F(SettingsTest, AFileWithSomeKeysGainsJustTheMissingOnes)
{
    writeFile(ini_, "[COMMON]\r\nDataFolder=/store\r\nServerIp=\r\nDevicePort=abc\r\n");
    const brisco::BriscoSettings settings = LoadSettings(folder_);
    // Only the missing keys are appended; present ones keep their text, even an empty ServerIp and
    // a DevicePort of abc that does not read as a number.
    EXPECT_EQ(readFile(ini_),
        "[COMMON]\r\nDataFolder=/store\r\nServerIp=\r\nDevicePort=abc\r\nServerPort=2220\r\n"
        "SendBlockSize=0\r\n[VISUAL]\r\nMain=100,100,520,400,80,120,170,100\r\n");
    EXPECT_EQ(settings.DataFolder, "/store"); // a bare prefix: /store00042
    EXPECT_EQ(settings.ServerIp, "");
    // The unreadable abc gives the default port 2225, though the file keeps the text.
    EXPECT_EQ(settings.DevicePort, 2225);
}

TEST_F(SettingsTest, PortsGoThroughTheIntegerConversion)
{
    // A leading blank is accepted, no range is checked (70000 and -1 are kept), and empty or
    // unreadable text gives the default 2225.
    const struct {
        const char* text;
        std::int32_t port;
    } cases[] = { { "0x8B1", 2225 }, { "$8B1", 2225 }, { "abc", 2225 }, { "", 2225 },
        { " 70000", 70000 }, { "-1", -1 }, { "2226", 2226 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(ini_, std::string("[COMMON]\r\nDevicePort=") + c.text + "\r\n");
        EXPECT_EQ(LoadSettings(folder_).DevicePort, c.port);
    }
}

TEST_F(SettingsTest, AReadOnlyFileIsStillReadWithDefaultsForMissingKeys)
{
    writeFile(ini_, "[COMMON]\r\nDevicePort=3000\r\n");
    ASSERT_TRUE(platform::setReadOnly(ini_, true));
    const brisco::BriscoSettings settings = LoadSettings(folder_);
    // A read-only file is left unwritten, yet every missing key is still filled with its default.
    EXPECT_EQ(readFile(ini_), "[COMMON]\r\nDevicePort=3000\r\n");
    EXPECT_EQ(settings.DevicePort, 3000);
    EXPECT_EQ(settings.DataFolder, folder_ + "Data/");
    EXPECT_EQ(settings.ServerIp, "192.168.0.2");
    EXPECT_EQ(settings.ServerPort, 2220);
}

TEST(MainGeometry, TheScanStopsAtTheFirstNumberThatDoesNotRead)
{
    brisco::WindowGeometry geometry;
    brisco::ScanMainGeometry("100,100,520,400,80,120,170,100", geometry);
    EXPECT_EQ(geometry, (brisco::WindowGeometry { 100, 100, 520, 400, { 80, 120, 170, 100 } }));
    EXPECT_EQ(brisco::FormatMainGeometry(geometry), "100,100,520,400,80,120,170,100");

    // Reading stops at x: -5, 0x10 (16) and 300 replace their fields, while the height and the
    // other four keep the values of the previous scan.
    brisco::ScanMainGeometry("-5,0x10,300,x,1,2,3,4", geometry);
    EXPECT_EQ(geometry, (brisco::WindowGeometry { -5, 16, 300, 400, { 80, 120, 170, 100 } }));

    brisco::WindowGeometry fresh;
    // A first number that does not read leaves the whole geometry as it was.
    brisco::ScanMainGeometry("wide,1,2,3,4,5,6,7", fresh);
    EXPECT_EQ(fresh, brisco::WindowGeometry {});
}
