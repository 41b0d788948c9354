#pragma once

#include "tests/configurator/ui/form_fixture.h"
#include "tests/support/configurator/scripted_norvex_device.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace tarnel_testing {

// The window beside scripted Norvex devices on the simulated bus. Detection has not run yet: the
// event loop has not taken the call queued at start-up.
class DeviceFormTest : public FormTest {
protected:
    DeviceFormTest() { device = &plug("Norvex", "00123"); }
    ~DeviceFormTest() override
    {
        // A device must outlive its adapter on the bus.
        for (const std::string& serialNumber : plugged_)
            adapters.unplug(serialNumber);
    }

    // Plugs an adapter, with a device behind it unless its description is not a Norvex one.
    testing_support::ScriptedNorvexDevice& plug(
        const std::string& description, const std::string& serialNumber, bool withDevice = true)
    {
        testing_support::ScriptedNorvexDevice& behind = devices_.emplace_back();
        adapters.plug(description, serialNumber, withDevice ? &behind : nullptr);
        plugged_.push_back(serialNumber);
        return behind;
    }

    std::size_t countOf(const std::string& command) const
    {
        return static_cast<std::size_t>(std::ranges::count(device->received(), command));
    }

    testing_support::ScriptedNorvexDevice* device;

private:
    std::deque<testing_support::ScriptedNorvexDevice> devices_;
    std::vector<std::string> plugged_;
};

} // namespace tarnel_testing
