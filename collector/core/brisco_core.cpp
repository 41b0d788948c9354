#include "collector/core/brisco_core.h"

#include "collector/core/database_scan.h"
#include "collector/core/devices_txt.h"
#include "collector/core/open_file_limit.h"
#include "collector/core/vehicle_names.h"

#include <algorithm>
#include <filesystem>

namespace brisco {

namespace {
    constexpr const char* DevicesFileName = "Devices.txt";

    // Both lists ascending: one walk carries state and received bytes over.
    void carryOver(const DeviceList& from, DeviceList& to)
    {
        auto old = from.begin();
        for (auto& entry : to) {
            while (old != from.end() && (*old)->number < entry->number)
                ++old;
            if (old == from.end())
                return;
            if ((*old)->number == entry->number) {
                entry->state = (*old)->state;
                entry->receivedBytes = (*old)->receivedBytes;
            }
        }
    }
}

BriscoCore::BriscoCore(std::string programFolder, WindowLink& link)
    : programFolder_(std::move(programFolder))
    , dbfFolder_(programFolder_ + "DBF/")
    , link_(link)
{
    settings_ = LoadSettings(programFolder_);
    StartDirMonitor();
    StartListener();
}

BriscoCore::~BriscoCore()
{
    StopWorkers();
}

void BriscoCore::StopWorkers()
{
    // The listener and its connection threads first: they book into the registry.
    listener_.reset();
    StopDirMonitor();
}

void BriscoCore::StartDirMonitor()
{
    if (dirMonitor_)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(dbfFolder_, ignored);
    auto monitor = std::make_unique<platform::DirMonitor>([this] { link_.enableDirTimer(); });
    // Without a monitor the list is built once, by the first tick of DirTimer.
    if (monitor->start(dbfFolder_))
        dirMonitor_ = std::move(monitor);
}

// From here on devices can connect; a listener that cannot start is simply absent.
void BriscoCore::StartListener()
{
    if (listener_)
        return;
    raiseOpenFileLimit();
    listener_ = TListenProc::start({ registry_, settings_.DataFolder, link_, clock_,
        static_cast<std::uint16_t>(settings_.DevicePort & 0xFFFF) });
}

void BriscoCore::StopDirMonitor()
{
    dirMonitor_.reset();
}

bool BriscoCore::RebuildDeviceList(const std::function<void()>& refreshDeviceView)
{
    rebuildInProgress_ = true;
    DeviceListBuilder builder;
    ScanDatabaseFolder(dbfFolder_, "", builder);
    std::unique_ptr<DeviceList> list = builder.take();
    WriteDevicesTxt(programFolder_ + DevicesFileName, *list);

    bool replaced = false;
    {
        DeviceListGuard guard(registry_.lock());
        if (guard) {
            carryOver(registry_.current(), *list);
            list = registry_.replace(std::move(list));
            replaced = true;
        }
    }
    list.reset(); // the replaced list, or the new one that could not be put in place

    LoadVehicleNames();
    refreshDeviceView();
    rebuildInProgress_ = false;
    return replaced;
}

void BriscoCore::LoadVehicleNames()
{
    brisco::LoadVehicleNames(programFolder_, registry_);
}

bool BriscoCore::AllDevicesFinished()
{
    DeviceListGuard guard(registry_.lock());
    if (!guard)
        return true;
    const DeviceList& list = registry_.current();
    return std::all_of(
        list.begin(), list.end(), [](const auto& entry) { return entry->state == Finished; });
}

} // namespace brisco
