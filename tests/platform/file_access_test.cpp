#include "platform/file_access.h"
#include "tests/support/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace platform;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(FileAccess, ReadOnlyFileIsRefusedForWritingEvenForRoot)
{
    TempDir dir;
    const std::string path = dir.file("data.txt");
    writeFile(path, "kept");
    ASSERT_TRUE(setReadOnly(path, true));
    EXPECT_TRUE(isReadOnly(path));

    for (const int flags : { O_WRONLY, O_RDWR, O_WRONLY | O_TRUNC, O_WRONLY | O_APPEND }) {
        errno = 0;
        EXPECT_FALSE(openForWriting(path, flags)) << flags;
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_FALSE(replaceFile(path, "lost"));
    EXPECT_EQ(readFile(path), "kept");
    EXPECT_TRUE(openForReading(path));

    ASSERT_TRUE(setReadOnly(path, false));
    EXPECT_FALSE(isReadOnly(path));
    EXPECT_TRUE(openForWriting(path, O_WRONLY));
}

TEST(FileAccess, MissingFileIsNotReadOnlyAndReadsEmpty)
{
    TempDir dir;
    const std::string path = dir.file("none.txt");
    EXPECT_FALSE(isReadOnly(path));
    EXPECT_EQ(readWholeFile(path), std::string());
    EXPECT_FALSE(readWholeFile(dir.path().string())); // a folder cannot be read as a file
}

TEST(FileAccess, ReplaceFileCreatesWithTheGivenMode)
{
    TempDir dir;
    const std::string path = dir.file("new.txt");
    ASSERT_TRUE(replaceFile(path, "secret", 0600));
    EXPECT_EQ(readFile(path), "secret");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
}

// Locks between two opens of one file in one process, as sharing modes between threads behave.
TEST(FileAccess, LocksConflictBetweenTwoOpensOfOneFile)
{
    TempDir dir;
    const std::string path = dir.file("shared.txt");
    writeFile(path, "x");
    const struct {
        bool firstExclusive;
        bool secondExclusive;
        bool secondGetsIt;
    } cases[] = {
        { true, true, false },
        { true, false, false },
        { false, true, false },
        { false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstExclusive << c.secondExclusive);
        const FileHandle first = openForWriting(path, O_RDWR);
        const FileHandle second = openForReading(path);
        ASSERT_TRUE(c.firstExclusive ? lockExclusive(first) : lockShared(first));
        EXPECT_EQ(c.secondExclusive ? lockExclusive(second) : lockShared(second), c.secondGetsIt);
    }
    // Closing the first open releases its lock.
    FileHandle first = openForReading(path);
    const FileHandle second = openForReading(path);
    ASSERT_TRUE(lockExclusive(first));
    EXPECT_TRUE(first.close());
    EXPECT_TRUE(lockExclusive(second));
}

TEST(FileAccess, LockOnAClosedHandleFails)
{
    const FileHandle none;
    EXPECT_FALSE(lockExclusive(none));
    EXPECT_FALSE(lockShared(none));
}

TEST(FileAccess, OnlyRegularFilesOpenForReadingAndNoneMakesTheOpenWait)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.nvx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("folder.bin"));
    const struct {
        std::string path;
        int error;
    } cases[] = {
        { fifo, EINVAL }, // would wait for a writer for good with a blocking open
        { "/dev/null", EINVAL },
        { dir.file("folder.bin"), EISDIR },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        EXPECT_FALSE(openForReading(c.path));
        EXPECT_EQ(errno, c.error);
        EXPECT_FALSE(readWholeFile(c.path)); // exists, so not read as missing
    }
    const std::string regular = dir.file("data.txt");
    writeFile(regular, "bytes");
    std::filesystem::create_symlink(regular, dir.file("link.txt"));
    EXPECT_EQ(readWholeFile(dir.file("link.txt")), "bytes");
}
