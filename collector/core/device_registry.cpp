/*
 * Holds the current device list behind its lock: lookups and updates go through a guard and give
 * up when the lock is not had, while replace swaps in a whole new list.
 */
#include "collector/core/device_registry.h"

#include <algorithm>

namespace brisco {

DeviceRegistry::DeviceRegistry()
    : current_(std::make_unique<DeviceList>())
{
}

TGSMEntry* findInList(DeviceList& list, std::uint32_t number)
{
    // lower_bound needs the list sorted ascending by number; it stops at the first entry not below
    // the one sought, and only an equal number there is a match.
    auto it = std::lower_bound(list.begin(), list.end(), number,
        [](const std::unique_ptr<TGSMEntry>& entry, std::uint32_t n) { return entry->number < n; });
    return it != list.end() && (*it)->number == number ? it->get() : nullptr;
}

std::optional<TGSMEntry> DeviceRegistry::findDevice(std::uint32_t number)
{
    DeviceListGuard guard(lock_);
    if (!guard)
        return std::nullopt;
    // The entry is copied out while the guard still holds the lock.
    if (TGSMEntry* entry = findInList(*current_, number))
        return *entry;
    return std::nullopt;
}

bool DeviceRegistry::update(std::uint32_t number, const std::function<void(TGSMEntry&)>& change)
{
    DeviceListGuard guard(lock_);
    if (!guard)
        return false;
    TGSMEntry* entry = findInList(*current_, number);
    if (!entry)
        return false;
    change(*entry);
    return true;
}

std::unique_ptr<DeviceList> DeviceRegistry::replace(std::unique_ptr<DeviceList> list)
{
    std::swap(current_, list);
    return list;
}

} // namespace brisco
