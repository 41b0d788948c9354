// A whole DeviceDatabase file through the configurator's reader.
#include "configurator/core/device_database_reader.h"
#include "tests/support/common/temp_dir.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static: one folder for the whole fuzzing process, and each input overwrites the same file.
    static const testing_support::TempDir temp;
    static const std::string path = temp.file("devices.nvx");
    testing_support::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));

    tarnel::SERIALList list;
    // Only crashes or sanitizer reports count; the loaded list is discarded.
    tarnel::LoadDeviceDatabase(path, list);
    return 0;
}
