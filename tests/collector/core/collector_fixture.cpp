#include "tests/collector/core/collector_fixture.h"

#include "collector/core/device_folder.h"

#include <algorithm>

namespace collector_tests {

void CollectorFixture::registerDevices(
    const std::vector<std::pair<std::uint32_t, std::string>>& devices)
{
    auto list = std::make_unique<brisco::DeviceList>();
    for (const auto& [number, password] : devices)
        list->push_back(std::make_unique<brisco::TGSMEntry>(number, password));
    std::sort(list->begin(), list->end(),
        [](const auto& a, const auto& b) { return a->number < b->number; });
    brisco::DeviceListGuard guard(registry.lock());
    ASSERT_TRUE(guard);
    registry.replace(std::move(list));
}

brisco::TGSMEntry CollectorFixture::entry(std::uint32_t number)
{
    const auto found = registry.findDevice(number);
    EXPECT_TRUE(found) << number;
    return found ? *found : brisco::TGSMEntry(0, "");
}

std::string CollectorFixture::deviceFolder(std::uint32_t number) const
{
    return brisco::deviceFolderPath(dataFolder, number);
}

std::string CollectorFixture::passwordFile(std::uint32_t number) const
{
    return brisco::passwordFilePath(dataFolder, number);
}

std::string CollectorFixture::dayFile(std::uint32_t number, const char* extension) const
{
    return deviceFolder(number) + "/"
        + brisco::dayFileName(number, brisco::currentLocalDate(), extension);
}

} // namespace collector_tests
