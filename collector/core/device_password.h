#pragma once

#include "collector/core/conn_vars.h"
#include "collector/core/listener_context.h"

#include <optional>
#include <string>

namespace brisco {

// The first 8 bytes of password.txt, filled up with blanks; empty when there is no such file,
// none when it is there but cannot be opened or read.
std::optional<std::string> readPasswordFile(const std::string& path);
// As readPasswordFile, with empty for none.
std::string readStoredPassword(const std::string& path);

// Whether the password of the header in conn is accepted for its device. May create the data
// folder, the device folder and, at the device's first accepted header, its password.txt.
bool CheckDevicePassword(const ListenerContext& context, const TConnVars& conn);

} // namespace brisco
