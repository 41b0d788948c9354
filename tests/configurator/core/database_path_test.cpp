#include "configurator/core/database_path.h"

#include <gtest/gtest.h>

using tarnel::CompleteDatabasePath;

TEST(CompleteDatabasePath, AddsTheExtensionOnlyToAPathWithoutAnyDot)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "/home/user/base/cars", "/home/user/base/cars.nvx" },
        { "/home/user/my.data/cars", "/home/user/my.data/cars" },
        { "/home/user/base/cars.txt", "/home/user/base/cars.txt" },
        { "cars.", "cars." },
        { "", "" },
    };
    for (const auto& [stored, path] : cases)
        EXPECT_EQ(CompleteDatabasePath(stored), path) << stored;
}
