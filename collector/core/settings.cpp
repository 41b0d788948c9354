/*
 * Writes defaults for the settings file's missing keys and then reads the COMMON section into
 * BriscoSettings. Each phase catches everything on its own. A file that cannot be written is
 * therefore still read, and a read that fails part-way leaves the later fields at the struct's own
 * empty or zero values, not at these defaults.
 */
#include "collector/core/settings.h"

#include "collector/core/main_geometry.h"
#include "platform/profile_file.h"

namespace brisco {

namespace {
    constexpr const char* Common = "COMMON";
    constexpr std::int32_t DefaultDevicePort = 2225;
    constexpr const char* DefaultServerIp = "192.168.0.2";
    constexpr std::int32_t DefaultServerPort = 2220;
    constexpr std::int32_t DefaultSendBlockSize = 0;

    // Existing values are never overwritten, so values already in the file survive every start.
    void writeMissing(
        platform::ProfileFile& file, const char* section, const char* key, const std::string& value)
    {
        if (!file.valueExists(section, key))
            file.writeString(section, key, value);
    }

    void WriteDefaultSettings(platform::ProfileFile& file, const std::string& dataFolder)
    {
        writeMissing(file, Common, "DataFolder", dataFolder);
        writeMissing(file, Common, "DevicePort", std::to_string(DefaultDevicePort));
        writeMissing(file, Common, "ServerIp", DefaultServerIp);
        writeMissing(file, Common, "ServerPort", std::to_string(DefaultServerPort));
        writeMissing(file, Common, "SendBlockSize", std::to_string(DefaultSendBlockSize));
        // VISUAL/Main gets its default text here as well, on the same pass as COMMON.
        writeMissing(file, VisualSection, MainKey, DefaultMainGeometry);
    }
}

std::string SettingsPath(const std::string& programFolder)
{
    // Plain concatenation with no separator added: "/opt/brisco/" gives "/opt/brisco/Brisco.ini".
    return programFolder + SettingsFileName;
}

BriscoSettings LoadSettings(const std::string& programFolder)
{
    const std::string defaultDataFolder = programFolder + "Data/";
    BriscoSettings settings;
    // Built outside both try blocks, so a failure to construct it reaches the caller.
    platform::ProfileFile file(SettingsPath(programFolder));
    try {
        WriteDefaultSettings(file, defaultDataFolder);
    } catch (...) {
        // A read-only file: the keys are read all the same, the missing ones at their defaults.
    }
    try {
        settings.DataFolder = file.readString(Common, "DataFolder", defaultDataFolder);
        settings.DevicePort = file.readInteger(Common, "DevicePort", DefaultDevicePort);
        settings.ServerIp = file.readString(Common, "ServerIp", DefaultServerIp);
        settings.ServerPort = file.readInteger(Common, "ServerPort", DefaultServerPort);
        settings.SendBlockSize = file.readInteger(Common, "SendBlockSize", DefaultSendBlockSize);
    } catch (...) {
    }
    return settings;
}

} // namespace brisco
