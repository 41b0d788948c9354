#pragma once

#include "collector/core/device_registry.h"

#include <string>

namespace brisco {

inline constexpr const char* VehicleNamesFileName = "CarsList.ini";

// Sets the name of every entry of the current list from the "Model" key of its number's section in
// "CarsList.ini"; an entry without the key keeps its name. Main thread. The file is read before the
// lock is taken, so the lock is held only while the names are set; none are set without it.
void LoadVehicleNames(const std::string& programFolder, DeviceRegistry& registry);

} // namespace brisco
