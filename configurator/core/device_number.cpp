/*
 * Recognizes a Norvex device's adapters by their exact description, and turns an adapter's serial
 * number into a device number within the allowed range.
 */
#include "configurator/core/device_number.h"

#include <cctype>
#include <limits>

namespace tarnel {

bool IsNorvexAdapter(std::string_view description)
{
    return description == "DUSKMARE" || description == "Norvex";
}

std::optional<std::int32_t> DeviceNumberOfSerial(std::string_view serialNumber)
{
    std::size_t at = 0;
    while (at < serialNumber.size() && std::isspace(static_cast<unsigned char>(serialNumber[at])))
        ++at;
    bool negative = false;
    if (at < serialNumber.size() && (serialNumber[at] == '+' || serialNumber[at] == '-'))
        negative = serialNumber[at++] == '-';
    constexpr std::int64_t beyond32Bits
        = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; at < serialNumber.size() && std::isdigit(static_cast<unsigned char>(serialNumber[at]));
         ++at) {
        magnitude = magnitude * 10 + (serialNumber[at] - '0');
        // The check runs after every digit, so a long run of digits is refused at the first digit
        // that passes 2^31 instead of overflowing.
        if (magnitude >= beyond32Bits)
            return std::nullopt;
    }
    const std::int64_t number = negative ? -magnitude : magnitude;
    // An empty text, a sign with no digits and "-0" all end at 0 and are refused.
    if (number < MinDeviceNumber || number > MaxDeviceNumber)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

} // namespace tarnel
