#include "platform/shell_open.h"
#include "tests/support/common/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellOpenTest, TargetsBecomeTheUrlsTheShellWouldOpen)
{
    testing_support::TempDir dir;
    // The file must exist on disk, because the third case passes its real absolute path.
    const std::string file = dir.file("base.nvx");
    testing_support::writeFile(file, "x");

    struct Case {
        QString target;
        QString url;
    };
    const Case cases[] = {
        { "www.norvex.example", "http://www.norvex.example" },
        { "mailto:support@norvex.example", "mailto:support@norvex.example" },
        { QString::fromStdString(file), "file://" + QString::fromStdString(file) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::shellOpenUrl(c.target).toString(), c.url) << c.target.toStdString();
}

} // namespace
