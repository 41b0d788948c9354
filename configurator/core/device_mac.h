#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarnel {

using MacAddress = std::array<std::uint8_t, 6>;

// The device's MAC address before any device is known: the maker's fixed first three bytes, then
// zeros where the device number goes.
constexpr MacAddress DeviceMacPrefix { 0x00, 0x50, 0x25, 0x00, 0x00, 0x00 };

// Bytes 3 to 5 from the device number, big-endian: (number - 89999) modulo 2^24, so that numbers
// below 89999 wrap around.
void SetDeviceMacNumber(MacAddress& mac, std::int32_t deviceNumber);

// "00 50 25 00 27 10": upper-case hexadecimal, single blanks between.
std::string FormatMac(const MacAddress& mac);

} // namespace tarnel
