#include "collector/core/vehicle_names.h"

#include "platform/profile_file.h"

#include <optional>
#include <utility>
#include <vector>

namespace brisco {

void LoadVehicleNames(const std::string& programFolder, DeviceRegistry& registry)
{
    // Parsed once: a rebuild reads one section per device.
    const platform::ProfileText file
        = platform::ProfileFile(programFolder + VehicleNamesFileName).snapshot();
    // The main thread alone replaces the list, so it may walk it without the lock.
    DeviceList& list = registry.current();
    std::vector<std::optional<std::string>> names;
    names.reserve(list.size());
    // A value never holds a line end, so this fallback tells a missing key in one look-up.
    constexpr std::string_view Missing = "\n";
    for (const auto& entry : list) {
        std::string name = file.readString(std::to_string(entry->number), "Model", Missing);
        if (name == Missing)
            names.emplace_back();
        else
            names.emplace_back(std::move(name));
    }
    DeviceListGuard guard(registry.lock());
    if (!guard)
        return;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (names[i])
            list[i]->name = std::move(*names[i]);
}

} // namespace brisco
