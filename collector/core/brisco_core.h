#pragma once

#include "collector/core/device_registry.h"
#include "collector/core/listen_process.h"
#include "collector/core/settings.h"
#include "collector/core/window_link.h"
#include "platform/clock.h"
#include "platform/dir_monitor.h"

#include <functional>
#include <memory>
#include <string>

namespace brisco {

// What the main form owns besides its widgets: the folders, the COMMON settings, the device
// registry and its lock, and the worker threads. Widget-free; worker threads reach the window only
// through the WindowLink.
class BriscoCore {
public:
    // The form's construction steps after its controls exist: folders, settings, folder monitor,
    // listener. programFolder ends in "/".
    BriscoCore(std::string programFolder, WindowLink& link);
    // StopWorkers().
    ~BriscoCore();
    BriscoCore(const BriscoCore&) = delete;
    BriscoCore& operator=(const BriscoCore&) = delete;

    const std::string& ProgramFolder() const { return programFolder_; }
    const std::string& DbfFolder() const { return dbfFolder_; }
    // The COMMON values, fixed from construction on; worker threads read them without a lock.
    const BriscoSettings& settings() const { return settings_; }
    DeviceRegistry& registry() { return registry_; }
    WindowLink& windowLink() { return link_; }
    bool RebuildInProgress() const { return rebuildInProgress_; }
    // The device listener; none when it could not start.
    TListenProc* listener() { return listener_.get(); }

    // Stops and joins every worker thread; afterwards none touches the registry or the window.
    void StopWorkers();
    void StopDirMonitor();

    // Main thread. Builds the list from the database files, writes "Devices.txt", makes the list
    // current carrying state and received bytes over, loads the vehicle names, then calls
    // refreshDeviceView. False when the lock could not be had: the current list then stays.
    bool RebuildDeviceList(const std::function<void()>& refreshDeviceView);
    // Main thread; also after the vehicle-name dialog was closed with OK.
    void LoadVehicleNames();
    // True when every device is finished, the list is empty, or the lock could not be had.
    bool AllDevicesFinished();

private:
    void StartDirMonitor();
    void StartListener();

    const std::string programFolder_;
    const std::string dbfFolder_;
    WindowLink& link_;
    DeviceRegistry registry_;
    bool rebuildInProgress_ = false;
    BriscoSettings settings_;
    std::unique_ptr<platform::DirMonitor> dirMonitor_;
    // Ticks of the connections' silence rule; outlives the listener.
    platform::SteadyClock clock_;
    std::unique_ptr<TListenProc> listener_;
};

} // namespace brisco
