/*
 * Tests the database writer in a temporary folder. FormatDeviceDatabase and
 * FormatServerPasswordList must give exact bytes, ServerPasswordListPath names the companion file,
 * and SaveDeviceDatabase writes the database and then its companion. A save followed by
 * LoadDeviceDatabase and a second save must reproduce the same bytes. Failure cases use read-only
 * files and folders, a file size limit and long names to show which result each failure gives, and
 * that a failed database write leaves the old files as they were.
 */
#include "configurator/core/device_database_format.h"
#include "configurator/core/device_database_reader.h"
#include "configurator/core/device_database_writer.h"
#include "platform/file_access.h"
#include "tests/support/common/temp_dir.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tarnel;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// A device with fixed periods, IP and port, and every other text field left empty.
VeskField device(std::int32_t number, const std::string& password)
{
    VeskField record;
    record.number = number;
    record.password = password;
    record.periodWr = 60;
    record.periodSend = 300;
    record.ip = "192.168.0.10";
    record.port = "5000";
    return record;
}

// Devices as the window stores them, one read from a file with every field, and passwords that
// hold ';' in every place.
SERIALList sampleList()
{
    SERIALList list;
    PutDeviceRecord(list, device(1, "abcdefgh"));
    // Uses the largest five-digit number, a negative PERIODWR, an IP at 20 characters and long APN
    // texts, so the round trip covers every field.
    VeskField full = device(99999, "z;y;x;w;");
    full.pin = "1234";
    full.periodWr = -1;
    full.periodSend = 999999;
    full.apnApn = std::string(40, 'a');
    full.apnUsr = std::string(30, 'u');
    full.apnPwd = std::string(30, 'p');
    full.ip = std::string(20, '9');
    full.port = "123456";
    full.telNum = "+7\xC0\xC1" + std::string(16, '0'); // Windows-1251 bytes pass unchanged
    full.ussd = "*100#*100#";
    PutDeviceRecord(list, full);
    // A six-digit number is written in full, as the round trip's record equality shows.
    PutDeviceRecord(list, device(123456, ";abcdefg"));
    PutDeviceRecord(list, device(42, "abcdefg;"));
    return list;
}

// Copies the records in list order so two lists compare field by field.
std::vector<VeskField> records(const SERIALList& list)
{
    return { list.begin(), list.end() };
}

// companion is the name ServerPasswordListPath gives for path.
class DeviceDatabaseSave : public testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("base.nvx");
    std::string companion = dir.file("base-srv.nvx");
};

} // namespace

TEST(DeviceDatabaseFormat, WritesTheFilesByteForByte)
{
    SERIALList list;
    PutDeviceRecord(list, device(1, "abcdefgh"));
    VeskField second = device(12, "12345678");
    second.pin = "0000";
    second.telNum = "+79001234567";
    second.apnApn = "internet";
    second.apnUsr = "gdata";
    second.apnPwd = "pw";
    second.ussd = "*100#";
    PutDeviceRecord(list, second);

    // Fields follow a fixed order, each ending in ';' except USSD, which runs to the CR LF. The
    // number is zero-padded to five digits.
    EXPECT_EQ(FormatDeviceDatabase(list),
        "Norvex database 1.3\r\n"
        "2 records\r\n"
        "00001:\tPASSWORD=abcdefgh;\tTELNUM=;\tPIN=;\tPERIODWR=60;\tPERIODSEND=300;\tAPNAPN=;"
        "\tAPNUSR=;\tAPNPWD=;\tIP=192.168.0.10;\tPORT=5000;\tUSSD=\r\n"
        "00012:\tPASSWORD=12345678;\tTELNUM=+79001234567;\tPIN=0000;\tPERIODWR=60;"
        "\tPERIODSEND=300;\tAPNAPN=internet;\tAPNUSR=gdata;\tAPNPWD=pw;\tIP=192.168.0.10;"
        "\tPORT=5000;\tUSSD=*100#\r\n");
    // The companion carries only the number and password of each device.
    EXPECT_EQ(FormatServerPasswordList(list),
        "Norvex database 1.3\r\n"
        "2 records\r\n"
        "00001:\tPASSWORD=abcdefgh;\r\n"
        "00012:\tPASSWORD=12345678;\r\n");

    const std::string empty = "Norvex database 1.3\r\n0 records\r\n";
    EXPECT_EQ(FormatDeviceDatabase(SERIALList()), empty);
    EXPECT_EQ(FormatServerPasswordList(SERIALList()), empty);
}

// The text after the last dot of the last path component is dropped and "-srv.nvx" is appended, so
// "base.tar.nvx" keeps "base.tar". Dots in folder names are ignored, and a path ending in '/', or
// an empty one, gets a bare "-srv.nvx" name.
TEST(DeviceDatabaseFormat, CompanionName)
{
    const struct {
        const char* database;
        const char* companion;
    } cases[] = {
        { "/home/u/base.nvx", "/home/u/base-srv.nvx" },
        { "/home/u/base.tar.nvx", "/home/u/base.tar-srv.nvx" },
        { "/home/u.v/base", "/home/u.v/base-srv.nvx" },
        { "/home/u/.local/share/fleet", "/home/u/.local/share/fleet-srv.nvx" },
        { "/srv/fleet.data/base.nvx", "/srv/fleet.data/base-srv.nvx" },
        { "/srv/fleet.data/", "/srv/fleet.data/-srv.nvx" },
        { "/home/u/base", "/home/u/base-srv.nvx" },
        { "base.", "base-srv.nvx" },
        { "", "-srv.nvx" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerPasswordListPath(c.database), c.companion) << c.database;
}

// Passwords with ';' anywhere survive the load because the reader takes all eight password
// characters, so saving the loaded list gives identical files.
TEST_F(DeviceDatabaseSave, WrittenLoadedAndWrittenAgainGivesTheSameBytes)
{
    const SERIALList list = sampleList();
    ASSERT_EQ(SaveDeviceDatabase(list, path, "base.nvx"), SaveResult::Saved);
    const std::string database = readFile(path);
    const std::string passwords = readFile(companion);
    EXPECT_EQ(database, FormatDeviceDatabase(list));
    EXPECT_EQ(passwords, FormatServerPasswordList(list));

    SERIALList loaded;
    ASSERT_EQ(LoadDeviceDatabase(path, loaded), LoadResult::Loaded);
    EXPECT_EQ(records(loaded), records(list));
    ASSERT_EQ(SaveDeviceDatabase(loaded, path, "base.nvx"), SaveResult::Saved);
    EXPECT_EQ(readFile(path), database);
    EXPECT_EQ(readFile(companion), passwords);
    // Only the two files are in the folder afterward, so the save leaves no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "no file left beside the two";
}

TEST_F(DeviceDatabaseSave, EmptyListWritesTheHeaderAndLoadsAsEmpty)
{
    ASSERT_EQ(SaveDeviceDatabase(SERIALList(), path, "base.nvx"), SaveResult::Saved);
    EXPECT_EQ(readFile(path), "Norvex database 1.3\r\n0 records\r\n");
    EXPECT_EQ(readFile(companion), "Norvex database 1.3\r\n0 records\r\n");
    SERIALList list = sampleList();
    // Loading the header-only file replaces the four sample records with none.
    EXPECT_EQ(LoadDeviceDatabase(path, list), LoadResult::Loaded);
    EXPECT_EQ(list.count(), 0u);
}

TEST_F(DeviceDatabaseSave, NoCurrentFileWritesNothing)
{
    // An empty caption means no file is open, and nothing is written.
    EXPECT_EQ(SaveDeviceDatabase(sampleList(), path, ""), SaveResult::NoCurrentFile);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(companion));
    // The caption "..." counts as a current file, but an empty path cannot be written.
    EXPECT_EQ(SaveDeviceDatabase(sampleList(), "", "..."), SaveResult::DatabaseNotSaved);
}

TEST_F(DeviceDatabaseSave, FailureKeepsTheOldFiles)
{
    const std::string oldDatabase = "Norvex database 1.3\r\n0 records\r\n";
    const std::string oldPasswords = "old companion";
    const auto reset = [&] {
        writeFile(path, oldDatabase);
        writeFile(companion, oldPasswords);
    };

    reset();
    // A read-only database file fails the save before the companion is written, so both old files
    // stay.
    ASSERT_TRUE(platform::setReadOnly(path, true));
    EXPECT_EQ(SaveDeviceDatabase(sampleList(), path, "base.nvx"), SaveResult::DatabaseNotSaved);
    EXPECT_EQ(readFile(path), oldDatabase);
    EXPECT_EQ(readFile(companion), oldPasswords);
    ASSERT_TRUE(platform::setReadOnly(path, false));

    reset();
    // A read-only folder fails the same way and also keeps both files.
    ASSERT_TRUE(platform::setReadOnly(dir.path().string(), true));
    EXPECT_EQ(SaveDeviceDatabase(sampleList(), path, "base.nvx"), SaveResult::DatabaseNotSaved);
    ASSERT_TRUE(platform::setReadOnly(dir.path().string(), false));
    EXPECT_EQ(readFile(path), oldDatabase);
    EXPECT_EQ(readFile(companion), oldPasswords);

    reset();
    // The database is written first. With only the companion read-only, the database holds the new
    // contents while the companion keeps its old ones.
    ASSERT_TRUE(platform::setReadOnly(companion, true));
    EXPECT_EQ(SaveDeviceDatabase(sampleList(), path, "base.nvx"), SaveResult::CompanionNotSaved);
    EXPECT_EQ(readFile(path), FormatDeviceDatabase(sampleList()));
    EXPECT_EQ(readFile(companion), oldPasswords);

    // A missing folder is not created.
    EXPECT_EQ(SaveDeviceDatabase(sampleList(), dir.file("missing/base.nvx"), "base.nvx"),
        SaveResult::DatabaseNotSaved);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST_F(DeviceDatabaseSave, FailedWriteKeepsTheOldFile)
{
    const std::string oldDatabase = "Norvex database 1.3\r\n0 records\r\n";
    writeFile(path, oldDatabase);
    // A file size limit makes the write itself fail, as a full disk would.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    // 100 bytes is less than the formatted sample database, so the write breaks off partway.
    limit.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const SaveResult result = SaveDeviceDatabase(sampleList(), path, "base.nvx");
    // Limit and handler are restored right after the call, so the checks below and later tests run
    // without them.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, SaveResult::DatabaseNotSaved);
    EXPECT_EQ(readFile(path), oldDatabase);
    // No companion file appears after the database failed.
    EXPECT_FALSE(std::filesystem::exists(companion));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "the unfinished file is removed";
}

// The replaced file keeps mode 0600.
TEST_F(DeviceDatabaseSave, ReplacementKeepsPermissions)
{
    writeFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(SaveDeviceDatabase(sampleList(), path, "base.nvx"), SaveResult::Saved);
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile(path), FormatDeviceDatabase(sampleList()));
}

// Saving through a symbolic link writes the link's target and leaves the link in place.
TEST_F(DeviceDatabaseSave, ALinkStaysALink)
{
    std::filesystem::create_directory(dir.file("real"));
    const std::string real = dir.file("real/base.nvx");
    writeFile(real, "old");
    std::filesystem::create_symlink(real, path);
    ASSERT_EQ(SaveDeviceDatabase(sampleList(), path, "base.nvx"), SaveResult::Saved);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readFile(real), FormatDeviceDatabase(sampleList()));
}

// Only the Saved text uses the caption; the other results ignore it.
TEST(DeviceDatabaseSaveResult, Texts)
{
    EXPECT_EQ(SaveResultText(SaveResult::Saved, "base.nvx"), "Файл base.nvx успешно сохранён");
    EXPECT_EQ(SaveResultText(SaveResult::NoCurrentFile, "x"), "Файл srv не сохранён");
    EXPECT_EQ(SaveResultText(SaveResult::DatabaseNotSaved, "x"), "Ошибка сохранения файла");
    EXPECT_EQ(SaveResultText(SaveResult::CompanionNotSaved, "x"), "Ошибка сохранения файла srv");
}

// The temporary files fit beside any name; the companion's name is 4 bytes longer than the
// database's, so with a database name of more than 251 bytes the companion alone cannot be made.
TEST_F(DeviceDatabaseSave, LongNamesSaveUpToTheNameLimit)
{
    const struct {
        std::size_t length;
        SaveResult result;
    } cases[] = {
        { 243, SaveResult::Saved },
        { 244, SaveResult::Saved },
        { 251, SaveResult::Saved },
        { 252, SaveResult::CompanionNotSaved },
        { 255, SaveResult::CompanionNotSaved },
    };
    for (const auto& c : cases) {
        // The base is four bytes shorter, so the database name with ".nvx" has exactly length
        // bytes. The companion name is length + 4, which is 255 bytes at 251.
        const std::string base = std::string(c.length - 4, 'd');
        const std::string database = dir.file(base + ".nvx");
        EXPECT_EQ(SaveDeviceDatabase(SERIALList(), database, "caption"), c.result) << c.length;
        // The database is saved in every case, even where the companion fails.
        EXPECT_EQ(readFile(database), FormatDeviceDatabase(SERIALList())) << c.length;
        if (c.result == SaveResult::Saved) {
            EXPECT_EQ(
                readFile(dir.file(base + "-srv.nvx")), FormatServerPasswordList(SERIALList()));
        }
    }
}
