/*
 * Watches udev for USB devices being added or removed and emits deviceChanged for each such event.
 * The constructor sets up a netlink monitor filtered to the usb subsystem, and a Qt socket
 * notifier on its descriptor calls readEvents whenever events wait. If any setup step fails, no
 * notifier is made and the object simply never emits.
 */
#include "platform/device_change_monitor.h"

#include <QSocketNotifier>
#include <cstring>
#include <libudev.h>

namespace platform {

bool isDeviceChangeAction(const char* action)
{
    // A null action and every other action, such as bind or change, are ignored.
    return action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0);
}

DeviceChangeMonitor::DeviceChangeMonitor(QObject* parent)
    : QObject(parent)
{
    udev_ = udev_new();
    if (!udev_)
        return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", nullptr) < 0
        || udev_monitor_enable_receiving(monitor_) < 0) {
        // No events to be had here: stay silent rather than fail the program's start.
        monitor_ = udev_monitor_unref(monitor_);
        return;
    }
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &DeviceChangeMonitor::readEvents);
}

DeviceChangeMonitor::~DeviceChangeMonitor()
{
    // The notifier goes first, before the monitor that owns the descriptor it watches is released.
    delete notifier_;
    udev_monitor_unref(monitor_);
    udev_unref(udev_);
}

void DeviceChangeMonitor::deviceEvent(udev_device* device)
{
    if (isDeviceChangeAction(udev_device_get_action(device)))
        emit deviceChanged();
}

void DeviceChangeMonitor::readEvents()
{
    // The socket does not block: take every event that is waiting.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        deviceEvent(device);
        udev_device_unref(device);
    }
}

} // namespace platform
