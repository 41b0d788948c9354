/*
 * Derives a MAC address's last three bytes from a device number, and prints addresses as spaced
 * upper-case hexadecimal.
 */
#include "configurator/core/device_mac.h"

#include <cstdio>

namespace tarnel {

namespace {

    constexpr std::uint32_t NumberBase = 89999;

} // namespace

void SetDeviceMacNumber(MacAddress& mac, std::int32_t deviceNumber)
{
    // Device 1 wraps: 1 - 89999 masked to 24 bits is 0xFEA072, which gives the bytes FE A0 72.
    const std::uint32_t v = (static_cast<std::uint32_t>(deviceNumber) - NumberBase) & 0xFFFFFFu;
    mac[3] = static_cast<std::uint8_t>(v >> 16);
    mac[4] = static_cast<std::uint8_t>(v >> 8);
    mac[5] = static_cast<std::uint8_t>(v);
}

std::string FormatMac(const MacAddress& mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X", mac[0], mac[1], mac[2],
        mac[3], mac[4], mac[5]);
    return text;
}

} // namespace tarnel
