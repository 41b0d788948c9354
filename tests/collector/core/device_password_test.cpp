/*
 * Checks how CheckDevicePassword accepts or refuses the 8-byte password a device sends, and what
 * it leaves in that device's password.txt. Each case registers device 123 in the fixture's
 * registry and may place a password.txt, with or without read-only mode, before one check. It then
 * compares the verdict, the file's content and mode, and the contents of the device folder with
 * the case. The fixed tests cover file mode, unknown devices, folders that cannot be created, a
 * held list lock, unreadable files and a read-only file that cannot be replaced.
 */
#include "collector/core/device_password.h"
#include "platform/file_access.h"
#include "tests/collector/core/collector_fixture.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>

using namespace testing_support;

namespace collector_tests {
namespace {

    // Eight header bytes, NULs included.
    std::string header8(const char* bytes)
    {
        // Takes exactly eight bytes from the pointer, so embedded NULs are kept; the argument must
        // hold at least eight bytes, as every literal in the table does.
        return std::string(bytes, 8);
    }

    struct PasswordCase {
        const char* name;
        std::optional<std::string> stored; // password.txt before; none: absent
        // Applied through platform::setReadOnly only when stored holds a value.
        bool storedReadOnly;
        std::string registered; // the password of the database line
        std::string presented;
        // The verdict CheckDevicePassword must return for presented.
        bool accepted;
        // Expected content of password.txt after the check; none means the file must not exist.
        std::optional<std::string> storedAfter;
    };

    // Lets parameterized test output show the case name instead of the struct's raw bytes.
    void PrintTo(const PasswordCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    // Rules the table fixes: with no file, the presented header is compared case-sensitively to
    // the registry password, with trailing blanks or NULs as padding, and acceptance writes that
    // password to the file. An existing file wins over the registry and counts by its first 8
    // bytes. An empty file accepts only blanks or NULs. A file whose first byte is NUL counts as
    // first use, and it is replaced only when it is writable.
    const PasswordCase PasswordCases[] = {
        { "first use, 8 characters", std::nullopt, false, "Pass_123", header8("Pass_123"), true,
            "Pass_123" },
        { "first use, short and blank-padded", std::nullopt, false, "abc", header8("abc     "),
            true, "abc" },
        { "first use, short and NUL-padded", std::nullopt, false, "abc", header8("abc\0\0\0\0\0"),
            true, "abc" },
        { "first use, another password", std::nullopt, false, "Pass_123", header8("Pass_124"),
            false, std::nullopt },
        { "first use, other case", std::nullopt, false, "Pass_123", header8("PASS_123"), false,
            std::nullopt },
        { "stored three letters, blanks after them", "abc", true, "abc", header8("abc     "), true,
            "abc" },
        { "stored three letters, upper case", "abc", true, "abc", header8("ABC     "), false,
            "abc" },
        { "stored three letters, NULs after them", "abc", true, "abc", header8("abc\0\0\0\0\0"),
            true, "abc" },
        { "stored three letters, one more", "abc", true, "abc", header8("abcd    "), false, "abc" },
        { "stored three letters, one less", "abc", true, "abc", header8("ab      "), false, "abc" },
        { "stored empty, eight blanks", "", true, "abc", header8("        "), true, "" },
        { "stored empty, a password", "", true, "abc", header8("ABCDEFGH"), false, "" },
        { "stored empty, eight NULs", "", true, "abc", header8("\0\0\0\0\0\0\0\0"), true, "" },
        { "stored, then the database changed", "Pass_123", true, "NewPass1", header8("Pass_123"),
            true, "Pass_123" },
        { "stored, the database's new password", "Pass_123", true, "NewPass1", header8("NewPass1"),
            false, "Pass_123" },
        { "stored password longer than 8 counts by its first 8", "Pass_1234", true, "Pass_123",
            header8("Pass_123"), true, "Pass_1234" },
        { "first byte NUL: first use again, file replaced", std::string("\0bc", 3), false,
            "Pass_123", header8("Pass_123"), true, "Pass_123" },
        { "first byte NUL and read-only: accepted, file kept", std::string("\0bc", 3), true,
            "Pass_123", header8("Pass_123"), true, std::string("\0bc", 3) },
        { "first byte NUL, another password", std::string("\0bc", 3), false, "Pass_123",
            header8("Pass_124"), false, std::string("\0bc", 3) },
    };

    class PasswordCheck : public CollectorFixture,
                          public ::testing::WithParamInterface<PasswordCase> {
    protected:
        // Builds a connection holding only the device number and the header password, then runs
        // the real check against the fixture's context.
        bool check(std::uint32_t number, const std::string& presented)
        {
            brisco::TConnVars conn;
            conn.deviceNumber = number;
            // Copies exactly 8 bytes, so presented must be at least that long; shorter header
            // fields would not reach the check.
            std::memcpy(conn.password, presented.data(), 8);
            return brisco::CheckDevicePassword(context, conn);
        }
    };

    TEST_P(PasswordCheck, DecidesAndRecords)
    {
        const PasswordCase& c = GetParam();
        registerDevices({ { 123, c.registered } });
        // A stored value needs its device folder first, because writeFile is given the full file
        // path.
        if (c.stored) {
            std::filesystem::create_directories(deviceFolder(123));
            writeFile(passwordFile(123), *c.stored);
            platform::setReadOnly(passwordFile(123), c.storedReadOnly);
        }
        EXPECT_EQ(check(123, c.presented), c.accepted);
        // Even a refused first use is expected to leave the device folder in place.
        EXPECT_TRUE(std::filesystem::is_directory(deviceFolder(123)));
        EXPECT_EQ(std::filesystem::exists(passwordFile(123)), c.storedAfter.has_value());
        if (c.storedAfter) {
            EXPECT_EQ(readFile(passwordFile(123)), *c.storedAfter);
            // A newly written file must be read-only, and so must a kept file that started
            // read-only. For example, stored "\0bc" replaced by "Pass_123" differs, so the check
            // applies.
            if (c.storedAfter != c.stored || c.storedReadOnly) {
                EXPECT_TRUE(platform::isReadOnly(passwordFile(123)));
            }
        }
        // Counts entries in the device folder: 1 when a password.txt should remain, else 0, so no
        // temporary or stray file may be left behind.
        const auto files = std::distance(std::filesystem::directory_iterator(deviceFolder(123)),
            std::filesystem::directory_iterator());
        EXPECT_EQ(files, c.storedAfter ? 1 : 0) << "no other file in the device folder";
    }

    INSTANTIATE_TEST_SUITE_P(Table, PasswordCheck, ::testing::ValuesIn(PasswordCases));

    using PasswordFile = PasswordCheck;

    TEST_F(PasswordFile, IsASecretReadableByItsOwnerOnly)
    {
        registerDevices({ { 123, "Pass_123" } });
        ASSERT_TRUE(check(123, "Pass_123"));
        struct stat st { };
        ASSERT_EQ(::stat(passwordFile(123).c_str(), &st), 0);
        // The 07777 mask keeps the permission bits plus setuid, setgid and sticky, so 0400 means
        // owner read and nothing else.
        EXPECT_EQ(st.st_mode & 07777, 0400u);
    }

    TEST_F(PasswordFile, UnknownDeviceIsRefusedWithoutFiles)
    {
        registerDevices({ { 123, "Pass_123" } });
        // Device 124 is not registered, so it is refused before any password.txt for it is made.
        EXPECT_FALSE(check(124, "Pass_123"));
        EXPECT_FALSE(std::filesystem::exists(passwordFile(124)));
    }

    TEST_F(PasswordFile, DataFolderIsCreatedWithItsParents)
    {
        registerDevices({ { 123, "Pass_123" } });
        context.dataFolder = temp.file("a/b/Store");
        EXPECT_TRUE(check(123, "Pass_123"));
        // The device folder name is the data folder path with the zero-padded number appended, so
        // "a/b/Store" and 123 give "a/b/Store00123", and the missing a and b are created too.
        EXPECT_TRUE(std::filesystem::exists(temp.file("a/b/Store00123/password.txt")));
    }

    TEST_F(PasswordFile, FoldersThatCannotBeMadeRefuse)
    {
        registerDevices({ { 123, "Pass_123" } });
        writeFile(temp.file("file"), "");
        // A regular file stands where a parent folder is needed, so creating the folders fails and
        // the check refuses.
        context.dataFolder = temp.file("file") + "/Data/";
        EXPECT_FALSE(check(123, "Pass_123"));

        context.dataFolder = dataFolder;
        std::filesystem::create_directories(dataFolder);
        // Here the data folder exists, but a file takes the device folder's name.
        writeFile(deviceFolder(123), "a file where the device folder goes");
        EXPECT_FALSE(check(123, "Pass_123"));
    }

    TEST_F(PasswordFile, ListLockHeldTooLongRefusesFirstUse)
    {
        registerDevices({ { 123, "Pass_123" } });
        {
            // While the registry's list lock is held, the check cannot complete first use and
            // refuses.
            const ListLockHolder holder(registry.lock());
            EXPECT_FALSE(check(123, "Pass_123"));
        }
        // The refusal wrote nothing, so the next check is still a first use and succeeds once the
        // holder is released.
        EXPECT_FALSE(std::filesystem::exists(passwordFile(123)));
        EXPECT_TRUE(check(123, "Pass_123"));
    }

    // A password.txt that is there but cannot be opened or read, as when descriptors run out,
    // must neither let the registry's password in nor be replaced by it.
    TEST_F(PasswordFile, ThatCannotBeReadRefusesAndStaysAsItWas)
    {
        registerDevices({ { 123, "Pass_123" } });
        // Declared outside the cases so that the locked case keeps its lock during the check.
        platform::FileHandle held;
        const struct {
            const char* name;
            std::function<void(const std::string&)> make;
        } cases[] = {
            { "link to itself",
                [](const std::string& path) {
                    std::filesystem::create_symlink("password.txt", path);
                } },
            { "link to nothing",
                [](const std::string& path) {
                    std::filesystem::create_symlink("missing.txt", path);
                } },
            { "folder", [](const std::string& path) { std::filesystem::create_directory(path); } },
            { "file that opens but whose read fails",
                [](const std::string& path) {
                    // Its start is memory that nobody maps.
                    std::filesystem::create_symlink("/proc/self/mem", path);
                } },
            { "file that another holder locks",
                [&held](const std::string& path) {
                    writeFile(path, "Pass_123");
                    held = platform::openForWriting(path, O_RDWR);
                    ASSERT_TRUE(platform::lockExclusive(held));
                } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case starts from an empty device folder, so an earlier case cannot leave
            // anything behind.
            std::filesystem::remove_all(deviceFolder(123));
            std::filesystem::create_directories(deviceFolder(123));
            c.make(passwordFile(123));
            // symlink_status does not follow links, so the comparison sees whether the link or
            // folder itself was replaced.
            const auto before = std::filesystem::symlink_status(passwordFile(123)).type();
            EXPECT_FALSE(check(123, "Pass_123"));
            EXPECT_EQ(std::filesystem::symlink_status(passwordFile(123)).type(), before);
            const auto files = std::distance(std::filesystem::directory_iterator(deviceFolder(123)),
                std::filesystem::directory_iterator());
            EXPECT_EQ(files, 1) << "nothing created beside it";
        }
    }

    TEST_F(PasswordFile, UnwritableFileLeavesTheNextHeaderOnFirstUse)
    {
        // A read-only password.txt starting with NUL cannot be replaced: the password is
        // accepted, and the database line still decides the next time.
        registerDevices({ { 123, "Pass_123" } });
        std::filesystem::create_directories(deviceFolder(123));
        writeFile(passwordFile(123), std::string(1, '\0'));
        platform::setReadOnly(passwordFile(123), true);
        // A single NUL byte means first use, so the registry password is accepted, but the
        // read-only file stays as it was.
        EXPECT_TRUE(check(123, "Pass_123"));
        registerDevices({ { 123, "NewPass1" } });
        // The kept file still starts with NUL, so the changed registry password is what counts
        // now.
        EXPECT_FALSE(check(123, "Pass_123"));
        EXPECT_TRUE(check(123, "NewPass1"));
    }

} // namespace
} // namespace collector_tests
