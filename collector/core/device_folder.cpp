/*
 * Builds the names of a device's folder, its password file and its day files from the data folder,
 * the device number and a date.
 */
#include "collector/core/device_folder.h"

#include <cstdio>

namespace brisco {

std::string deviceFolderPath(const std::string& dataFolder, std::uint32_t number)
{
    char digits[16];
    // 42 gives "00042"; a number above 99999 keeps all its digits.
    std::snprintf(digits, sizeof digits, "%05u", number);
    return dataFolder + digits;
}

std::string passwordFilePath(const std::string& dataFolder, std::uint32_t number)
{
    return deviceFolderPath(dataFolder, number) + "/password.txt";
}

std::string dayFileName(std::uint32_t number, const QDate& date, const char* extension)
{
    char name[64];
    // Day comes first, then month, then the year's last two digits, each padded to two places.
    std::snprintf(name, sizeof name, "%05u-%02u%02u%02u.%s", number,
        static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
        static_cast<unsigned>(date.year() % 100), extension);
    return name;
}

} // namespace brisco
