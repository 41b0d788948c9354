#pragma once

#include <array>
#include <string>

namespace brisco {

inline constexpr const char* VisualSection = "VISUAL";
inline constexpr const char* MainKey = "Main";
inline constexpr const char* DefaultMainGeometry = "100,100,520,400,80,120,170,100";

// VISUAL/Main: the outer frame of the main window (Height before Width) and the widths of the
// device list's four columns.
struct WindowGeometry {
    int Top = 0;
    int Left = 0;
    unsigned Height = 0;
    unsigned Width = 0;
    std::array<unsigned, 4> Columns {};

    bool operator==(const WindowGeometry&) const = default;
};

// Scans "%i,%i,%u,%u,%u,%u,%u,%u" into geometry: the scan stops at the first number that does not
// read, and the numbers after it keep their values.
void ScanMainGeometry(const std::string& text, WindowGeometry& geometry);
std::string FormatMainGeometry(const WindowGeometry& geometry);

// LoadMainGeometry's and SaveMainGeometry's file side; a failure ends either silently.
void ReadMainGeometry(const std::string& programFolder, WindowGeometry& geometry);
void WriteMainGeometry(const std::string& programFolder, const WindowGeometry& geometry);

} // namespace brisco
