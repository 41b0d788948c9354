#include "configurator/core/database_path.h"

#include <string_view>

namespace tarnel {

namespace {

    constexpr std::string_view DatabaseExtension = ".nvx";

} // namespace

std::string CompleteDatabasePath(std::string path)
{
    if (!path.empty() && path.find('.') == std::string::npos)
        path += DatabaseExtension;
    return path;
}

} // namespace tarnel
