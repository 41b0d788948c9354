/*
 * Books one event on a device's registry entry and asks the window to refresh.
 */
#include "collector/core/device_state.h"

#include "collector/core/event_time.h"
#include "collector/core/wall_clock.h"

namespace brisco {

void MarkDeviceState(const ListenerContext& context, const TConnVars& conn, TDeviceState state)
{
    if (conn.deviceNumber == 0)
        return;
    const double now = ToEventTime(currentWallClock());
    const bool booked = context.registry.update(conn.deviceNumber, [&](TGSMEntry& entry) {
        entry.receivedBytes += conn.expectedSize;
        entry.state = state;
        entry.lastEventTime = now;
    });
    // No refresh is asked when the entry is unknown or the lock was not had.
    if (booked)
        context.window.requestListRefresh();
}

} // namespace brisco
