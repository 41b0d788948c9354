#pragma once

#include "platform/clock.h"
#include "platform/d2xx_simulated.h"
#include "tests/support/configurator/scripted_norvex_device.h"

#include <string>

namespace testing_support {

// A scripted Norvex device on its adapter, the only one on a simulated bus on virtual time.
struct AttachedNorvexDevice {
    static constexpr const char* Description = "Norvex";
    static constexpr const char* SerialNumber = "00123";

    AttachedNorvexDevice() { bus.plug(Description, SerialNumber, &device); }

    platform::VirtualClock clock;
    ScriptedNorvexDevice device;
    d2xx::SimulatedBus bus { clock };
};

} // namespace testing_support
