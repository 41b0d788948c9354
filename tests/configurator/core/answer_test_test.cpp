/*
 * Checks the configurator's parsing of device answers. scanNumbers matches text against a
 * scanf-like form and returns the numbers it read. The answer tests judge an area of received
 * bytes either by its count or by its text.
 */
#include "configurator/core/answer_test.h"
#include "configurator/core/scan_form.h"

#include <gtest/gtest.h>

using namespace tarnel;

namespace {

TEST(ScanNumbers, TakesTheNumbersOfTheFormUpToTheFirstMismatch)
{
    // Matching is case-sensitive and stops at the first mismatch, keeping the numbers already
    // read. A missing trailing semicolon still yields 17, and WIFI-1,5 yields only 1. A number may
    // follow spaces and carry a sign, and out-of-range values clamp to the int32 limits. A space
    // in the form matches any run of spaces, even none.
    const struct {
        const char* text;
        const char* form;
        std::vector<std::int32_t> numbers;
    } cases[] = {
        { "DHCP=1;", "DHCP=%d;", { 1 } },
        { "DHCP=0;", "DHCP=%d;", { 0 } },
        { "DHCP=17", "DHCP=%d;", { 17 } },
        { "DHCP=;", "DHCP=%d;", {} },
        { "DHCP=x;", "DHCP=%d;", {} },
        { "dhcp=1;", "DHCP=%d;", {} },
        { "DHCP", "DHCP=%d;", {} },
        { "", "DHCP=%d;", {} },
        { "DHCP= -3;", "DHCP=%d;", { -3 } },
        { "DHCP=+4;", "DHCP=%d;", { 4 } },
        { "DHCP=-;", "DHCP=%d;", {} },
        { "WKEY=2:abc;", "WKEY=%d:", { 2 } },
        { "WKEY=0:;", "WKEY=%d:", { 0 } },
        { "WIFI-0.40", "WIFI-%d.%d", { 0, 40 } },
        { "WIFI-1.05", "WIFI-%d.%d", { 1, 5 } },
        { "WIFI-1.", "WIFI-%d.%d", { 1 } },
        { "WIFI-1,5", "WIFI-%d.%d", { 1 } },
        { "MODE=1", "MODE=%d", { 1 } },
        { "MODE=99999999999", "MODE=%d", { 2147483647 } },
        { "MODE=-99999999999", "MODE=%d", { -2147483647 - 1 } },
        { "A  B=5", "A B=%d", { 5 } },
        { "AB=5", "A B=%d", { 5 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(scanNumbers(c.text, c.form), c.numbers) << c.text << " / " << c.form;
}

// Copies the text into a zero-filled buffer of the given size, so the text inside it ends at the
// first NUL.
std::vector<char> area(std::string_view text, std::size_t size)
{
    std::vector<char> bytes(size, '\0');
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

TEST(AnswerTests, CompleteCountsBytesAndTheTextTestsLookOnlyAtTheText)
{
    // acceptComplete compares only the received count with the requested one. The form and prefix
    // tests ignore both counts, even a received count of zero, and look only at the text up to its
    // NUL.
    const struct {
        const char* name;
        AnswerTest test;
        std::string_view bytes;
        std::int32_t requested;
        std::uint32_t received;
        bool accepted;
    } cases[] = {
        { "complete, all", acceptComplete(), "ABCD", 4, 4, true },
        { "complete, short", acceptComplete(), "ABC", 4, 3, false },
        { "complete, nothing", acceptComplete(), "", 4, 0, false },
        { "form, shorter than asked", acceptTextForm("DHCP=%d;"), "DHCP=1;", 8, 7, true },
        { "form, nothing counted", acceptTextForm("DHCP=%d;"), "DHCP=1;", 8, 0, true },
        { "form, no number", acceptTextForm("DHCP=%d;"), "DHCP=;", 8, 6, false },
        { "form, all asked but wrong", acceptTextForm("DHCP=%d;"), "AUTH=1;X", 8, 8, false },
        { "prefix, shorter than asked", acceptPrefix("SERIP="), "SERIP=1.2.3.4;", 23, 14, true },
        { "prefix, only the prefix", acceptPrefix("SERIP="), "SERIP=", 23, 6, true },
        { "prefix, cut", acceptPrefix("SERIP="), "SERIP", 23, 5, false },
        { "prefix, other", acceptPrefix("SERIP="), "DEVIP=1.2.3.4;", 23, 14, false },
    };
    for (const auto& c : cases) {
        const std::vector<char> bytes = area(c.bytes, 100);
        EXPECT_EQ(c.test({ bytes, c.requested, c.received }), c.accepted) << c.name;
    }
}

TEST(AnswerTests, AnAnswerFillingTheWholeAreaIsReadWithoutRunningPastIt)
{
    // Here the area holds no NUL, so the text must end at the area's size; an embedded NUL ends
    // the text early.
    const std::string full = "MODE=1";
    EXPECT_EQ(answerText(full), "MODE=1");
    EXPECT_TRUE(acceptTextForm("MODE=%d")({ full, 6, 6 }));
    EXPECT_EQ(answerText(std::string_view("AB\0CD", 5)), "AB");
}

} // namespace
