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
