/*
 * Checks CompleteDatabasePath against pairs of stored path and expected result: ".nvx" is appended
 * only when the last path component has no dot. Dots in folder names such as "my.data" or ".local"
 * are ignored, and "cars.", "cars.old" and "" come back unchanged.
 */
#include "configurator/core/database_path.h"

#include <gtest/gtest.h>

using tarnel::CompleteDatabasePath;

TEST(CompleteDatabasePath, AddsTheExtensionOnlyToAFileNameWithoutADot)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "/home/user/base/cars", "/home/user/base/cars.nvx" },
        { "/home/user/my.data/cars", "/home/user/my.data/cars.nvx" },
        { "/home/user/.local/share/cars", "/home/user/.local/share/cars.nvx" },
        { "/srv/fleet.data/cars.old", "/srv/fleet.data/cars.old" },
        { "cars", "cars.nvx" },
        { "/home/user/base/cars.txt", "/home/user/base/cars.txt" },
        { "cars.", "cars." },
        { "", "" },
    };
    for (const auto& [stored, path] : cases)
        EXPECT_EQ(CompleteDatabasePath(stored), path) << stored;
}
