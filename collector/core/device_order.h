#pragma once

#include "collector/core/device_list.h"

#include <optional>

namespace brisco {

// What a row of the device list is sorted by: its number and its device's state, none when the
// device could not be looked up.
struct DeviceRowKey {
    std::uint32_t number;
    std::optional<TDeviceState> state;
};

// Receiving first, then link lost, not detected and finished; rows of one state by ascending
// number. Rows whose device could not be looked up come last, by number, so that the order stays
// consistent.
int StateRank(std::optional<TDeviceState> state);

// Negative when a comes first.
int lvServiceDevicesCompare(const DeviceRowKey& a, const DeviceRowKey& b);

} // namespace brisco
