#pragma once

#include "collector/core/conn_vars.h"
#include "collector/core/listener_context.h"

#include <string>

namespace brisco {

// The first 8 bytes of password.txt, filled up with blanks; empty when it does not open.
std::string readStoredPassword(const std::string& path);

// Whether the password of the header in conn is accepted for its device. May create the data
// folder, the device folder and, at the device's first accepted header, its password.txt.
bool CheckDevicePassword(const ListenerContext& context, const TConnVars& conn);

} // namespace brisco
