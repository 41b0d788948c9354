/*
 * Finds the running executable's folder through /proc/self/exe, and turns the build's version text
 * into three numbers.
 */
#include "collector/core/program_identity.h"

#include <cstdio>
#include <filesystem>

namespace brisco {

std::string GetProgramFolder()
{
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    // Keeps the text up to the last "/" and then strips the slashes: "/opt/brisco/bin" becomes
    // "/opt/brisco". A failed read gives an empty path, because rfind's npos plus one is 0.
    path.erase(path.rfind('/') + 1);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

ProgramVersion ScanProgramVersion(const std::string& fileVersion)
{
    ProgramVersion version;
    std::sscanf(fileVersion.c_str(), "%u.%u.%u", &version.major, &version.minor, &version.release);
    return version;
}

const ProgramVersion& CurrentProgramVersion()
{
    // The static is initialised once, on the first call, and every later call returns it.
    static const ProgramVersion version = ScanProgramVersion(BRISCO_FILE_VERSION);
    return version;
}

} // namespace brisco
