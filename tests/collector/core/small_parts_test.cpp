/*
 * Tests for small pieces of the collector: how rows of the device list are ordered, the conversion
 * of times to day counts and back, and reading the program version and folder.
 */
#include "collector/core/device_order.h"
#include "collector/core/event_time.h"
#include "collector/core/program_identity.h"

#include <filesystem>
#include <gtest/gtest.h>

using brisco::DeviceRowKey;
using brisco::lvServiceDevicesCompare;

TEST(DeviceOrder, StateRankThenNumberAndUnknownRowsLast)
{
    const DeviceRowKey receiving { 9, brisco::Receiving };
    const DeviceRowKey lost { 8, brisco::LinkLost };
    const DeviceRowKey notDetected { 7, brisco::NotDetected };
    const DeviceRowKey finished { 1, brisco::Finished };
    const DeviceRowKey unknown { 2, std::nullopt };
    const DeviceRowKey unknownToo { 3, std::nullopt };
    // The array lists the keys in their expected order, so comparing every pair checks a strict
    // order: negative only when the first comes earlier, zero only for the same key.
    const DeviceRowKey order[] = { receiving, lost, notDetected, finished, unknown, unknownToo };
    // Device 9 receiving comes before device 1 finished: the state ranks first, the number decides
    // only within the same state, and rows with no state come last.
    for (std::size_t a = 0; a < std::size(order); ++a)
        for (std::size_t b = 0; b < std::size(order); ++b) {
            const int result = lvServiceDevicesCompare(order[a], order[b]);
            EXPECT_EQ(result < 0, a < b) << a << " " << b;
            EXPECT_EQ(result == 0, a == b) << a << " " << b;
        }
    EXPECT_LT(lvServiceDevicesCompare({ 5, brisco::Finished }, { 6, brisco::Finished }), 0);
}

TEST(EventTime, CountsLocalDaysFromTheClassLibraryEpoch)
{
    const QDateTime noon(QDate(1900, 1, 1), QTime(12, 0));
    // Noon on 1 January 1900 gives 2.5, so day zero starts two days before that date, and the half
    // is the noon.
    EXPECT_DOUBLE_EQ(brisco::ToEventTime(noon), 2.5);
    const QDateTime moment(QDate(2026, 3, 5), QTime(23, 59, 58));
    EXPECT_EQ(brisco::FromEventTime(brisco::ToEventTime(moment)), moment);
}

TEST(ProgramIdentity, VersionAndFolder)
{
    // Parts missing from the version text read as 0: "2.5" gives release 0.
    const auto version = brisco::ScanProgramVersion("1.0.1.16");
    EXPECT_EQ(version.major, 1u);
    EXPECT_EQ(version.minor, 0u);
    EXPECT_EQ(version.release, 1u);
    const auto shorter = brisco::ScanProgramVersion("2.5");
    EXPECT_EQ(shorter.major, 2u);
    EXPECT_EQ(shorter.minor, 5u);
    EXPECT_EQ(shorter.release, 0u);
    EXPECT_EQ(brisco::CurrentProgramVersion().release, 1u);

    // The folder has no trailing slash and holds the test program itself.
    const std::string folder = brisco::GetProgramFolder();
    EXPECT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "/brisco_core_tests"));
}
