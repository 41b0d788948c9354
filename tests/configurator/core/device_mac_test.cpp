/*
 * Checks that SetDeviceMacNumber writes the device number minus 89999 into the last three MAC
 * bytes, most significant first, wrapping below zero: 1 gives -89998, shown as FE A0 72.
 */
#include "configurator/core/device_mac.h"

#include <gtest/gtest.h>

using namespace tarnel;

TEST(DeviceMac, LastThreeBytesComeFromTheDeviceNumber)
{
    EXPECT_EQ(FormatMac(DeviceMacPrefix), "00 50 25 00 00 00");
    const std::vector<std::pair<std::int32_t, std::string>> cases {
        { 89999 + 1, "00 50 25 00 00 01" },
        { 99999, "00 50 25 00 27 10" },
        { 89999, "00 50 25 00 00 00" },
        { 1, "00 50 25 FE A0 72" },
    };
    for (const auto& [number, shown] : cases) {
        MacAddress mac = DeviceMacPrefix;
        SetDeviceMacNumber(mac, number);
        EXPECT_EQ(FormatMac(mac), shown) << number;
    }
}
