#pragma once

#include <string>

namespace brisco {

// The executable's folder without any trailing "/" (empty for the root).
std::string GetProgramFolder();

struct ProgramVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned release = 0;
};

// Major, minor and release scanned with "%u.%u.%u" from a FileVersion text; numbers that do not
// scan stay 0.
ProgramVersion ScanProgramVersion(const std::string& fileVersion);
// The version this program was built as, for the about dialog.
const ProgramVersion& CurrentProgramVersion();

} // namespace brisco
