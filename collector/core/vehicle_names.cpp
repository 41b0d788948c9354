#include "collector/core/vehicle_names.h"

#include "platform/profile_file.h"

#include <optional>
#include <vector>

namespace brisco {

void LoadVehicleNames(const std::string& programFolder, DeviceRegistry& registry)
{
    const platform::ProfileFile file(programFolder + VehicleNamesFileName);
    // The main thread alone replaces the list, so it may walk it without the lock.
    DeviceList& list = registry.current();
    std::vector<std::optional<std::string>> names;
    names.reserve(list.size());
    for (const auto& entry : list) {
        const std::string section = std::to_string(entry->number);
        if (file.valueExists(section, "Model"))
            names.emplace_back(file.readString(section, "Model", ""));
        else
            names.emplace_back();
    }
    DeviceListGuard guard(registry.lock());
    if (!guard)
        return;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (names[i])
            list[i]->name = *names[i];
}

} // namespace brisco
