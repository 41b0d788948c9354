// A database file as the collector's registry reads it: every line through the line reader and
// the matcher, and the whole input through the matcher as one line.
#include "collector/core/database_line.h"
#include "collector/core/database_scan.h"
#include "tests/support/common/temp_dir.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const testing_support::TempDir temp;
    static const std::string folder = temp.path().string() + "/";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    testing_support::writeFile(folder + "devices.nvx", bytes);

    brisco::DeviceListBuilder list;
    brisco::ReadDeviceDatabase(folder, "", "devices.nvx", list);
    list.take();
    brisco::MatchDatabaseLine(bytes);
    return 0;
}
