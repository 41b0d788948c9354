#pragma once

#include <cstdint>
#include <string>

namespace brisco {

// Section COMMON of "Brisco.ini": read once at start-up, read-only afterwards.
struct BriscoSettings {
    std::string DataFolder; // a bare prefix: the five-digit device number is appended to it
    std::string ServerIp;
    std::int32_t DevicePort = 0; // only the low 16 bits are used
    std::int32_t ServerPort = 0;
    std::int32_t SendBlockSize = 0; // held, never used
};

inline constexpr const char* SettingsFileName = "Brisco.ini";

std::string SettingsPath(const std::string& programFolder);

// Writes every missing COMMON key and VISUAL/Main with its default, then reads the COMMON keys.
// A file that cannot be written is still read, missing keys taking their defaults.
BriscoSettings LoadSettings(const std::string& programFolder);

} // namespace brisco
