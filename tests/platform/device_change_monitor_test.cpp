#include "platform/device_change_monitor.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <libudev.h>
#include <memory>
#include <string>
#include <unistd.h>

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

namespace {

struct DeviceDeleter {
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
using Device = std::unique_ptr<udev_device, DeviceDeleter>;

// A USB device event as udev hands it to a program that one of its rules runs: made from an
// environment of the test's own, which is in place only while the event is made.
Device usbEvent(udev* context, const std::string& action)
{
    std::string entries[] = { "ACTION=" + action, "DEVPATH=/devices/pci0000:00/usb1/1-1",
        "SUBSYSTEM=usb", "SEQNUM=1" };
    char* environment[]
        = { entries[0].data(), entries[1].data(), entries[2].data(), entries[3].data(), nullptr };
    char** const saved = environ;
    environ = environment;
    Device device(udev_device_new_from_environment(context));
    environ = saved;
    return device;
}

} // namespace

// The monitor's own handling of an event: a device that changes or gets its driver bound is no
// device plugged in or out.
TEST(DeviceChangeMonitor, OnlyAnAddedOrRemovedDeviceSignals)
{
    platform::DeviceChangeMonitor monitor;
    QSignalSpy spy(&monitor, &platform::DeviceChangeMonitor::deviceChanged);
    const std::unique_ptr<udev, udev* (*)(udev*)> context(udev_new(), udev_unref);
    ASSERT_TRUE(context);
    const std::pair<const char*, int> cases[] = {
        { "add", 1 },
        { "remove", 1 },
        { "change", 0 },
        { "bind", 0 },
        { "unbind", 0 },
    };
    for (const auto& [action, plugs] : cases) {
        SCOPED_TRACE(action);
        spy.clear();
        const Device event = usbEvent(context.get(), action);
        ASSERT_TRUE(event);
        ASSERT_STREQ(udev_device_get_action(event.get()), action);
        monitor.deviceEvent(event.get());
        EXPECT_EQ(spy.count(), plugs);
    }
}
