/*
 * Ranks device states for the device view and orders its rows by rank, then by number.
 */
#include "collector/core/device_order.h"

namespace brisco {

int StateRank(std::optional<TDeviceState> state)
{
    if (!state)
        return 4;
    switch (*state) {
    case Receiving:
        return 0;
    case LinkLost:
        return 1;
    case NotDetected:
        return 2;
    case Finished:
        return 3;
    }
    return 4;
}

int lvServiceDevicesCompare(const DeviceRowKey& a, const DeviceRowKey& b)
{
    if (StateRank(a.state) == StateRank(b.state))
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    // Ranks lie between 0 and 4, so the difference is small; Receiving against Finished gives -3.
    return StateRank(a.state) - StateRank(b.state);
}

} // namespace brisco
