/*
 * Tests DataProtection, which protects strings with a 32-byte key kept in a file inside a per-user
 * folder and stores them as Prefix followed by an encoded body. protect makes the key when needed
 * and gives nullopt where it cannot; unprotect never makes one, returns text that is not a
 * well-formed protected value unchanged, and gives nullopt for a well-formed value that does not
 * open. The key file must end with mode 0600 in a folder of mode 0700, a key another user could
 * have placed is replaced, and defaultKeyFolder follows XDG_CONFIG_HOME and HOME.
 */
#include "platform/data_protection.h"
#include "tests/support/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using platform::DataProtection;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace fs = std::filesystem;

namespace {

class DataProtectionTest : public testing::Test {
protected:
    TempDir dir;
    // Each test has a fresh temporary folder, so mine starts with no key folder and no key.
    DataProtection mine { dir.file("mine/norvex") };
};

} // namespace

TEST_F(DataProtectionTest, ProtectedValuesOpenWithTheSameKeyOnly)
{
    for (const std::string& plain :
        std::vector<std::string> { "", "secret", "Пароль 1234", std::string(300, 'x') }) {
        SCOPED_TRACE(plain);
        const auto stored = mine.protect(plain);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->starts_with(DataProtection::Prefix));
        if (!plain.empty()) {
            // The plain text must not show in the stored form; an empty value is skipped because
            // it is found in any string.
            EXPECT_EQ(stored->find(plain), std::string::npos);
        }
        EXPECT_EQ(mine.unprotect(*stored), plain);
        // A fresh object on the same folder is the same user.
        EXPECT_EQ(DataProtection(dir.file("mine/norvex")).unprotect(*stored), plain);
        // A folder with no key cannot open the value, so it reads as missing.
        EXPECT_EQ(DataProtection(dir.file("theirs")).unprotect(*stored), std::nullopt);
    }
    EXPECT_NE(mine.protect("same"), mine.protect("same")); // a fresh nonce every time
}

TEST_F(DataProtectionTest, KeyFileIsMadeOnceWithMode0600)
{
    EXPECT_FALSE(fs::exists(mine.keyPath()));
    EXPECT_EQ(mine.unprotect("NVXPROT1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
        std::nullopt);
    EXPECT_FALSE(fs::exists(mine.keyPath())); // reading never makes a key
    ASSERT_TRUE(mine.protect("x"));
    // The first protect makes a 32-byte key with mode 0600, and a later protect reuses it byte for
    // byte.
    EXPECT_EQ(fs::file_size(mine.keyPath()), 32u);
    EXPECT_EQ(fs::status(mine.keyPath()).permissions(), fs::perms(0600));
    const std::string key = readFile(mine.keyPath());
    ASSERT_TRUE(mine.protect("y"));
    EXPECT_EQ(readFile(mine.keyPath()), key);
}

// Only a well-formed protected value that does not open counts as missing: a plain text that
// merely begins with the prefix is somebody's password.
TEST_F(DataProtectionTest, PlainTextReadsAsItselfAndUnopenableValuesCountAsMissing)
{
    const auto good = mine.protect("secret");
    ASSERT_TRUE(good);
    const std::string body = good->substr(DataProtection::Prefix.size());
    // A wrong-case or spaced prefix, a bare prefix, a body that is not base64, a cut or lengthened
    // body, a trailing space and a body too short for nonce and MAC all read back as stored; only
    // a value from another key, or a body of the right size that fails to open, is missing.
    const struct {
        std::string stored;
        std::optional<std::string> read;
    } cases[] = {
        { "secret", "secret" },
        { "", "" },
        { "nvxprot1:" + body, "nvxprot1:" + body }, // the prefix is exact
        { " NVXPROT1:" + body, " NVXPROT1:" + body },
        { "NVXPROT1:", "NVXPROT1:" },
        { "NVXPROT1:not base64!", "NVXPROT1:not base64!" },
        { "NVXPROT1:" + body.substr(0, body.size() - 1),
            "NVXPROT1:" + body.substr(0, body.size() - 1) },
        { "NVXPROT1:AAAA", "NVXPROT1:AAAA" }, // shorter than nonce and MAC
        { "NVXPROT1:" + body + " ", "NVXPROT1:" + body + " " },
        { "NVXPROT1:" + body + "AAAA", "NVXPROT1:" + body + "AAAA" }, // "=" inside
        { *DataProtection(dir.file("other")).protect("secret"), std::nullopt },
        { "NVXPROT1:" + std::string(body.size(), 'A'), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(mine.unprotect(c.stored), c.read);
        // A folder with no key gives the same answers, so the outcome rests on the value's form,
        // not on whether a key exists.
        EXPECT_EQ(DataProtection(dir.file("theirs")).unprotect(c.stored), c.read);
    }
}

TEST_F(DataProtectionTest, NoKeyCanBeHadWhereTheFolderCannotBeMade)
{
    writeFile(dir.file("file"), "not a folder");
    // A path under a regular file can never become a folder, and an empty folder path is refused
    // too.
    EXPECT_EQ(DataProtection(dir.file("file/norvex")).protect("secret"), std::nullopt);
    EXPECT_EQ(DataProtection("").protect("secret"), std::nullopt);
}

// Whatever key file is found, it ends with mode 0600: a valid key keeps its bytes, a damaged one
// is replaced by a new key.
TEST_F(DataProtectionTest, KeyFileEndsWithMode0600)
{
    const std::string valid(32, 'k');
    const struct {
        const char* name;
        std::string bytes;
        mode_t mode;
        bool kept;
    } cases[] = {
        { "valid, 0600", valid, 0600, true },
        { "valid, 0644", valid, 0644, true },
        { "valid, 0666", valid, 0666, true },
        { "short, 0600", "short", 0600, false },
        { "short, 0644", "short", 0644, false },
        { "too long, 0644", valid + "x", 0644, false },
    };
    // The folder is made once; each case replaces only the key file. A 32-byte key is kept
    // whatever its mode, while 5 or 33 bytes give way to a new 32-byte key.
    fs::create_directories(dir.file("mine/norvex"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(mine.keyPath());
        writeFile(mine.keyPath(), c.bytes);
        fs::permissions(mine.keyPath(), fs::perms(c.mode));
        const auto stored = mine.protect("secret");
        ASSERT_TRUE(stored);
        EXPECT_EQ(fs::file_size(mine.keyPath()), 32u);
        EXPECT_EQ(readFile(mine.keyPath()) == valid, c.kept);
        EXPECT_EQ(fs::status(mine.keyPath()).permissions(), fs::perms(0600));
        EXPECT_EQ(mine.unprotect(*stored), "secret");

        // Reading alone tightens too.
        fs::permissions(mine.keyPath(), fs::perms(0644));
        EXPECT_EQ(mine.unprotect(*stored), "secret");
        EXPECT_EQ(fs::status(mine.keyPath()).permissions(), fs::perms(0600));
    }
}

namespace {

// What becomes of the key file found in the key's folder.
enum class KeyOutcome { Used, Replaced, Refused };

// Puts the file mode creation mask back as it was when the test ends.
class SavedUmask {
public:
    // umask returns the previous mask, which the destructor puts back.
    explicit SavedUmask(mode_t mask)
        : saved_(::umask(mask))
    {
    }
    ~SavedUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

} // namespace

// Only a key that no other user could have put in place is used, and the key's folder is open to
// this user alone, whatever the umask; a key file of anyone else is replaced by a new key, where
// it can be, and old values then come up empty.
TEST_F(DataProtectionTest, OnlyAKeyThatNoOtherUserCouldHavePutInPlaceIsUsed)
{
    // With umask 0, new files and folders get exactly the mode asked for, so the 0700 and 0600
    // checked below must come from DataProtection itself.
    const SavedUmask loose(0);
    const std::string soundKey(32, 'k');
    // elsewhere holds the same 32 bytes as soundKey with "old" protected under them, so "old"
    // opens in mine only when mine really uses a copied soundKey.
    const DataProtection elsewhere(dir.file("elsewhere"));
    fs::create_directories(dir.file("elsewhere"));
    writeFile(elsewhere.keyPath(), soundKey);
    fs::permissions(elsewhere.keyPath(), fs::perms(0600));
    const std::string old = *elsewhere.protect("old");
    const std::string folder = dir.file("mine/norvex");
    const auto folderWithMode = [&](mode_t mode) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms(mode));
    };
    const auto soundKeyWithMode = [&](mode_t mode) {
        writeFile(mine.keyPath(), soundKey);
        fs::permissions(mine.keyPath(), fs::perms(mode));
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        KeyOutcome outcome;
    };
    std::vector<Case> cases {
        { "no folder yet", [] {}, KeyOutcome::Replaced },
        { "a sound key", [&] { folderWithMode(0700), soundKeyWithMode(0600); }, KeyOutcome::Used },
        { "a loose folder of this user's", [&] { folderWithMode(0777), soundKeyWithMode(0600); },
            KeyOutcome::Used },
        { "a link to a sound key",
            [&] {
                folderWithMode(0700);
                // A symbolic link is not used even though it leads to the very same key bytes.
                fs::create_symlink(elsewhere.keyPath(), mine.keyPath());
            },
            KeyOutcome::Replaced },
        { "a folder in the key's place",
            [&] {
                folderWithMode(0700);
                // A directory in the key's place is not removed, so protect fails, yet the folder
                // is still tightened to 0700.
                fs::create_directory(mine.keyPath());
            },
            KeyOutcome::Refused },
    };
    // Changing a file's owner needs root, so this case runs only with effective uid 0, giving the
    // key an owner and group other than root.
    if (::geteuid() == 0) {
        cases.push_back({ "a key of another user's",
            [&] {
                folderWithMode(0700);
                soundKeyWithMode(0644);
                ASSERT_EQ(::chown(mine.keyPath().c_str(), 65534, 65534), 0);
            },
            KeyOutcome::Replaced });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.file("mine"));
        c.arrange();
        const bool used = c.outcome == KeyOutcome::Used;
        // Before any protect, "old" opens only where the key found is the one used.
        EXPECT_EQ(mine.unprotect(old), used ? std::optional<std::string>("old") : std::nullopt);

        const auto stored = mine.protect("new");
        // protect leaves the folder at 0700 in every case, even one made 0777.
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0700));
        EXPECT_EQ(mine.unprotect(old), used ? std::optional<std::string>("old") : std::nullopt);
        if (c.outcome == KeyOutcome::Refused) {
            EXPECT_EQ(stored, std::nullopt);
            continue;
        }
        ASSERT_TRUE(stored);
        EXPECT_EQ(mine.unprotect(*stored), "new");
        // lstat rather than stat, so a link left at the key path would show as a link and fail
        // S_ISREG.
        struct stat st { };
        ASSERT_EQ(::lstat(mine.keyPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        // The key keeps soundKey's bytes only when it was used, and the key elsewhere is never
        // changed, not even through the link.
        EXPECT_EQ(readFile(mine.keyPath()) == soundKey, used);
        EXPECT_EQ(readFile(elsewhere.keyPath()), soundKey);
    }
}

namespace {

// Puts an environment variable back as it was when the test ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name)
        : name_(name)
    {
        // getenv returns null for an unset variable, kept as an empty optional so that the
        // destructor unsets the variable instead of setting it empty.
        if (const char* value = std::getenv(name))
            value_ = value;
    }
    ~SavedVariable()
    {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

} // namespace

TEST(DataProtectionFolder, FollowsTheUsersConfigurationFolder)
{
    const SavedVariable config("XDG_CONFIG_HOME");
    const SavedVariable home("HOME");
    const struct {
        const char* config; // nullptr: not set
        const char* home;
        const char* folder;
    } cases[] = {
        { "/cfg", "/home/u", "/cfg/norvex" },
        { nullptr, "/home/u", "/home/u/.config/norvex" },
        { "", "/home/u", "/home/u/.config/norvex" },
        { "relative", "/home/u", "/home/u/.config/norvex" },
        { nullptr, nullptr, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // An absolute XDG_CONFIG_HOME is used as given; unset, empty or relative falls back to
        // HOME/.config; with neither variable the folder is empty.
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(DataProtection::defaultKeyFolder(), c.folder);
    }
}
