#pragma once

#include "collector/core/conn_vars.h"
#include "collector/core/device_list.h"
#include "collector/core/listener_context.h"

namespace brisco {

// Books an event of the connection's device: its declared size added to the received bytes, the
// state and the time set under the list lock; then the main thread is asked to refresh the list.
void MarkDeviceState(const ListenerContext& context, const TConnVars& conn, TDeviceState state);

} // namespace brisco
