/*
 * Tests LoadDeviceDatabase, its field parser ExtractFieldValue and LoadResultText against files
 * written into a temporary folder. The fixture starts every load with a list that already holds
 * devices 1 and 2, each with the password "earlier0", so each test can see whether a load replaced
 * the list or left it alone. Header, count and open failures keep that list. A successful load
 * replaces it with records built line by line: the count line bounds how many lines are read, and
 * SERIALList::Capacity bounds how many records are kept.
 */
#include "configurator/core/device_database_reader.h"
#include "tests/support/common/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tarnel;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

const std::string Header = "Norvex database 1.3\r\n";

// Builds one record line with the number zero-padded to five digits. For example, line(3, "abc",
// "\tIP=1;") gives "00003:\tPASSWORD=abc;\tIP=1;\r\n", so rest goes after the password's ';'.
std::string line(int number, const std::string& password, const std::string& rest = "")
{
    char start[16];
    std::snprintf(start, sizeof start, "%05d", number);
    return std::string(start) + ":\tPASSWORD=" + password + ";" + rest + "\r\n";
}

// Reduces a list to number and password pairs in list order, so comparisons ignore the other
// fields.
std::vector<std::pair<std::int32_t, std::string>> entries(const SERIALList& list)
{
    std::vector<std::pair<std::int32_t, std::string>> result;
    for (const VeskField& record : list)
        result.emplace_back(record.number, record.password);
    return result;
}

// Fills a list through PutDeviceRecord, all with the password "earlier0", which the files loaded
// in these tests do not use, so leftovers of the old list are easy to spot.
SERIALList listOf(std::initializer_list<std::int32_t> numbers)
{
    SERIALList list;
    for (std::int32_t number : numbers) {
        VeskField record;
        record.number = number;
        record.password = "earlier0";
        PutDeviceRecord(list, record);
    }
    return list;
}

class DeviceDatabaseLoad : public testing::Test {
protected:
    // Loads bytes as a file into a list that held devices 1 and 2.
    LoadResult load(const std::string& bytes)
    {
        writeFile(path, bytes);
        return LoadDeviceDatabase(path, list);
    }

    TempDir dir;
    // Each test gets a fresh fixture and so its own TempDir, which keeps one test's files out of
    // another.
    std::string path = dir.file("base.nvx");
    SERIALList list = listOf({ 1, 2 });
};

} // namespace

// The table shows the rules. The key is matched case-sensitively at its first occurrence anywhere
// in the line, and the value holds at most size - 1 characters. A ';' ends the value only after
// the minimum count of characters, while CR, LF or the end of the text end it at any point. For
// PASSWORD (minimum 8, size 9) on "abc;\tTELNUM=1;", the ';' lies within the first eight
// characters, so the value is "abc;\tTEL". For PIN (size 5) on "12345678;", it stops at four
// characters, "1234".
TEST(ExtractFieldValue, TakesTheValueAsTheFileRulesSay)
{
    const struct {
        const char* line;
        const char* key;
        std::size_t minimum;
        std::size_t size;
        std::optional<std::string> value;
    } cases[] = {
        { "00001:\tPASSWORD=abcdefgh;\tPIN=;", "PASSWORD=", 8, 9, "abcdefgh" },
        { "00001:\tPASSWORD=ab;cdefg;\tPIN=;", "PASSWORD=", 8, 9, "ab;cdefg" },
        { "00001:\tPASSWORD=abcdefg;;\tPIN=;", "PASSWORD=", 8, 9, "abcdefg;" },
        // A password of our own that begins with ';' reads back whole.
        { "00001:\tPASSWORD=;abcdefg;\tPIN=;", "PASSWORD=", 8, 9, ";abcdefg" },
        { "00001:\tPASSWORD=;;;;;;;;;\tPIN=;", "PASSWORD=", 8, 9, ";;;;;;;;" },
        { "00001:\tPASSWORD=;\tTELNUM=;", "PASSWORD=", 8, 9, ";\tTELNUM" },
        // A short password takes what follows it up to eight characters.
        { "00001:\tPASSWORD=abc;\tTELNUM=1;", "PASSWORD=", 8, 9, "abc;\tTEL" },
        { "00001:\tPASSWORD=abc\r\n", "PASSWORD=", 8, 9, "abc" },
        { "00001:\tPASSWORD=abc\n", "PASSWORD=", 8, 9, "abc" },
        { "00001:\tPASSWORD=", "PASSWORD=", 8, 9, "" },
        { "00001:\tPASSWORD=\r\n", "PASSWORD=", 8, 9, "" },
        { "00001:\tPassword=abcdefgh;", "PASSWORD=", 8, 9, std::nullopt },
        { "00001:\tPIN=;\tIP=1;", "PIN=", 0, 5, "" },
        { "00001:\tPIN=12345678;", "PIN=", 0, 5, "1234" },
        { "00001:\tIP=1234567890123456789012345;", "IP=", 0, 21, "12345678901234567890" },
        { "00001:\tIP=12345678901234567890;", "IP=", 0, 21, "12345678901234567890" },
        // The first occurrence counts, also inside another field's value.
        { "00001:\tAPNAPN=IP=1.2.3.4;\tIP=5.6.7.8;", "IP=", 0, 21, "1.2.3.4" },
        { "00001:\tPORT=1;\tPORT=2;", "PORT=", 0, 7, "1" },
        { "00001:\tUSSD=*100#\r\n", "USSD=", 0, 11, "*100#" },
        { "00001:\tUSSD=*100#", "USSD=", 0, 11, "*100#" },
        { "00001:\tUSSD=", "USSD=", 0, 11, "" },
        { "00001: PERIODWR=60 ; PORT=5", "PERIODWR=", 0, 7, "60 " },
        { "00001:\tTELNUM=1", "TELNUM=", 0, 1, "" },
        { "", "PIN=", 0, 5, std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFieldValue(c.line, c.key, c.minimum, c.size), c.value)
            << c.line << " / " << c.key;
    }
}

// The first line must start with the full database name, in the same case and with no leading
// blank. The bare name with no line end passes the header check and then fails on the missing
// count. The count line must begin with a digit, after optional blanks and a sign.
TEST_F(DeviceDatabaseLoad, FailuresLeaveTheListAsItWas)
{
    const struct {
        const char* what;
        std::string bytes;
        LoadResult result;
    } cases[] = {
        { "empty file", "", LoadResult::HeaderUnreadable },
        { "short header", "Norvex data", LoadResult::HeaderUnreadable },
        { "other case", "norvex database 1.3\r\n0 records\r\n", LoadResult::HeaderUnreadable },
        { "leading blank", " Norvex database 1.3\r\n0 records\r\n", LoadResult::HeaderUnreadable },
        { "no count line", "Norvex database 1.3\r\n", LoadResult::CountUnreadable },
        { "header alone", "Norvex database", LoadResult::CountUnreadable },
        { "word first", Header + "records 1\r\n" + line(3, "abcdefgh"),
            LoadResult::CountUnreadable },
        { "sign alone", Header + "- 1 records\r\n", LoadResult::CountUnreadable },
        { "empty count line", Header + "\r\n" + line(3, "abcdefgh"), LoadResult::CountUnreadable },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.bytes), c.result) << c.what;
        // After every failed load, devices 1 and 2 are still there with their passwords.
        EXPECT_EQ(entries(list), (decltype(entries(list)) { { 1, "earlier0" }, { 2, "earlier0" } }))
            << c.what;
    }
    // An empty path gives NoPath and also keeps the list.
    EXPECT_EQ(LoadDeviceDatabase("", list), LoadResult::NoPath);
    EXPECT_EQ(list.count(), 2u);
}

TEST_F(DeviceDatabaseLoad, TellsAMissingFileFromOneThatCannotBeOpened)
{
    // A path that does not exist, even one through a missing folder, is FileMissing. Everything
    // below that exists but cannot be read as a database file is OpenFailed.
    EXPECT_EQ(LoadDeviceDatabase(dir.file("new.nvx"), list), LoadResult::FileMissing);
    EXPECT_EQ(LoadDeviceDatabase(dir.file("no-folder/new.nvx"), list), LoadResult::FileMissing);
    EXPECT_EQ(LoadDeviceDatabase(dir.path().string(), list), LoadResult::OpenFailed);
    writeFile(path, Header + "0 records\r\n");
    // Once base.nvx is a regular file, a path that goes through it as if it were a folder fails
    // with OpenFailed rather than FileMissing.
    EXPECT_EQ(LoadDeviceDatabase(path + "/inner.nvx", list), LoadResult::OpenFailed);
    // Opens, but its first read fails (EIO).
    EXPECT_EQ(LoadDeviceDatabase("/proc/self/mem", list), LoadResult::OpenFailed);
    // No regular file: a FIFO would wait for a writer for good, a device would read forever.
    ASSERT_EQ(::mkfifo(dir.file("pipe.nvx").c_str(), 0644), 0);
    EXPECT_EQ(LoadDeviceDatabase(dir.file("pipe.nvx"), list), LoadResult::OpenFailed);
    EXPECT_EQ(LoadDeviceDatabase("/dev/zero", list), LoadResult::OpenFailed);
    // None of these failures touched the list.
    EXPECT_EQ(list.count(), 2u);
}

// Loaded maps to an empty text, and FileMissing and OpenFailed share one message, so the text
// alone does not tell them apart.
TEST(DeviceDatabaseLoadResult, Texts)
{
    EXPECT_EQ(LoadResultText(LoadResult::Loaded), "");
    EXPECT_EQ(LoadResultText(LoadResult::CountUnreadable), "Ошибка считывания числа записей");
    EXPECT_EQ(LoadResultText(LoadResult::HeaderUnreadable), "Ошибка чтения заголовка");
    EXPECT_EQ(LoadResultText(LoadResult::FileMissing), "Ошибка открытия файла");
    EXPECT_EQ(LoadResultText(LoadResult::OpenFailed), "Ошибка открытия файла");
    EXPECT_EQ(LoadResultText(LoadResult::NoPath), "Файл не открыт");
}

// Only the name in the header is checked, so any version, or none, is accepted. Lines may end with
// LF alone, and the count may stand without the word "records", after leading blanks, tabs and a
// '+'.
TEST_F(DeviceDatabaseLoad, AcceptsOtherVersionsAndCountForms)
{
    const struct {
        const char* what;
        std::string head;
    } cases[] = {
        { "our header", Header + "1 records\r\n" },
        { "other version", "Norvex database 2.7 beta\r\n1 records\r\n" },
        { "nothing after the name", "Norvex database\r\n1 records\r\n" },
        { "LF alone", "Norvex database 1.3\n1\n" },
        { "count alone", Header + "1\r\n" },
        { "blanks and sign", Header + " \t+1 records\r\n" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.head + line(3, "abcdefgh")), LoadResult::Loaded) << c.what;
        // Each successful load replaces the fixture's list, so only device 3 remains.
        EXPECT_EQ(entries(list), (decltype(entries(list)) { { 3, "abcdefgh" } })) << c.what;
    }
    // A zero count empties the list even though it held a record before.
    EXPECT_EQ(load(Header + "0 records\r\n"), LoadResult::Loaded);
    EXPECT_EQ(list.count(), 0u);
}

// The count is an upper bound on lines read. With three record lines, 2 reads two, 9 stops at the
// end of the file after three, and -1 reads none. 99999999999, which does not fit a 32-bit int,
// still reads all three.
TEST_F(DeviceDatabaseLoad, CountDecidesHowManyLinesAreRead)
{
    const std::string three = line(3, "password") + line(4, "password") + line(5, "password");
    ASSERT_EQ(load(Header + "2 records\r\n" + three), LoadResult::Loaded);
    EXPECT_EQ(list.count(), 2u);
    ASSERT_EQ(load(Header + "9 records\r\n" + three), LoadResult::Loaded);
    EXPECT_EQ(list.count(), 3u);
    ASSERT_EQ(load(Header + "-1 records\r\n" + three), LoadResult::Loaded);
    EXPECT_EQ(list.count(), 0u);
    ASSERT_EQ(load(Header + "99999999999 records\r\n" + three), LoadResult::Loaded);
    EXPECT_EQ(list.count(), 3u);

    // Lines that yield no record still use up one of the counted lines.
    const std::string skipped = line(0, "password") + "00006:\tIP=1;\r\n" + "00007:\tPASSWORD=\r\n"
        + "\r\n" + "x00008:\tPASSWORD=password;\r\n" + line(9, "password");
    ASSERT_EQ(load(Header + "5 records\r\n" + skipped), LoadResult::Loaded);
    EXPECT_EQ(list.count(), 0u);
    ASSERT_EQ(load(Header + "6 records\r\n" + skipped), LoadResult::Loaded);
    EXPECT_EQ(entries(list), (decltype(entries(list)) { { 9, "password" } }));
}

// The count and the file both go beyond SERIALList::Capacity. Records keep file order, so the last
// kept entry, at index 1023, is device 1024.
TEST_F(DeviceDatabaseLoad, ReadsAtMost1024Lines)
{
    std::string bytes = Header + "2000 records\r\n";
    for (int number = 1; number <= 1100; ++number)
        bytes += line(number, "password");
    ASSERT_EQ(load(bytes), LoadResult::Loaded);
    EXPECT_EQ(list.count(), SERIALList::Capacity);
    EXPECT_EQ(list[1023].number, 1024);
}

TEST_F(DeviceDatabaseLoad, LongLinesAreReadInPiecesThatCountAsLines)
{
    // The first line is 1024 bytes without its line end, so its CR and LF are a piece of their
    // own; the second line's rest after 1024 bytes starts with a number and becomes a record.
    std::string first = line(3, "password", "\tIP=1;");
    first.insert(first.size() - 2, 1024 - (first.size() - 2), ' ');
    std::string second = line(4, "password");
    second.insert(second.size() - 2, 1024 - (second.size() - 2), ' ');
    // Puts record 5 after byte 1024 of the second line, at the start of its second piece.
    second.insert(second.size() - 2, "00005:\tPASSWORD=fivefive;");
    // The count of 4 is used up by four pieces: first's text, first's CR LF, second's first 1024
    // bytes and second's rest. So device 6 is never read.
    ASSERT_EQ(
        load(Header + "4 records\r\n" + first + second + line(6, "password")), LoadResult::Loaded);
    EXPECT_EQ(entries(list),
        (decltype(entries(list)) { { 3, "password" }, { 4, "password" }, { 5, "fivefive" } }));
    ASSERT_GT(list.count(), 0u);
    // Fields after the password in a full-length piece are still parsed.
    EXPECT_EQ(list[0].ip, "1");
}

// A later line with an already listed number replaces that record whole, at its first place. The
// IP comes from the second line, and the PIN from the first line is not kept.
TEST_F(DeviceDatabaseLoad, TwoLinesWithOneNumberGiveOneRecordAtTheFirstPlace)
{
    ASSERT_EQ(load(Header + "3 records\r\n" + line(3, "first000", "\tIP=1.1.1.1;\tPIN=1234;")
                  + line(4, "password") + line(3, "second00", "\tIP=2.2.2.2;")),
        LoadResult::Loaded);
    EXPECT_EQ(entries(list), (decltype(entries(list)) { { 3, "second00" }, { 4, "password" } }));
    ASSERT_GT(list.count(), 0u);
    EXPECT_EQ(list[0].ip, "2.2.2.2");
    EXPECT_EQ(list[0].pin, "");
}

// Fields are found by key wherever they stand. Blanks may replace tabs, the number may lack zero
// padding and follow leading blanks, and field order does not matter.
TEST_F(DeviceDatabaseLoad, FieldsInAnyOrderAndWithBlanks)
{
    // The literal keeps its embedded NUL, and the string below is built with the array size minus
    // the final terminator, so the NUL reaches the file.
    const char withNul[] = "14:\tPASSWORD=abcdefgh;\0\tIP=1;\r\n";
    ASSERT_EQ(load(Header + "3 records\r\n"
                  + "  12 USSD=*1#; PORT=5000; IP=10.1.2.3; PERIODSEND=300; PERIODWR=60x; "
                    "APNPWD=c; APNUSR=b; APNAPN=a; PIN=1111; TELNUM=+7; PASSWORD=abcdefgh;\n"
                  + "13:\tPASSWORD=abcdefgh;\tPERIODWR=x;\tIP=1;\tIP=2;\r\n"
                  + std::string(withNul, sizeof withNul - 1)),
        LoadResult::Loaded);
    ASSERT_EQ(list.count(), 3u);
    VeskField expected;
    expected.number = 12;
    // The ';' after "PASSWORD=abcdefgh" is beyond its eight characters.
    expected.password = "abcdefgh";
    expected.pin = "1111";
    // PERIODWR "60x" reads as 60 from its leading digits.
    expected.periodWr = 60;
    expected.periodSend = 300;
    expected.apnApn = "a";
    expected.apnUsr = "b";
    expected.apnPwd = "c";
    expected.ip = "10.1.2.3";
    expected.port = "5000";
    expected.telNum = "+7";
    expected.ussd = "*1#";
    EXPECT_EQ(list[0], expected);
    // On the second line, PERIODWR "x" reads as 0, the absent PERIODSEND reads as 0, and the first
    // of two IP fields wins.
    EXPECT_EQ(list[1].periodWr, 0);
    EXPECT_EQ(list[1].periodSend, 0);
    EXPECT_EQ(list[1].ip, "1");
    // A line's text ends at a NUL byte.
    EXPECT_EQ(list[2].ip, "");
}
