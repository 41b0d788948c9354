/*
 * Checks ProfileFile, which reads and writes sectioned key=value settings files, and ProfileText,
 * an in-memory copy of such a text. The tests expect section and key names to match without regard
 * to case, only the first of duplicate sections and keys to count, and writes to change just the
 * affected line or append new keys and sections. snapshot() gives a ProfileText that answers from
 * the bytes at that moment; update() runs edits on a ProfileText and writes the result once, with
 * the same bytes as the same writes made one by one. A write that cannot be done throws and leaves
 * the file as it was.
 */
#include "platform/exception.h"
#include "platform/file_access.h"
#include "platform/profile_file.h"
#include "tests/support/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using platform::ProfileFile;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Mixes CR LF and bare LF endings, a line before any section, a key written twice with different
// case, a later section that repeats an earlier one's name, quoted and padded values, and a header
// with spaces inside its brackets.
constexpr const char* Sample = "; settings\r\n"
                               "orphan=before any section\r\n"
                               "[Server]\r\n"
                               "IP = 10.0.0.1 \r\n"
                               "Port=2225\r\n"
                               "port=9999\r\n"
                               "Quoted=\"  spaced  \"\r\n"
                               "Single='x'\r\n"
                               "Lonely=\"x\r\n"
                               "Mixed=\"x'\r\n"
                               "Tabs=\t a b \t\r\n"
                               "Empty=\r\n"
                               "Hex=$1F\r\n"
                               "Bad=12a\r\n"
                               "Name=\xCD\xEE\xEC\xE5\xF0\r\n"
                               "\r\n"
                               "[ \xD1\xE5\xF0\xE2\xE5\xF0 ]\n"
                               "Unix=lf line\n"
                               "[server]\r\n"
                               "IP=second section is never looked at\r\n"
                               "Extra=neither\r\n";

// path is declared after dir and file after path, so each is built from the one before.
class ProfileFileTest : public testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("settings.ini");
    ProfileFile file { path };

    void expectUnableToWrite(const std::function<void()>& write)
    {
        try {
            write();
            FAIL() << "no exception";
        } catch (const platform::Exception& e) {
            // Every failed write is expected to throw with this exact text naming the file.
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
    }
};

} // namespace

TEST_F(ProfileFileTest, ReadsAsTheProfileFunctions)
{
    writeFile(path, Sample);
    const struct {
        const char* section;
        const char* key;
        const char* value; // nullptr: missing
    } cases[] = {
        { "SERVER", "ip", "10.0.0.1" },
        { "server", "PORT", "2225" },
        { "Server", "Quoted", "  spaced  " },
        { "Server", "Single", "x" },
        { "Server", "Lonely", "\"x" },
        { "Server", "Mixed", "\"x'" },
        { "Server", "Tabs", "a b" },
        { "Server", "Empty", "" },
        { "Server", "Name", "\xCD\xEE\xEC\xE5\xF0" },
        { "\xF1\xE5\xF0\xE2\xE5\xF0", "unix", "lf line" }, // Cyrillic names fold too
        { "Server", "Extra", nullptr },
        { "Server", "orphan", nullptr },
        { "Server", "; settings", nullptr },
        { "Missing", "IP", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // valueExists and readString must agree: "default" comes back exactly when the key is
        // missing.
        EXPECT_EQ(file.valueExists(c.section, c.key), c.value != nullptr);
        EXPECT_EQ(file.readString(c.section, c.key, "default"), c.value ? c.value : "default");
    }
}

// Bad or empty text and missing keys all give the default; "$1F" reads as 31.
TEST_F(ProfileFileTest, ReadsIntegersAndBooleansWithTheirDefaults)
{
    writeFile(path, Sample);
    EXPECT_EQ(file.readInteger("Server", "Port", 1), 2225);
    EXPECT_EQ(file.readInteger("Server", "Hex", 1), 31);
    EXPECT_EQ(file.readInteger("Server", "Bad", 7), 7);
    EXPECT_EQ(file.readInteger("Server", "Empty", 7), 7);
    EXPECT_EQ(file.readInteger("Server", "None", -3), -3);
    // Port holds 2225 and reads true; Bad holds 12a and reads false, the same as the default
    // passed.
    EXPECT_TRUE(file.readBool("Server", "Port", false));
    EXPECT_FALSE(file.readBool("Server", "Bad", false));
    EXPECT_TRUE(file.readBool("Server", "None", true));
    EXPECT_TRUE(file.sectionExists("SERVER"));
    EXPECT_FALSE(file.sectionExists("Nowhere"));
}

// A header followed only by a comment has no keys, so the section counts as missing.
TEST_F(ProfileFileTest, SectionWithoutKeysDoesNotCountAsExisting)
{
    writeFile(path, "[Empty]\r\n; nothing\r\n[Full]\r\nA=1\r\n");
    EXPECT_FALSE(file.sectionExists("Empty"));
    EXPECT_TRUE(file.sectionExists("full"));
}

TEST_F(ProfileFileTest, MissingFileGivesDefaultsAndTheFirstWriteCreatesIt)
{
    EXPECT_EQ(file.readString("A", "B", "dflt"), "dflt");
    EXPECT_EQ(file.readInteger("A", "B", 42), 42);
    EXPECT_FALSE(file.sectionExists("A"));
    file.writeString("A", "B", "c");
    // The first write creates the file with CR LF line ends.
    EXPECT_EQ(readFile(path), "[A]\r\nB=c\r\n");
}

// Each case starts from the original bytes, and only the written line may change: spaces around
// "=" go, the first of the Port lines is the one updated, and an LF line keeps LF.
TEST_F(ProfileFileTest, UpdatesInPlaceKeepingEveryOtherByte)
{
    writeFile(path, Sample);
    const std::string before = readFile(path);
    const struct {
        const char* section;
        const char* key;
        const char* value;
        const char* oldLine;
        const char* newLine;
    } cases[] = {
        { "SERVER", "ip", "1.2.3.4", "IP = 10.0.0.1 \r\n", "IP=1.2.3.4\r\n" },
        { "server", "PORT", "80", "Port=2225\r\nport=9999", "Port=80\r\nport=9999" },
        { "\xF1\xE5\xF0\xE2\xE5\xF0", "UNIX", "x", "Unix=lf line\n", "Unix=x\n" },
        { "Server", "Empty", "now set", "Empty=\r\n", "Empty=now set\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        writeFile(path, before);
        file.writeString(c.section, c.key, c.value);
        std::string expected = before;
        // The expected text replaces the first occurrence of oldLine in the original bytes.
        expected.replace(expected.find(c.oldLine), std::string(c.oldLine).size(), c.newLine);
        EXPECT_EQ(readFile(path), expected);
        EXPECT_EQ(file.readString(c.section, c.key, ""), c.value);
    }
}

// New keys go after their section's last key, ahead of trailing comments and blank lines. New
// sections are added at the end in the order first written, and B=2, which lacks a line break,
// gets one before E=5. Booleans are stored as 1 and 0.
TEST_F(ProfileFileTest, AppendsNewKeysAndSectionsInTheOrderWritten)
{
    writeFile(path, "[One]\r\nA=1\r\n; trailing comment\r\n\r\n[Two]\r\nB=2");
    file.writeString("Three", "X", "x");
    file.writeString("one", "C", "3");
    file.writeString("Four", "Y", "y");
    file.writeString("ONE", "D", "4");
    file.writeString("Two", "E", "5");
    file.writeString("Three", "Z", "z");
    file.writeInteger("Four", "N", -12);
    file.writeBool("Four", "T", true);
    file.writeBool("Four", "F", false);
    EXPECT_EQ(readFile(path),
        "[One]\r\nA=1\r\nC=3\r\nD=4\r\n; trailing comment\r\n\r\n"
        "[Two]\r\nB=2\r\nE=5\r\n"
        "[Three]\r\nX=x\r\nZ=z\r\n"
        "[Four]\r\nY=y\r\nN=-12\r\nT=1\r\nF=0\r\n");
}

TEST_F(ProfileFileTest, KeyGoesRightAfterTheHeaderOfASectionWithoutKeys)
{
    writeFile(path, "[Empty]\n\n[Next]\nA=1\n");
    file.writeString("Empty", "K", "v");
    // The added line ends in CR LF even though the rest of the file uses LF.
    EXPECT_EQ(readFile(path), "[Empty]\nK=v\r\n\n[Next]\nA=1\n");
}

TEST_F(ProfileFileTest, KeyAfterALastLineWithoutLineFeedGetsALineOfItsOwn)
{
    const struct {
        const char* before;
        const char* after;
        const char* a; // the value of A afterwards
    } cases[] = {
        { "[S]\r\nA=1", "[S]\r\nA=1\r\nK=v\r\n", "1" },
        { "[S]\r\nA=1\r", "[S]\r\nA=1\r\r\nK=v\r\n", "1" },
        { "[S]\r", "[S]\r\r\nK=v\r\n", "none" },
    };
    // A lone CR at the end is kept and a CR LF is added after it; in the third case the header
    // line keeps its CR and A never existed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        writeFile(path, c.before);
        file.writeString("S", "K", "v");
        EXPECT_EQ(readFile(path), c.after);
        EXPECT_EQ(file.readString("S", "K", ""), "v");
        EXPECT_EQ(file.readString("S", "A", "none"), c.a);
    }
}

TEST_F(ProfileFileTest, ValueIsCutAtItsFirstLineBreak)
{
    const struct {
        const char* value;
        const char* stored;
    } cases[] = {
        { "one\r\n[Evil]\r\nX=1", "one" },
        { "two\nthree", "two" },
        { "four\rfive", "four" },
        { "\nall gone", "" },
    };
    // The file starts missing and each write updates K, so it must hold just the text before the
    // value's first CR or LF: a value can never add a line such as a section header.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        file.writeString("S", "K", c.value);
        EXPECT_EQ(readFile(path), std::string("[S]\r\nK=") + c.stored + "\r\n");
        EXPECT_FALSE(file.sectionExists("Evil"));
    }
}

// An existing key and a new section are both refused, and the file still reads the old value.
TEST_F(ProfileFileTest, ReadOnlyFileRefusesTheWriteEvenForRoot)
{
    writeFile(path, "[S]\r\nK=old\r\n");
    ASSERT_TRUE(platform::setReadOnly(path, true));
    expectUnableToWrite([&] { file.writeString("S", "K", "new"); });
    expectUnableToWrite([&] { file.writeInteger("T", "N", 1); });
    EXPECT_EQ(readFile(path), "[S]\r\nK=old\r\n");
    EXPECT_EQ(file.readString("S", "K", ""), "old");
}

TEST_F(ProfileFileTest, MissingFolderRefusesTheWrite)
{
    path = dir.file("no/such/folder/settings.ini");
    // file is built again so that it names the new path.
    file = ProfileFile(path);
    expectUnableToWrite([&] { file.writeString("S", "K", "v"); });
}

TEST_F(ProfileFileTest, WriteKeepsThePermissionBitsAndLeavesNoTemporaryFile)
{
    writeFile(path, "[S]\r\nK=1\r\n");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    file.writeString("S", "K", "2");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    // Exactly one entry in the folder after the write shows that no temporary file is left beside
    // the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                  std::filesystem::directory_iterator()),
        1);
}

TEST_F(ProfileFileTest, WritesThroughASymbolicLinkToItsTarget)
{
    const std::string target = dir.file("real.ini");
    writeFile(target, "[S]\r\nK=1\r\n");
    std::filesystem::create_symlink(target, path);
    file.writeString("S", "K", "2");
    // The link stays a link and its target gets the new bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readFile(target), "[S]\r\nK=2\r\n");
}

TEST_F(ProfileFileTest, SnapshotAnswersAsTheFileDidWhenItWasTaken)
{
    writeFile(path, Sample);
    const platform::ProfileText snapshot = file.snapshot();
    // The file changes after the snapshot is taken; both copies below must still answer from the
    // old text.
    writeFile(path, "[Server]\r\nIP=changed\r\n");
    // Copies and moves keep answering: nothing in them points into another object.
    platform::ProfileText copy = snapshot;
    const platform::ProfileText moved = std::move(copy);
    for (const platform::ProfileText* text : { &snapshot, &moved }) {
        EXPECT_EQ(text->readString("server", "ip", "-"), "10.0.0.1");
        EXPECT_EQ(text->readString("SERVER", "PORT", "-"), "2225");
        EXPECT_EQ(text->readString("Server", "Extra", "-"), "-");
        EXPECT_EQ(text->readString("Server", "orphan", "-"), "-");
        EXPECT_EQ(text->readInteger("Server", "Hex", 0), 0x1F);
        EXPECT_TRUE(text->valueExists("\xF1\xE5\xF0\xE2\xE5\xF0", "unix"));
        EXPECT_FALSE(text->sectionExists("Nowhere"));
    }
}

// The same edits are made once one by one and once inside update, and the resulting files are
// compared byte for byte.
TEST_F(ProfileFileTest, UpdateWritesOnceTheBytesOfSeparateWrites)
{
    const auto writes = [](auto& target) {
        target.writeString("Server", "IP", "1.2.3.4");
        target.writeString("Three", "X", "x");
        target.writeInteger("server", "NEW", 7);
        target.writeString("three", "x", "again");
        target.writeBool("Four", "T", true);
    };
    writeFile(path, Sample);
    writes(file);
    const std::string oneByOne = readFile(path);

    writeFile(path, Sample);
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    int calls = 0;
    // update must call the edit function exactly once, touch nothing on disk until it returns, and
    // keep the file's 0640 permission bits.
    file.update([&](platform::ProfileText& text) {
        ++calls;
        writes(text);
        // Nothing reaches the disk before the edits end.
        EXPECT_EQ(readFile(path), Sample);
        EXPECT_EQ(text.readString("THREE", "X", ""), "again");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(readFile(path), oneByOne);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

// For every starting text, reads made inside update are compared with a snapshot taken after the
// one-by-one writes, and the file update leaves is compared with theirs.
TEST_F(ProfileFileTest, SeriesOfWritesReadsAndLeavesWhatWritesOneByOneDo)
{
    const char* texts[]
        = { "", "[S]\r\nA=1", "[S]\r\nA=1\r", "[S]\r", "[Empty]\n\n[Next]\nA=1\n; end", Sample };
    const auto writes = [](auto& target) {
        target.writeString("S", "K", "v");
        target.writeString("New", "X", "x");
        target.writeString("s", "A", "2");
        target.writeString("next", "b", "3");
        // Names that read back as other ones.
        target.writeString(" Odd ", " key ", "o");
        target.writeString("Odd", "key", "p");
        target.writeString("S", "a=b", "c");
        target.writeString("S", "a", "d");
        target.writeString("Empty", "K", "e");
        target.writeString("new", "x", "again");
        target.writeString("S", "k", "w");
        target.writeString("Server", "IP", "1.2.3.4");
        target.writeString("Later", "Y", "y");
        target.writeString("S", "Z", "z");
        target.writeString("Next", "Q", "q");
    };
    const std::pair<const char*, const char*> keys[] = { { "S", "K" }, { "S", "A" }, { "S", "a=b" },
        { "New", "X" }, { "Empty", "K" }, { "Next", "B" }, { "Next", "Q" }, { "Odd", "key" },
        { " Odd ", " key " }, { "Server", "IP" }, { "Later", "Y" }, { "S", "Z" } };
    const char* sections[] = { "S", "New", "Empty", "Next", "Odd", "Later", "Nowhere" };
    // The starting texts cover an empty or missing file, a missing last line break, a lone CR, a
    // keyless section and Sample.
    for (const char* before : texts) {
        SCOPED_TRACE(before);
        writeFile(path, before);
        writes(file);
        const std::string oneByOne = readFile(path);
        const platform::ProfileText written = file.snapshot();

        writeFile(path, before);
        file.update([&](platform::ProfileText& text) {
            writes(text);
            for (const auto& [section, key] : keys)
                EXPECT_EQ(text.readString(section, key, "-"), written.readString(section, key, "-"))
                    << section << " " << key;
            for (const char* section : sections)
                EXPECT_EQ(text.sectionExists(section), written.sectionExists(section)) << section;
        });
        EXPECT_EQ(readFile(path), oneByOne);
    }
}

// An update that cannot write throws the same error as a single write, and none of its edits reach
// the file.
TEST_F(ProfileFileTest, FailedUpdateLeavesTheFileAsItWas)
{
    writeFile(path, "[S]\r\nK=old\r\n");
    ASSERT_TRUE(platform::setReadOnly(path, true));
    expectUnableToWrite([&] {
        file.update([](platform::ProfileText& text) {
            text.writeString("S", "K", "new");
            text.writeString("T", "N", "1");
        });
    });
    EXPECT_EQ(readFile(path), "[S]\r\nK=old\r\n");
}

// A FIFO reads as empty, so defaults come back without waiting for a writer; a write throws, and
// the path is still a FIFO afterwards rather than a regular file.
TEST_F(ProfileFileTest, SpecialFileReadsAsEmptyWithoutWaitingAndIsNeverReplaced)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(file.readString("S", "K", "fallback"), "fallback");
    expectUnableToWrite([&] { file.writeString("S", "K", "v"); });
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}
