/*
 * Tests the per-input records. ApplyInputRecord turns a read answer into the values the form's
 * controls take; the answer is a flags byte followed by a little-endian 32-bit analog word.
 * BuildInputRecord and BuildAnalogWord turn those controls back into a longer write record. A
 * cleared flag bit switches its option on. Inputs one and two carry analog settings, and only
 * input one carries the AnalogMethod choice.
 */
#include "configurator/core/input_record.h"
#include "configurator/core/little_endian.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

using namespace tarnel;
using ModeButton = InputRecordApplication::ModeButton;

namespace {

// Lays out a read answer with the flags in byte 0, the word in bytes 1 to 4 and any remaining
// bytes zero.
std::string readRecord(std::uint8_t flags, std::uint32_t word)
{
    std::string bytes(InputRecordReadSize, '\0');
    bytes[0] = static_cast<char>(flags);
    WriteUint32LE(bytes, 1, word);
    return bytes;
}

} // namespace

TEST(InputRecord, AppliesFlagsOfInputOne)
{
    // Starting from 0x7F, each row clears one bit. Bit 0 selects item 1, bit 2 checks GPRS, bit 3
    // turns on analog writing, bit 4 picks AnalogMethod item 0, bit 5 selects the check box mode
    // and bit 6 the temperature box. Bit 7 is ignored, since 0xFF reads like 0x7F.
    const struct {
        std::uint8_t flags;
        bool gprs;
        int inputBoxItem;
        bool analogWrite;
        int analogMethodItem;
        ModeButton modeButton;
        bool checkTempBox;
    } cases[] = {
        // Bits 2 and 5 clear: GPRS1 is checked first, CheckBox1 then unchecks it in the form.
        { 0x5B, true, 0, false, 1, ModeButton::CheckBox, false },
        { 0x3F, false, 0, false, 1, ModeButton::RadioButton, true },
        { 0x7F, false, 0, false, 1, ModeButton::RadioButton, false },
        { 0xFF, false, 0, false, 1, ModeButton::RadioButton, false },
        { 0x7E, false, 1, false, 1, ModeButton::RadioButton, false },
        { 0x7B, true, 0, false, 1, ModeButton::RadioButton, false },
        { 0x77, false, 0, true, 1, ModeButton::RadioButton, false },
        { 0x6F, false, 0, false, 0, ModeButton::RadioButton, false },
        { 0x5F, false, 0, false, 1, ModeButton::CheckBox, false },
        // Both mode bits clear: CheckBox1, then TempBox1, so mode C wins.
        { 0x1F, false, 0, false, 1, ModeButton::CheckBox, true },
        { 0x00, true, 1, true, 0, ModeButton::CheckBox, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << int(c.flags));
        const auto applied = ApplyInputRecord(1, readRecord(c.flags, 0));
        ASSERT_TRUE(applied);
        EXPECT_EQ(applied->gprs, c.gprs);
        EXPECT_EQ(applied->inputBoxItem, c.inputBoxItem);
        EXPECT_EQ(applied->analogWrite, c.analogWrite);
        EXPECT_EQ(applied->analogMethodItem, c.analogMethodItem);
        EXPECT_EQ(applied->modeButton, c.modeButton);
        EXPECT_EQ(applied->checkTempBox, c.checkTempBox);
    }
}

TEST(InputRecord, AnalogSettingsOnlyWhereTheWindowHasThem)
{
    // The word holds ain in its low ten bits and usr in the next six: 0x03FF gives 1023 and 0, and
    // 0x0400 gives 0 and 1. Higher bits are ignored, so 0xFFFFFFFF still gives 1023 and 63.
    const struct {
        std::uint32_t word;
        const char* ain;
        const char* usr;
    } words[] = {
        { 0x43FF, "1023", "16" },
        { 0x0000, "0", "0" },
        { 0x03FF, "1023", "0" },
        { 0x0400, "0", "1" },
        { 0xFC00, "0", "63" },
        { 0xFFFFFFFF, "1023", "63" },
    };
    for (const auto& w : words) {
        const auto applied = ApplyInputRecord(2, readRecord(0x67, w.word));
        ASSERT_TRUE(applied);
        EXPECT_EQ(applied->ain, w.ain) << std::hex << w.word;
        EXPECT_EQ(applied->usr, w.usr) << std::hex << w.word;
        EXPECT_EQ(applied->analogWrite, true);
        // Bit 4 of input 2 is not applied: AnalogMethod follows input 1 alone.
        EXPECT_FALSE(applied->analogMethodItem);
    }
    for (int input : { 3, 4 }) {
        // Inputs 3 and 4 leave every analog field unset, even with a nonzero word and all flag
        // bits clear, while the GPRS bit still applies.
        const auto applied = ApplyInputRecord(input, readRecord(0x00, 0x43FF));
        ASSERT_TRUE(applied);
        EXPECT_FALSE(applied->ain);
        EXPECT_FALSE(applied->usr);
        EXPECT_FALSE(applied->analogWrite);
        EXPECT_FALSE(applied->analogMethodItem);
        EXPECT_TRUE(applied->gprs);
    }
}

TEST(InputRecord, AnswerOfAnotherLengthIsNoRecord)
{
    // Only an answer of exactly the read size yields a record, so empty, shorter or longer input
    // gives nothing.
    EXPECT_FALSE(ApplyInputRecord(1, ""));
    EXPECT_FALSE(ApplyInputRecord(1, std::string(4, '\x7F')));
    EXPECT_FALSE(ApplyInputRecord(1, std::string(6, '\x7F')));
}

TEST(InputRecord, BuildsFlags)
{
    const struct {
        const char* what;
        // The InputControls fields are listed in this order: gprs, inputBoxItem, checkBox,
        // tempBox, analogWrite, analogMethodItem.
        InputControls controls;
        std::uint8_t input1;
        std::uint8_t input3;
    } cases[] = {
        { "every option off, mode A, item 0", { false, 0, false, false, false, 1 }, 0x7F, 0x7F },
        { "Wi-Fi sending", { true, 0, false, false, false, 1 }, 0x7B, 0x7B },
        { "mode B", { false, 0, true, false, false, 1 }, 0x5F, 0x5F },
        { "mode C", { false, 0, false, true, false, 1 }, 0x3F, 0x3F },
        { "item 1", { false, 1, false, false, false, 1 }, 0x7E, 0x7E },
        { "no item selected", { false, -1, false, false, false, 1 }, 0x7F, 0x7F },
        { "recorded as digital", { false, 0, false, false, true, 1 }, 0x77, 0x7F },
        { "AnalogMethod item 0", { false, 0, false, false, false, 0 }, 0x6F, 0x7F },
        { "everything on", { true, 1, true, true, true, 0 }, 0x02, 0x1A },
    };
    // Building reverses reading: a chosen option clears its bit, item -1 counts as item 0, bit 7
    // stays clear and bit 1 stays set. Inputs 3 and 4 keep bits 3 and 4 set whatever the analog
    // controls say, so "everything on" gives 0x02 for inputs one and two but 0x1A for the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int input = 1; input <= InputCount; ++input) {
            const std::string record = BuildInputRecord(input, c.controls, 0);
            ASSERT_EQ(record.size(), InputRecordWriteSize);
            EXPECT_EQ(static_cast<std::uint8_t>(record[0]), input <= 2 ? c.input1 : c.input3)
                << "input " << input;
        }
    }
}

TEST(InputRecord, InputsThreeAndFourRepeatInputTwosAnalogWord)
{
    // 1023 in the low ten bits plus 16 shifted left by ten gives 0x43FF.
    const std::uint32_t word2 = BuildAnalogWord("1023", "16");
    EXPECT_EQ(word2, 0x43FFu);
    for (int input : { 2, 3, 4 }) {
        // With default controls and input 2's word, inputs 3 and 4 write the same word at offset
        // 1, and the sixteen bytes after the flags and word stay zero.
        const std::string record = BuildInputRecord(input, {}, word2);
        EXPECT_EQ(ReadUint32LE(record, 1), 0x43FFu) << "input " << input;
        EXPECT_EQ(record.substr(5), std::string(16, '\0')) << "input " << input;
    }
}

TEST(InputRecord, AnalogWordBoundaries)
{
    // Each text is parsed as an integer and masked, ain to ten bits and usr to six. So 1024 and 64
    // wrap to 0, -1 fills both to 0xFFFF, and 60 shifted by ten plus 1023 gives 0xF3FF.
    const struct {
        const char* ain;
        const char* usr;
        std::uint32_t word;
    } cases[] = {
        { "3", "1", 0x0403 },
        { "1023", "60", 0xF3FF },
        { "1023", "63", 0xFFFF },
        { "1024", "64", 0x0000 },
        { "0", "0", 0x0000 },
        { "-1", "-1", 0xFFFF },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildAnalogWord(c.ain, c.usr), c.word) << c.ain << " " << c.usr;
    // Empty text, or text that is not wholly numeric, throws platform::Exception instead of giving
    // a word.
    EXPECT_THROW(BuildAnalogWord("", "16"), platform::Exception);
    EXPECT_THROW(BuildAnalogWord("1023", "1x"), platform::Exception);
}

TEST(InputRecord, WhatIsWrittenReadsBackAsTheSameControls)
{
    for (int input = 1; input <= InputCount; ++input) {
        // (bits >> 4) % 3 maps the top two bits, 0 to 3, to no mode, check box, temperature box
        // and no mode again.
        for (int bits = 0; bits < 64; ++bits) {
            InputControls controls;
            controls.gprs = bits & 1;
            controls.inputBoxItem = (bits >> 1) & 1;
            controls.analogWrite = (bits >> 2) & 1;
            controls.analogMethodItem = (bits >> 3) & 1;
            const int mode = (bits >> 4) % 3;
            controls.checkBox = mode == 1;
            controls.tempBox = mode == 2;
            const auto applied = ApplyInputRecord(
                input, BuildInputRecord(input, controls, 0x43FF).substr(0, InputRecordReadSize));
            ASSERT_TRUE(applied);
            SCOPED_TRACE(testing::Message() << "input " << input << " bits " << bits);
            EXPECT_EQ(applied->gprs, controls.gprs);
            EXPECT_EQ(applied->inputBoxItem, controls.inputBoxItem);
            EXPECT_EQ(applied->modeButton,
                controls.checkBox ? ModeButton::CheckBox : ModeButton::RadioButton);
            EXPECT_EQ(applied->checkTempBox, controls.tempBox);
            if (input <= 2) {
                EXPECT_EQ(applied->analogWrite, controls.analogWrite);
                EXPECT_EQ(applied->ain, "1023");
                EXPECT_EQ(applied->usr, "16");
            }
            if (input == 1) {
                EXPECT_EQ(applied->analogMethodItem, controls.analogMethodItem);
            }
        }
    }
}

TEST(InputRecord, DefaultsInputModesOfInputsOneAndTwo)
{
    EXPECT_EQ(DefaultInputModes({ false, false }, { false, false }), (std::array { true, true }));
    EXPECT_EQ(DefaultInputModes({ false, true }, { false, false }), (std::array { false, true }));
    EXPECT_EQ(DefaultInputModes({ true, false }, { false, true }), (std::array { false, false }));
}
