#pragma once

#include <QObject>

struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

namespace platform {

// Whether a udev action is one that device detection answers: a device added or removed. Other
// actions (change, bind, unbind) and a missing one are not.
bool isDeviceChangeAction(const char* action);

// The stand-in for WM_DEVICECHANGE: every USB device added or removed, as udev reports it once its
// rules have run, becomes one deviceChanged(). Where udev or its netlink socket is not available
// (a container), construction still succeeds and the signal simply never comes.
class DeviceChangeMonitor : public QObject {
    Q_OBJECT
public:
    explicit DeviceChangeMonitor(QObject* parent = nullptr);
    ~DeviceChangeMonitor() override;

    // One device event as udev reports it: every event from the socket comes here, and a test may
    // bring one without a device.
    void deviceEvent(udev_device* device);

signals:
    void deviceChanged();

private:
    void readEvents();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
