/*
 * Tests the two conversions between a database path and the string stored for it:
 * StoredDatabasePath encodes and DatabasePathFromStored decodes. Paths that fit the old
 * single-byte form are stored without a marker. Any other path gets a "utf-8:" prefix, and some of
 * its characters are written as %-escapes.
 */
#include "configurator/ui/stored_database_path.h"

#include <gtest/gtest.h>

using tarnel::DatabasePathFromStored;
using tarnel::StoredDatabasePath;

// Every path comes back as it was; those that Windows-1251 holds are stored as they always were.
TEST(StoredDatabasePath, RoundTripsAnyPathAndKeepsTheOldFormWhereItCan)
{
    // Each row is checked in both directions, so every pair must round-trip exactly. A leading or
    // trailing space, a newline or a "'" forces the prefixed form even for ASCII text. In that
    // form, "%" becomes %25 and a space becomes %20. A path that already starts with "utf-8:" is
    // prefixed a second time, so decoding strips only one prefix.
    const struct {
        QString path;
        std::string stored;
    } cases[] = {
        { "", "" },
        { "/home/user/base/cars.nvx", "/home/user/base/cars.nvx" },
        { "/home/Пётр/Базы/cars.nvx", "/home/\xCF\xB8\xF2\xF0/\xC1\xE0\xE7\xFB/cars.nvx" },
        { "/srv/100% fleet/a.nvx", "/srv/100% fleet/a.nvx" },
        { "/srv/\"quoted\" name/a.nvx", "/srv/\"quoted\" name/a.nvx" },
        { "/home/user/Café/cars.nvx", "utf-8:/home/user/Caf\xC3\xA9/cars.nvx" },
        { "/home/user/Bür/cars.nvx", "utf-8:/home/user/B\xC3\xBCr/cars.nvx" },
        { "/data/日本/Пётр 100%.nvx",
            "utf-8:/data/\xE6\x97\xA5\xE6\x9C\xAC/\xD0\x9F\xD1\x91\xD1\x82\xD1\x80%20100%25.nvx" },
        { "/tmp/a\nb.nvx", "utf-8:/tmp/a%0Ab.nvx" },
        { "/tmp/trailing ", "utf-8:/tmp/trailing%20" },
        { " /tmp/leading", "utf-8:%20/tmp/leading" },
        { "'quoted'", "utf-8:%27quoted%27" },
        { "utf-8:relative", "utf-8:utf-8:relative" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoredDatabasePath(c.path), c.stored) << c.path.toStdString();
        EXPECT_EQ(DatabasePathFromStored(c.stored), c.path) << c.path.toStdString();
    }
}

// Values without the prefix are taken as they are, with no %-decoding. With the prefix, a valid
// escape such as %41 decodes to "A", while the malformed "%4g" and "%%2" stay literal.
TEST(StoredDatabasePath, OldValuesAndStrayPercentSignsReadAsBefore)
{
    EXPECT_EQ(DatabasePathFromStored("/home/\xCF\xB8\xF2\xF0/cars.nvx"), "/home/Пётр/cars.nvx");
    // Backslashes pass through unchanged.
    EXPECT_EQ(DatabasePathFromStored("C:\\base\\cars.nvx"), "C:\\base\\cars.nvx");
    EXPECT_EQ(DatabasePathFromStored("/a/%41b.nvx"), "/a/%41b.nvx");
    EXPECT_EQ(DatabasePathFromStored("utf-8:/a/%41%4g%%2"), "/a/A%4g%%2");
}
