#include "platform/file_access.h"
#include "tests/support/common/temp_dir.h"
#include "tests/support/common/unwritten_fifo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::UnwrittenFifo;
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

namespace {

// Ordinary users, since root may write any file: "nobody", and the group of that name.
constexpr uid_t OrdinaryUser = 65534;
constexpr gid_t OrdinaryGroup = 65534;
// Another ordinary user and a group to share, by number alone: no account is made for them.
constexpr uid_t OtherUser = 65533;
constexpr gid_t SharedGroup = 65533;

struct Account {
    uid_t user;
    gid_t group;
    std::vector<gid_t> memberOf;
};

const Account Nobody { OrdinaryUser, OrdinaryGroup, {} };

// Runs work in a child process, which as root first becomes the account's user; work's result,
// or -1 when the child could not run it.
int inChild(const Account& account, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0
            && (::setgroups(account.memberOf.size(), account.memberOf.data()) != 0
                || ::setgid(account.group) != 0 || ::setuid(account.user) != 0))
            ::_exit(2);
        ::_exit(work());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs replaceFile in a child process as an ordinary user: 0 replaced, 1 refused (EACCES).
int replacedInChild(
    const std::string& path, std::string_view bytes, const Account& account = Nobody)
{
    return inChild(account, [&] { return replaceFile(path, bytes) ? 0 : errno == EACCES ? 1 : 3; });
}

std::filesystem::perms permissionsOf(const std::string& path)
{
    return std::filesystem::status(path).permissions();
}

} // namespace

// The rename needs only the folder's permission; the file's own decides, for the user who runs
// the replacement. The folder is open to everybody, as a shared folder is.
TEST(FileAccess, ReplaceFileRefusesAFileThisUserMayNotWrite)
{
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0777));
    const bool root = ::geteuid() == 0;
    const uid_t self = root ? OrdinaryUser : ::geteuid();
    const uid_t someoneElse = root ? 0 : self; // only root can hand a file to another user
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        bool replaced;
    };
    std::vector<Case> cases {
        { "own file", self, 0644, true },
        { "own file that only group and others may write", self, 0466, false },
        { "own read-only file", self, 0444, false },
        { "file that everybody may write", someoneElse, 0666, true },
    };
    if (root)
        cases.push_back({ "someone else's file", someoneElse, 0644, false });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("base.nvx");
        std::filesystem::remove(path);
        writeFile(path, "kept");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (root) {
            ASSERT_EQ(::chown(path.c_str(), c.owner, OrdinaryGroup), 0);
        }

        EXPECT_EQ(replacedInChild(path, "new"), c.replaced ? 0 : 1);
        EXPECT_EQ(readFile(path), c.replaced ? "new" : "kept");
        EXPECT_EQ(permissionsOf(path), std::filesystem::perms(c.mode));
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

TEST(FileAccess, ReplacedFileKeepsItsPermissionBits)
{
    TempDir dir;
    for (const mode_t mode : { 0600, 0640, 0664, 0755, 04755 }) {
        const std::string path = dir.file("kept.txt");
        writeFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(replaceFile(path, "new", 0600));
        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(permissionsOf(path), std::filesystem::perms(mode)) << std::oct << mode;
    }
}

// Root may hand the new file to the old one's owner: a user's database stays the user's.
TEST(FileAccess, ReplacedFileKeepsItsOwnerWhereThisUserMayHandItOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may hand a file over";
    TempDir dir;
    const std::string path = dir.file("users.nvx");
    writeFile(path, "old");
    ASSERT_EQ(::chown(path.c_str(), OrdinaryUser, OrdinaryGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02644), 0);
    ASSERT_TRUE(replaceFile(path, "new"));
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, OrdinaryUser);
    EXPECT_EQ(st.st_gid, OrdinaryGroup);
    EXPECT_EQ(st.st_mode & 07777, 02644u);
    EXPECT_EQ(readFile(path), "new");
}

// In a shared folder a member of its group saves over a file of another owner: the new file is
// this user's, as only root may hand it over, but it keeps the group, and so the rest of the group
// reads it still.
TEST(FileAccess, ReplacedFileKeepsItsGroupWhereThisUserBelongsToIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may act as other users";
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const std::string folder = dir.file("shared");
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), 0, SharedGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0770), 0);
    const std::string path = folder + "/cars.nvx";
    writeFile(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 0, SharedGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);

    ASSERT_EQ(replacedInChild(path, "new", { OrdinaryUser, OrdinaryGroup, { SharedGroup } }), 0);
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, OrdinaryUser);
    EXPECT_EQ(st.st_gid, SharedGroup);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    const Account otherMember { OtherUser, OtherUser, { SharedGroup } };
    EXPECT_EQ(inChild(otherMember, [&] { return readWholeFile(path) == "new" ? 0 : 1; }), 0);
}

// The temporary file beside the target takes a name that fits the folder's limit too.
TEST(FileAccess, NamesUpToTheLimitAreReplacedAndCreated)
{
    TempDir dir;
    for (const std::size_t length : { 5, 243, 244, 250, 255 }) {
        const std::string path = dir.file(std::string(length - 4, 'n') + ".nvx");
        EXPECT_TRUE(replaceFile(path, "first")) << length;
        EXPECT_TRUE(replaceFile(path, "second")) << length;
        EXPECT_EQ(readFile(path), "second") << length;
        std::filesystem::remove(path);
        EXPECT_TRUE(createFile(path, "created", 0600)) << length;
        EXPECT_EQ(readFile(path), "created") << length;
        std::filesystem::remove(path);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FileAccess, OnlyRegularFilesOpenAndNoneMakesTheOpenWait)
{
    TempDir dir;
    UnwrittenFifo fifo(dir.file("pipe.nvx"));
    std::filesystem::create_directory(dir.file("folder.bin"));
    const struct {
        std::string path;
        int error;
        int writeError;
    } cases[] = {
        // A blocking open would wait for the other end for good.
        { fifo.path(), EINVAL, ENXIO },
        { "/dev/null", EINVAL, EINVAL },
        { dir.file("folder.bin"), EISDIR, EISDIR },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        EXPECT_FALSE(openForReading(c.path));
        EXPECT_EQ(errno, c.error);
        EXPECT_FALSE(readWholeFile(c.path)); // exists, so not read as missing
        int writeError = 0;
        EXPECT_TRUE(fifo.finishes([&] {
            EXPECT_FALSE(openForWriting(c.path, O_WRONLY | O_CREAT | O_TRUNC));
            writeError = errno;
        }));
        EXPECT_EQ(writeError, c.writeError);
    }
    // With a reader at the other end the open itself goes through; the FIFO is refused all the
    // same.
    const FileHandle reader(::open(fifo.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader);
    errno = 0;
    EXPECT_FALSE(openForWriting(fifo.path(), O_WRONLY));
    EXPECT_EQ(errno, EINVAL);

    const std::string regular = dir.file("data.txt");
    writeFile(regular, "bytes");
    std::filesystem::create_symlink(regular, dir.file("link.txt"));
    EXPECT_EQ(readWholeFile(dir.file("link.txt")), "bytes");
}
