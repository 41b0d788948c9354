#pragma once

#include "collector/core/device_list.h"

#include <functional>

namespace brisco {

// The current DeviceList and its lock. Entries never leave the lock: readers get copies, writers
// change an entry through update() while the lock is held.
class DeviceRegistry {
public:
    DeviceRegistry();

    DeviceListLock& lock() { return lock_; }

    // The current list; only while holding lock(), or on the main thread, which alone replaces it.
    DeviceList& current() { return *current_; }

    // A copy of the entry with that number; none when it is unknown or the lock was not had.
    std::optional<TGSMEntry> findDevice(std::uint32_t number);

    // Runs change on the entry with that number under the lock; false when unknown or not locked.
    bool update(std::uint32_t number, const std::function<void(TGSMEntry&)>& change);

    // Makes list current; the caller holds lock(). Returns the list it replaced.
    std::unique_ptr<DeviceList> replace(std::unique_ptr<DeviceList> list);

private:
    DeviceListLock lock_;
    std::unique_ptr<DeviceList> current_;
};

// Binary search in a list sorted by number; nullptr when absent.
TGSMEntry* findInList(DeviceList& list, std::uint32_t number);

} // namespace brisco
