#include "platform/device_change_monitor.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Nothing is plugged in or out here (and a container has no udev events at all): the monitor
// starts and stays silent.
TEST(DeviceChangeMonitor, StartsAndStaysSilentWithoutDeviceEvents)
{
    platform::DeviceChangeMonitor monitor;
    QSignalSpy spy(&monitor, &platform::DeviceChangeMonitor::deviceChanged);
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 0);
}

// Only a device added or removed runs detection, as the Windows device-change message does.
TEST(DeviceChangeMonitor, ActionFilter)
{
    const std::pair<const char*, bool> cases[] = {
        { "add", true },
        { "remove", true },
        { "change", false },
        { "bind", false },
        { "unbind", false },
        { "move", false },
        { "online", false },
        { "Add", false },
        { "", false },
        { nullptr, false },
    };
    for (const auto& [action, runsDetection] : cases)
        EXPECT_EQ(platform::isDeviceChangeAction(action), runsDetection)
            << (action ? action : "(none)");
}
