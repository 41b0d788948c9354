#pragma once

#include <QDate>
#include <cstdint>
#include <string>

namespace brisco {

// The folder of one device: DataFolder + the number as "%05u" (plain concatenation).
std::string deviceFolderPath(const std::string& dataFolder, std::uint32_t number);

std::string passwordFilePath(const std::string& dataFolder, std::uint32_t number);

// "%05u-%02u%02u%02u.%s": number, day, month, year modulo 100, extension ("bin" or "log").
std::string dayFileName(std::uint32_t number, const QDate& date, const char* extension);

} // namespace brisco
