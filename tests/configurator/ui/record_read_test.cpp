/*
 * Drives the window's read from a simulated device and checks how each input and control point
 * record lands in its controls. inputRecord and pointRecord build raw records in the layouts the
 * read expects. Each test stores them in device->settings, then form.Button1Click() runs the read,
 * and the expectations are checked on the form's widgets afterwards. The same form serves every
 * iteration of a test's loop, so each case first sets the controls it checks to a state the read
 * must change.
 */
#include "configurator/core/little_endian.h"
#include "tests/configurator/ui/device_form_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <tuple>

// The records of the inputs and control points as a read brings them into the window.
namespace {

using tarnel::TGpsConfForm;
using RecordReadTest = tarnel_testing::DeviceFormTest;

// Top bit of a coordinate word. The read shows it as S for a latitude and W for a longitude and
// takes the value from the remaining bits, so 554'550'000 | South reads back as 55 degrees 45
// minutes south.
constexpr std::uint32_t South = 0x80000000u;

// Builds a 5-byte input record: one flag byte, then the analog word little-endian at offset 1. The
// expectations read its low 10 bits as the level and the bits above as the period: 0x43FF gives
// 1023 and 16, and (20u << 10) | 512 gives 512 and 20.
std::string inputRecord(std::uint8_t flags, std::uint32_t analogWord)
{
    std::string record(5, '\0');
    record[0] = static_cast<char>(flags);
    tarnel::WriteUint32LE(record, 1, analogWord);
    return record;
}

// Builds a 32-byte control point record. The flags sit at 0, and latitude, longitude and radius
// are little-endian words at 4, 8 and 12. The phone starts at 16; one longer than 16 bytes would
// grow the string past 32, so callers pass at most 16.
std::string pointRecord(std::uint8_t flags, std::uint32_t latitude, std::uint32_t longitude,
    std::int32_t radius, const std::string& phone)
{
    std::string record(32, '\0');
    record[0] = static_cast<char>(flags);
    // Bytes 1 to 3 carry no field; they are filled with 0xFF rather than zeros, so any field that
    // picked them up would show nonzero bytes.
    record.replace(1, 3, 3, '\xFF');
    tarnel::WriteUint32LE(record, 4, latitude);
    tarnel::WriteUint32LE(record, 8, longitude);
    // A negative radius goes in as its two's-complement bit pattern: -1 becomes 0xFFFFFFFF, which
    // the read shows again as -1.
    tarnel::WriteUint32LE(record, 12, static_cast<std::uint32_t>(radius));
    // Only phone.size() bytes are replaced, so the rest up to 32 stays zero; a 16-character phone
    // fills bytes 16 to 31 exactly.
    record.replace(16, phone.size(), phone);
    return record;
}

TEST_F(RecordReadTest, InputFlagsChooseModeSendingAndItem)
{
    struct Case {
        std::uint8_t flags;
        QRadioButton* mode;
        bool gprs;
        int item;
    };
    // Worked from the cases: 0x7B differs from 0x7F only in bit 2, which turns GPRS1 on, and 0x7E
    // differs only in bit 0, which selects InputBox1 item 1. 0x5B clears bit 2 as well as bit 5,
    // yet GPRS1 stays off because mode B ends sending.
    const Case cases[] = {
        // Bits 2 and 5 clear: mode B, which ends sending.
        { 0x5B, form.CheckBox1, false, 0 },
        // Bit 6 clear wins over bit 5.
        { 0x3F, form.TempBox1, false, 0 },
        { 0x1F, form.TempBox1, false, 0 },
        { 0x7F, form.RadioButton1, false, 0 },
        { 0x7B, form.RadioButton1, true, 0 },
        { 0x7E, form.RadioButton1, false, 1 },
        // Bits 1 and 7 are not looked at.
        { 0xFD, form.RadioButton1, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.flags));
        // CheckBox1 is checked before each read, so a case expecting another mode proves that the
        // read moved it rather than leaving it over.
        form.CheckBox1->setChecked(true);
        device->settings.inputs[0] = inputRecord(c.flags, 0);
        ASSERT_TRUE(form.Button1Click());
        EXPECT_TRUE(c.mode->isChecked());
        EXPECT_EQ(form.GPRS1->isChecked(), c.gprs);
        EXPECT_EQ(form.InputBox1->currentIndex(), c.item);
    }
}

TEST_F(RecordReadTest, AnalogWordsOfInputsOneAndTwo)
{
    // Index 0 is set first, so item 1 after the read can only come from input 1's bit 4.
    form.AnalogMethod->setCurrentIndex(0);
    auto& inputs = device->settings.inputs;
    // Bit 3 clear: input 1 recorded as digital; bit 4 set: AnalogMethod item 1.
    inputs[0] = inputRecord(0x77, 0x43FF);
    // Input 2's bit 4 clear is not applied.
    inputs[1] = inputRecord(0x6F, (20u << 10) | 512);
    // Inputs 3 and 4 have no analog controls.
    inputs[2] = inputRecord(0x7F, 0x0401);
    ASSERT_TRUE(form.Button1Click());
    // The low 10 bits of 0x43FF are 0x3FF, which is 1023.
    EXPECT_EQ(form.Ain1->text(), "1023");
    EXPECT_TRUE(form.AnalogWrite1->isChecked());
    // Turning AnalogWrite1 on replaces the period just read.
    EXPECT_EQ(form.Usr1->text(), "1");
    EXPECT_EQ(form.AnalogMethod->currentIndex(), 1);
    EXPECT_EQ(form.Ain2->text(), "512");
    // (20 << 10) | 512 splits back into period 20 and level 512.
    EXPECT_EQ(form.Usr2->text(), "20");
    EXPECT_FALSE(form.AnalogWrite2->isChecked());

    // Already checked, AnalogWrite1 leaves the period read.
    ASSERT_TRUE(form.Button1Click());
    // 0x43FF >> 10 is 0x10, so the period read is 16.
    EXPECT_EQ(form.Usr1->text(), "16");
    EXPECT_EQ(form.Ain1->text(), "1023");
}

TEST_F(RecordReadTest, InputsWithoutRecordGetModeADefaultsForInputsOneAndTwo)
{
    // TempBox1 is checked and RadioButton2 and RadioButton3 are unchecked, a state that the mode A
    // default must visibly change for input 2 and leave alone for inputs 1 and 3.
    form.TempBox1->setChecked(true);
    TGpsConfForm::uncheckRadio(form.RadioButton2);
    TGpsConfForm::uncheckRadio(form.RadioButton3);
    // Every input answers with the text EMPTY, as long as a real 5-byte input record, instead of a
    // record.
    device->settings.inputs.fill("EMPTY");
    ASSERT_TRUE(form.Button1Click());
    // Input 1 keeps mode C and input 2 gets mode A. Input 3 gets no mode at all, so the default
    // goes only to inputs 1 and 2, and only where no mode is chosen.
    EXPECT_TRUE(form.TempBox1->isChecked());
    EXPECT_TRUE(form.RadioButton2->isChecked());
    EXPECT_FALSE(form.RadioButton3->isChecked());
    EXPECT_FALSE(form.CheckBox3->isChecked());
    EXPECT_FALSE(form.TempBox3->isChecked());

    // Also below version 40, where no record is read.
    TGpsConfForm::uncheckRadio(form.TempBox1);
    device->settings.version = "WIFI-0.39";
    ASSERT_TRUE(form.Button1Click());
    // Input 1 lost its mode C just above, so RadioButton1 shows that the default reached it.
    EXPECT_TRUE(form.RadioButton1->isChecked());
}

TEST_F(RecordReadTest, ControlPointsAndTheirPaddedFractions)
{
    auto& points = device->settings.controlPoints;
    // Only InOut's bit clear.
    points[0] = pointRecord(0xFE, 554'550'000 | South, 373'612'345, 500, "+79001234567");
    points[1] = pointRecord(0x00, 1'234, 1'800'000'000 | South, -1, "0123456789ABCDEF");
    // Point 3's fields are primed with a one-digit fraction, an empty fraction and a non-numeric
    // degree text, to see which of them the read rewrites.
    form.Point3Latmm->setText("7");
    form.Point3Lonmm->clear();
    form.Point3Latd->setText("kept");
    ASSERT_TRUE(form.Button1Click());

    EXPECT_EQ(form.Point1NS->currentText(), "S");
    // 554'550'000 splits into 55 degrees, 45 minutes and the five-digit fraction 50000, with the
    // South bit masked off first.
    EXPECT_EQ(form.Point1Latd->text(), "55");
    EXPECT_EQ(form.Point1Latm->text(), "45");
    EXPECT_EQ(form.Point1Latmm->text(), "50000");
    EXPECT_EQ(form.Point1EW->currentText(), "E");
    EXPECT_EQ(form.Point1Lond->text(), "37");
    EXPECT_EQ(form.Point1Lonm->text(), "36");
    EXPECT_EQ(form.Point1Lonmm->text(), "12345");
    EXPECT_EQ(form.Point1Rad->text(), "500");
    EXPECT_EQ(form.Point1Tel->text(), "+79001234567");
    EXPECT_TRUE(form.Point1InOut->isChecked());
    for (QCheckBox* box : { form.Point1OutOut, form.Point1InOut2, form.Point1OutOut2,
             form.Point1InGPRS, form.Point1OutGPRS, form.Point1InSMS, form.Point1OutSMS })
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();

    EXPECT_EQ(form.Point2NS->currentText(), "N");
    EXPECT_EQ(form.Point2Latd->text(), "0");
    EXPECT_EQ(form.Point2Latm->text(), "0");
    // Latitude 1'234 has zero degrees and minutes, and its fraction is padded to five digits,
    // 01234.
    EXPECT_EQ(form.Point2Latmm->text(), "01234");
    EXPECT_EQ(form.Point2EW->currentText(), "W");
    // 1'800'000'000 is 180 degrees with zero minutes and fraction; longitude degrees take three
    // digits.
    EXPECT_EQ(form.Point2Lond->text(), "180");
    EXPECT_EQ(form.Point2Lonmm->text(), "00000");
    // The radius written as 0xFFFFFFFF is read back as a signed 32-bit value.
    EXPECT_EQ(form.Point2Rad->text(), "-1");
    EXPECT_EQ(form.Point2Tel->text(), "0123456789ABCDEF");
    for (QCheckBox* box :
        { form.Point2InOut, form.Point2OutOut, form.Point2InOut2, form.Point2OutOut2,
            form.Point2InGPRS, form.Point2OutGPRS, form.Point2InSMS, form.Point2OutSMS })
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();

    // Point 3 answered "EMPTY": only its fractions are padded.
    EXPECT_EQ(form.Point3Latd->text(), "kept");
    // The fraction 7 is left-padded to 00007, and an empty fraction becomes 00000.
    EXPECT_EQ(form.Point3Latmm->text(), "00007");
    EXPECT_EQ(form.Point3Lonmm->text(), "00000");
}

TEST_F(RecordReadTest, AFailedPointReadKeepsThePointButItsFractionsArePadded)
{
    // Latd and a one-digit Latmm are primed to show what a failed point read keeps and what it
    // still pads.
    form.Point2Latd->setText("12");
    form.Point2Latmm->setText("5");
    device->settings.controlPoints[1] = pointRecord(0xFF, 1, 1, 1, "");
    // The device's answer to GSM_GET_CPOINT2 is cut short, so point 2's record is not applied;
    // Button1Click still returns true for the whole read.
    device->on("GSM_GET_CPOINT2").fewerBytes(31);
    ASSERT_TRUE(form.Button1Click());
    EXPECT_EQ(form.Point2Latd->text(), "12");
    EXPECT_EQ(form.Point2Latmm->text(), "00005");
}

// One flag bit clear per case: exactly its check box is checked, the seven others are not.
TEST_F(RecordReadTest, EachControlPointFlagBitChecksItsOwnBoxOnly)
{
    // Bits 0 to 2 map to the In boxes, bits 3 to 5 to the Out boxes, and bits 6 and 7 to InOut2
    // and OutOut2.
    const std::pair<int, QCheckBox*> bits[] = {
        { 0, form.Point2InOut },
        { 1, form.Point2InGPRS },
        { 2, form.Point2InSMS },
        { 3, form.Point2OutOut },
        { 4, form.Point2OutGPRS },
        { 5, form.Point2OutSMS },
        { 6, form.Point2InOut2 },
        { 7, form.Point2OutOut2 },
    };
    for (const auto& [bit, box] : bits) {
        SCOPED_TRACE(bit);
        // Every box starts opposite to its expected result, so a read that left the boxes alone
        // would fail every comparison.
        for (const auto& [other, otherBox] : bits)
            otherBox->setChecked(other != bit);
        // Only the bit under test is cleared; for bit 2 this gives ~0x04, which is 0xFB.
        const auto flags = static_cast<std::uint8_t>(~(1u << bit));
        device->settings.controlPoints[1] = pointRecord(flags, 1, 1, 10, "");
        ASSERT_TRUE(form.Button1Click());
        for (const auto& [other, otherBox] : bits)
            EXPECT_EQ(otherBox->isChecked(), other == bit) << "bit " << other;
    }
}

TEST_F(RecordReadTest, AnalogMethodBitOfInputOneChoosesEitherItem)
{
    // 0x6F clears bit 4 and gives item 0; 0x7F sets it and gives item 1.
    auto& inputs = device->settings.inputs;
    // Input 2's bit 4 says the opposite and is not applied.
    for (const auto& [flags, otherFlags, item] :
        { std::tuple { 0x6F, 0x7F, 0 }, std::tuple { 0x7F, 0x6F, 1 } }) {
        SCOPED_TRACE(item);
        // Starting on the other item makes the expected index a change that the read must make.
        form.AnalogMethod->setCurrentIndex(1 - item);
        inputs[0] = inputRecord(static_cast<std::uint8_t>(flags), 0);
        inputs[1] = inputRecord(static_cast<std::uint8_t>(otherFlags), 0);
        ASSERT_TRUE(form.Button1Click());
        EXPECT_EQ(form.AnalogMethod->currentIndex(), item);
    }
}

// The hemisphere read selects its item, so that the arrow keys move on from it.
TEST_F(RecordReadTest, HemispheresReadSelectTheirItems)
{
    struct Case {
        std::uint32_t latitude, longitude;
        int ns, ew;
    };
    const Case cases[] = {
        { 0, South, 0, 1 },
        { South, 0, 1, 0 },
        { 0, 0, 0, 0 },
        { South, South, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ns << c.ew);
        // OR-ing 1 into each coordinate keeps it nonzero below the hemisphere bit.
        device->settings.controlPoints[0]
            = pointRecord(0xFF, c.latitude | 1, c.longitude | 1, 10, "");
        ASSERT_TRUE(form.Button1Click());
        EXPECT_EQ(form.Point1NS->currentIndex(), c.ns);
        EXPECT_EQ(form.Point1NS->currentText(), c.ns ? "S" : "N");
        EXPECT_EQ(form.Point1EW->currentIndex(), c.ew);
        EXPECT_EQ(form.Point1EW->currentText(), c.ew ? "W" : "E");
    }
    // From the item read, the arrow key moves to the other one.
    QTest::keyClick(form.Point1NS, Qt::Key_Up);
    // The last case left S at index 1, so Key_Up moves to index 0, which is N.
    EXPECT_EQ(form.Point1NS->currentText(), "N");
}

} // namespace
