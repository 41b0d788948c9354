/*
 * Converts the main window's geometry to and from one comma-separated text of eight numbers, and
 * reads or writes that text as VISUAL/Main in the settings file. Read and write both swallow any
 * exception, so a missing or unwritable file leaves the geometry, or the file, as it was.
 */
#include "collector/core/main_geometry.h"

#include "collector/core/settings.h"
#include "platform/profile_file.h"

#include <cstdio>

namespace brisco {

void ScanMainGeometry(const std::string& text, WindowGeometry& g)
{
    std::sscanf(text.c_str(), "%i,%i,%u,%u,%u,%u,%u,%u", &g.Top, &g.Left, &g.Height, &g.Width,
        &g.Columns[0], &g.Columns[1], &g.Columns[2], &g.Columns[3]);
}

std::string FormatMainGeometry(const WindowGeometry& g)
{
    // The longest possible text is two ints of 11 characters, six unsigneds of 10 and seven
    // commas: 90 bytes, well inside 128.
    char text[128];
    std::snprintf(text, sizeof text, "%i,%i,%u,%u,%u,%u,%u,%u", g.Top, g.Left, g.Height, g.Width,
        g.Columns[0], g.Columns[1], g.Columns[2], g.Columns[3]);
    return text;
}

void ReadMainGeometry(const std::string& programFolder, WindowGeometry& geometry)
{
    try {
        const platform::ProfileFile file(SettingsPath(programFolder));
        // A missing key yields the default text, which is then scanned like a stored one.
        ScanMainGeometry(file.readString(VisualSection, MainKey, DefaultMainGeometry), geometry);
    } catch (...) {
    }
}

void WriteMainGeometry(const std::string& programFolder, const WindowGeometry& geometry)
{
    try {
        platform::ProfileFile file(SettingsPath(programFolder));
        file.writeString(VisualSection, MainKey, FormatMainGeometry(geometry));
    } catch (...) {
    }
}

} // namespace brisco
