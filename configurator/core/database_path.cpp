/*
 * Finds the extension of a path's file name and appends ".nvx" to a database path that has none.
 */
#include "configurator/core/database_path.h"

#include <string_view>

namespace tarnel {

namespace {

    constexpr std::string_view DatabaseExtension = ".nvx";

} // namespace

std::string::size_type ExtensionDot(const std::string& path)
{
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    // A dot before the last '/' belongs to a folder: "a.b/c" gives npos.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

std::string CompleteDatabasePath(std::string path)
{
    // An empty path stays empty, since it means no file.
    if (!path.empty() && ExtensionDot(path) == std::string::npos)
        path += DatabaseExtension;
    return path;
}

} // namespace tarnel
