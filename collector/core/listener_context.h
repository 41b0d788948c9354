#pragma once

#include "collector/core/device_registry.h"
#include "collector/core/store_calls.h"
#include "collector/core/window_link.h"
#include "platform/clock.h"

#include <cstdint>
#include <string>

namespace brisco {

// What the device listener, its connections and the block store work with.
struct ListenerContext {
    DeviceRegistry& registry;
    std::string dataFolder; // DataFolder: a bare prefix of the device folders, no separator added
    WindowLink& window;
    platform::Clock& clock; // the tick count of the silence rule
    std::uint16_t port; // the low 16 bits of DevicePort; 0 takes a free port
    const StoreCalls* storeCalls = &SystemStoreCalls;
};

} // namespace brisco
