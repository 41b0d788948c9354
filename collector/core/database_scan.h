#pragma once

#include "collector/core/device_list.h"

#include <string>
#include <unordered_set>

namespace brisco {

// A list being built by a scan: the first line read for a number wins, across all files.
class DeviceListBuilder {
public:
    void add(std::uint32_t number, std::string password);
    // The list sorted ascending by number.
    std::unique_ptr<DeviceList> take();

private:
    std::unique_ptr<DeviceList> list_ = std::make_unique<DeviceList>();
    std::unordered_set<std::uint32_t> numbers_;
};

// Adds the devices of every database file under dbfFolder + relativePath, depth first in the
// order the folder listing gives; dbfFolder and five levels of subfolders below it are read.
void ScanDatabaseFolder(
    const std::string& dbfFolder, const std::string& relativePath, DeviceListBuilder& list);

// Adds the devices of one file; a file that cannot be opened is skipped.
void ReadDeviceDatabase(const std::string& dbfFolder, const std::string& relativePath,
    const std::string& name, DeviceListBuilder& list);

} // namespace brisco
