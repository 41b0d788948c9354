/*
 * Tests the two checks made on a serial adapter. IsNorvexAdapter accepts exactly two descriptions,
 * with case and spaces matching. DeviceNumberOfSerial reads a serial number as a device number, or
 * gives nothing.
 */
#include "configurator/core/device_number.h"

#include <gtest/gtest.h>

using namespace tarnel;

TEST(DeviceNumber, OnlyTheExactDescriptionsNameANorvexAdapter)
{
    EXPECT_TRUE(IsNorvexAdapter("DUSKMARE"));
    EXPECT_TRUE(IsNorvexAdapter("Norvex"));
    for (const char* other : { "norvex", "NORVEX", "Norvex ", " Norvex", "Duskmare", "DUSKMARE2",
             "Norve", "", "FT232R USB UART" })
        EXPECT_FALSE(IsNorvexAdapter(other)) << '"' << other << '"';
}

TEST(DeviceNumber, SerialNumbersReadAsAtolDoesWithinOneTo99999)
{
    // Parsing skips leading white space, takes one optional plus sign and stops at the first
    // non-digit. Only results from 1 to 99999 count, so zero, negatives, six-digit values and text
    // without leading digits give nothing.
    const std::vector<std::pair<const char*, std::optional<std::int32_t>>> cases {
        { "00123", 123 },
        { "1", 1 },
        { "99999", 99999 },
        { "  42", 42 },
        { "\t+7", 7 },
        { "123AB", 123 },
        { "123456", std::nullopt },
        { "100000", std::nullopt },
        { "0", std::nullopt },
        { "00000", std::nullopt },
        { "-5", std::nullopt },
        { "AB123", std::nullopt },
        { "", std::nullopt },
        { "+", std::nullopt },
        // Beyond 32 bits: a wrap to 1 would make it a good number.
        { "4294967297", std::nullopt },
        { "99999999999999999999999", std::nullopt },
    };
    for (const auto& [serial, number] : cases)
        EXPECT_EQ(DeviceNumberOfSerial(serial), number) << '"' << serial << '"';
}
