/*
 * Tests TextLineReader, which hands out a file's text one line at a time. Each call fills a string
 * with at most maxLength bytes and reports whether the end of the file was reached. readAll drives
 * the reader until it reports the end with an empty line. readAllByteByByte produces the expected
 * lines with single-byte reads, and the random test compares the two readers over inputs longer
 * than one 4096-byte step. The fixture writes each input to one file in a temporary folder and
 * reads it back.
 */
#include "collector/core/text_line_reader.h"
#include "tests/support/common/temp_dir.h"

#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using brisco::TextLineReader;
using testing_support::writeFile;

namespace {

// One result of a read: the line's bytes, and whether the reader reported the end of the file
// along with them.
struct Line {
    std::string text;
    bool ended;
    bool operator==(const Line&) const = default;
};

// Lines until the end is reported with an empty line, through the buffered reader.
std::vector<Line> readAll(const std::string& path, std::size_t maxLength)
{
    const platform::FileHandle file = platform::openForReading(path);
    TextLineReader reader(file);
    std::vector<Line> lines;
    std::string text;
    for (;;) {
        const bool ended = reader.ReadTextLine(text, maxLength);
        lines.push_back({ text, ended });
        // A last line without a line end comes with ended set, so the loop goes on until an empty
        // line also reports the end. An empty file yields only that one line.
        if (ended && text.empty())
            return lines;
    }
}

// The same, reading one byte at a time and stepping back with lseek.
std::vector<Line> readAllByteByByte(const std::string& path, std::size_t maxLength)
{
    const platform::FileHandle file = platform::openForReading(path);
    std::vector<Line> lines;
    for (;;) {
        std::string text;
        bool ended = false;
        char byte;
        // Reaching maxLength ends the piece without reading a line end, so the rest of the line
        // comes in the next piece with ended false.
        while (text.size() < maxLength) {
            if (::read(file.get(), &byte, 1) != 1) {
                ended = true;
                break;
            }
            // A CR or LF ends the line. The next byte is consumed with it only when it is the
            // other of the two, so CR LF and LF CR are one line end, while CR CR and LF LF end two
            // lines. Any other byte is put back by stepping one byte back; at the end of the file
            // nothing was read, so nothing is put back.
            if (byte == '\r' || byte == '\n') {
                char pair;
                if (::read(file.get(), &pair, 1) == 1
                    && !(pair != byte && (pair == '\r' || pair == '\n')))
                    ::lseek(file.get(), -1, SEEK_CUR);
                break;
            }
            text.push_back(byte);
        }
        lines.push_back({ text, ended });
        if (ended && text.empty())
            return lines;
    }
}

class TextLineReaderTest : public testing::Test {
protected:
    std::vector<Line> read(const std::string& bytes, std::size_t maxLength = 50)
    {
        writeFile(path_, bytes);
        return readAll(path_, maxLength);
    }

    testing_support::TempDir dir_;
    std::string path_ = dir_.file("lines.txt");
};

} // namespace

TEST_F(TextLineReaderTest, EachLineEndEndsOneLine)
{
    // Trace: a ends at a lone CR, b at LF, c at the CR LF pair and d at the LF CR pair. e runs
    // into the end of the file, so it comes with ended true, followed by the empty end line.
    EXPECT_EQ(read("a\rb\nc\r\nd\n\re"),
        (std::vector<Line> { { "a", false }, { "b", false }, { "c", false }, { "d", false },
            { "e", true }, { "", true } }));
    // CR CR is two line ends, so an empty line sits between a and b.
    EXPECT_EQ(read("a\r\rb"),
        (std::vector<Line> { { "a", false }, { "", false }, { "b", true }, { "", true } }));
    EXPECT_EQ(read("a\n\n\r\r\n"),
        (std::vector<Line> { { "a", false }, { "", false }, { "", false }, { "", true } }));
    EXPECT_EQ(read("a\r"), (std::vector<Line> { { "a", false }, { "", true } }));
    EXPECT_EQ(read(""), (std::vector<Line> { { "", true } }));
}

TEST_F(TextLineReaderTest, LongLinesComeInPiecesOfTheMaximum)
{
    const std::string fifty(50, 'x');
    EXPECT_EQ(read(fifty + "yz\r\n"),
        (std::vector<Line> { { fifty, false }, { "yz", false }, { "", true } }));
    // A line of exactly the maximum comes back whole, and the CR LF after it then ends a second,
    // empty line.
    EXPECT_EQ(read(fifty + "\r\n"),
        (std::vector<Line> { { fifty, false }, { "", false }, { "", true } }));
    // A NUL byte is ordinary line content, so these strings are built with explicit lengths.
    EXPECT_EQ(read(std::string("a\0b\n", 4)),
        (std::vector<Line> { { std::string("a\0b", 3), false }, { "", true } }));
}

TEST_F(TextLineReaderTest, BufferedReadingGivesWhatByteByByteReadingGives)
{
    std::mt19937 random(7);
    const char alphabet[] = { 'a', 'b', '\r', '\n', '\0', ';' };
    for (int round = 0; round < 40; ++round) {
        // Lengths from 0 to 20000 bytes cover several 4096-byte steps. The bytes are drawn from
        // two letters, both line-end bytes, NUL and a separator.
        std::string bytes(std::uniform_int_distribution<std::size_t>(0, 20000)(random), 'x');
        for (char& byte : bytes)
            byte = alphabet[std::uniform_int_distribution<int>(0, 5)(random)];
        if (round % 2)
            for (std::size_t i = 0; i < bytes.size(); i += 4096)
                bytes[i] = '\r'; // a line end on every buffer boundary
        writeFile(path_, bytes);
        // Every third round, starting with round 0, uses a maximum of 3 so that pieces are cut
        // often; the other rounds use 50.
        const std::size_t maxLength = round % 3 ? 50 : 3;
        ASSERT_EQ(readAll(path_, maxLength), readAllByteByByte(path_, maxLength))
            << "round " << round;
    }
}
