#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnel {

constexpr std::int32_t MinDeviceNumber = 1;
constexpr std::int32_t MaxDeviceNumber = 99999;

// Only adapters described exactly so (letters, case and length) belong to a Norvex device.
bool IsNorvexAdapter(std::string_view description);

// The adapter's serial number read as atol reads a text (leading white space, a sign, digits up to
// the first other character; no digits give 0). None when the number lies outside 1 to 99999,
// also when its digits reach beyond 32 bits.
std::optional<std::int32_t> DeviceNumberOfSerial(std::string_view serialNumber);

} // namespace tarnel
