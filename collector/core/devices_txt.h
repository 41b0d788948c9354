#pragma once

#include "collector/core/device_list.h"

#include <string>

namespace brisco {

// Rewrites "Devices.txt": one "%05u\r\n" line per device in list order, the file read-only. Nothing
// reads it back; a file that cannot be written is given up silently.
void WriteDevicesTxt(const std::string& path, const DeviceList& list);

} // namespace brisco
