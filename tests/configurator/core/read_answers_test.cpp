/*
 * Tests the helpers that read device answers. scanFixedAnswer reads numbers from an answer of
 * fixed length, textAnswerValue takes the text that follows a prefix, and answerBeginsWith
 * compares the start of an answer.
 */
#include "configurator/core/read_answers.h"

#include <gtest/gtest.h>

using namespace tarnel;

namespace {

// Views the bytes of a string as a span, without its terminating zero.
std::span<const char> bytes(std::string_view text)
{
    return { text.data(), text.size() };
}

} // namespace

TEST(ReadAnswers, FixedAnswersAreScannedOnlyOverTheirOwnBytes)
{
    // The digits behind the answer's ten bytes belong to no answer.
    const std::string_view memory = "WIFI-1.23456";
    // Scanning ends at the span's end, so the ten bytes yield 234 and not 23456. Values are
    // returned up to the first failed conversion, which gives only 1 for "WIFI-1.x".
    EXPECT_EQ(scanFixedAnswer(bytes(memory.substr(0, 10)), "WIFI-%d.%d"),
        (std::vector<std::int32_t> { 1, 234 }));
    EXPECT_EQ(scanFixedAnswer(bytes(std::string_view("WIFI-0.40\0", 10)), "WIFI-%d.%d"),
        (std::vector<std::int32_t> { 0, 40 }));
    EXPECT_EQ(
        scanFixedAnswer(bytes("WIFI-1.x  "), "WIFI-%d.%d"), (std::vector<std::int32_t> { 1 }));
    EXPECT_EQ(scanFixedAnswer(bytes(std::string_view("MODE=12345", 6)), "MODE=%d"),
        (std::vector<std::int32_t> { 1 }));
    EXPECT_TRUE(scanFixedAnswer(bytes("MODE=x"), "MODE=%d").empty());
}

TEST(ReadAnswers, TextValueDropsTheLastByteReceived)
{
    struct Case {
        std::string_view area;
        std::uint32_t received;
        std::size_t offset;
        std::string value;
    };
    const Case cases[] = {
        { std::string_view("SERIP=192.168.0.10;\0\0\0", 22), 19, 6, "192.168.0.10" },
        // A full answer of 23 bytes leaves 16 characters.
        { "SERIP=1234567890123456;", 23, 6, "1234567890123456" },
        { "SERIP=1234567890123456X", 23, 6, "1234567890123456" },
        { std::string_view("WKEY=1:abcde;\0", 14), 13, 7, "abcde" },
        { std::string_view("WKEY=0:;\0", 9), 8, 7, "" },
        { std::string_view("SERIP=\0", 7), 6, 6, "" },
        // A zero byte ends the text before the last byte.
        { std::string_view("DEVIP=1.2\0.3;", 13), 13, 6, "1.2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(textAnswerValue(bytes(c.area), c.received, c.offset), c.value) << c.area;
}

TEST(ReadAnswers, BeginningOfAnAnswer)
{
    EXPECT_TRUE(answerBeginsWith(bytes("EMPTY\xFF\xFF\xFF"), "EMPTY"));
    // An answer shorter than the prefix never matches.
    EXPECT_FALSE(answerBeginsWith(bytes("EMPT"), "EMPTY"));
    EXPECT_TRUE(answerBeginsWith(bytes("NDIST=1"), "NDIST=1"));
    EXPECT_FALSE(answerBeginsWith(bytes("NDIST=0"), "NDIST=1"));
}
