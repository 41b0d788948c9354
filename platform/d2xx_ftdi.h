#pragma once

#include "platform/d2xx.h"

namespace d2xx {

// libftdi says only that an adapter could not be opened; libusb's own open tells a missing
// permission (AccessDenied) from the rest (DeviceNotOpened).
Status statusOfUsbOpen(int libusbResult);

} // namespace d2xx
