/*
 * Checks how the control-point fields become a fixed-size binary record and back.
 * BuildControlPointRecord converts the text fields in place, filling empty minutes and padding
 * fractions. It writes flags, latitude, longitude, radius and phone at fixed offsets.
 * ApplyControlPointRecord reads a record of exactly that size back into fields. PadMinuteFraction
 * bridges the two, since a read fraction has no leading zeros while the builder pads on the right.
 */
#include "configurator/core/control_point_record.h"
#include "configurator/core/little_endian.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

using namespace tarnel;

namespace {

// Bit 31 of a coordinate marks south latitude or west longitude; the lower 31 bits hold the value.
constexpr std::uint32_t South = 0x80000000u;

// Builds a record by hand: flags in byte 0, latitude, longitude and radius as little-endian words
// at offsets 4, 8 and 12, the phone from offset 16, and every other byte zero.
std::string readRecord(std::uint8_t flags, std::uint32_t latitude, std::uint32_t longitude,
    std::int32_t radius, const std::string& phone)
{
    std::string record(ControlPointRecordSize, '\0');
    record[0] = static_cast<char>(flags);
    WriteUint32LE(record, 4, latitude);
    WriteUint32LE(record, 8, longitude);
    WriteUint32LE(record, 12, static_cast<std::uint32_t>(radius));
    record.replace(16, phone.size(), phone);
    return record;
}

// Longitude defaults to 37 degrees east and radius to 100, so cases need give only the latitude.
ControlPointControls point(const char* ns, const char* latd, const char* latm, const char* latmm,
    const char* ew = "E", const char* lond = "37", const char* lonm = "0", const char* lonmm = "0",
    const char* rad = "100")
{
    ControlPointControls p;
    p.ns = ns;
    p.latd = latd;
    p.latm = latm;
    p.latmm = latmm;
    p.ew = ew;
    p.lond = lond;
    p.lonm = lonm;
    p.lonmm = lonmm;
    p.rad = rad;
    return p;
}

} // namespace

TEST(ControlPointRecord, EncodesCoordinates)
{
    // A coordinate is degrees times 10,000,000 plus minutes times 100,000 plus the fraction padded
    // on the right to five digits. For example, N 55 45 5 gives 550,000,000 + 4,500,000 + 50,000 =
    // 554,550,000. Only upper-case S and W set bit 31. Wider values keep their low 31 bits, so W
    // 215 gives 2,150,000,000 − 2,147,483,648 = 2,516,352 with bit 31 set.
    const struct {
        ControlPointControls point;
        std::uint32_t latitude;
        std::uint32_t longitude;
        const char* latmm;
        const char* lonmm;
    } cases[] = {
        { point("N", "55", "45", "5"), 554'550'000, 370'000'000, "50000", "00000" },
        { point("S", "55", "45", "5"), 554'550'000 | South, 370'000'000, "50000", "00000" },
        { point("s", "55", "45", "5"), 554'550'000, 370'000'000, "50000", "00000" },
        { point("", "55", "45", "01234"), 554'501'234, 370'000'000, "01234", "00000" },
        { point("N", "55", "", ""), 550'000'000, 370'000'000, "00000", "00000" },
        { point("N", "0", "0", "0", "W", "0", "0", "1"), 0, 10'000 | South, "00000", "10000" },
        { point("N", "89", "59", "99999", "w", "180", "0", "0"), 895'999'999, 1'800'000'000,
            "99999", "00000" },
        // The last longitude that fits 31 bits, and the first that does not.
        { point("N", "0", "0", "0", "E", "214", "74", "83647"), 0, 0x7FFFFFFF, "00000", "83647" },
        { point("N", "0", "0", "0", "E", "214", "74", "83648"), 0, 0, "00000", "83648" },
        { point("N", "0", "0", "0", "W", "215", "0", "0"), 0, 2'516'352 | South, "00000", "00000" },
        { point("N", "0", "0", "0", "E", "999", "99", "99999"), 0, 9'999'999'999 & 0x7FFFFFFF,
            "00000", "99999" },
        // Minutes and fractions beyond their digits are encoded as they stand.
        { point("N", "1", "99", "123456"), 20'023'456, 370'000'000, "123456", "00000" },
        { point("N", "-1", "0", "0"), 0x80000000u - 10'000'000, 370'000'000, "00000", "00000" },
    };
    for (const auto& c : cases) {
        ControlPointControls p = c.point;
        SCOPED_TRACE(p.ns + " " + p.latd + " " + p.latm + " " + p.latmm + " / " + p.ew + " "
            + p.lond + " " + p.lonm + " " + p.lonmm);
        const std::string record = BuildControlPointRecord(p);
        ASSERT_EQ(record.size(), ControlPointRecordSize);
        EXPECT_EQ(ReadUint32LE(record, 4), c.latitude);
        EXPECT_EQ(ReadUint32LE(record, 8), c.longitude);
        // The builder writes the padded fractions back into the point it was given.
        EXPECT_EQ(p.latmm, c.latmm);
        EXPECT_EQ(p.lonmm, c.lonmm);
    }
}

TEST(ControlPointRecord, FixUpsStayInThePoint)
{
    // Empty minutes become 0 and fractions are padded on the right, 5 becoming 50000; degrees stay
    // as typed.
    ControlPointControls p = point("N", "55", "", "", "E", "37", "", "5");
    BuildControlPointRecord(p);
    EXPECT_EQ(p.latm, "0");
    EXPECT_EQ(p.latmm, "00000");
    EXPECT_EQ(p.lonm, "0");
    EXPECT_EQ(p.lonmm, "50000");
    EXPECT_EQ(p.latd, "55");
}

TEST(ControlPointRecord, ConversionErrorKeepsTheFixUpsMadeBeforeIt)
{
    // The latitude degrees fail to convert. Both empty minute fields are already set and the
    // latitude fraction is padded, but the longitude fraction is not.
    ControlPointControls p = point("N", "5x", "", "5", "E", "37", "", "5");
    try {
        BuildControlPointRecord(p);
        FAIL() << "no exception";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "'5x' is not a valid integer value");
    }
    EXPECT_EQ(p.latm, "0");
    EXPECT_EQ(p.lonm, "0");
    EXPECT_EQ(p.latmm, "50000");
    EXPECT_EQ(p.lonmm, "5"); // the longitude was not reached

    // A bad radius fails only after both fractions have been padded.
    ControlPointControls radius = point("N", "1", "2", "3", "E", "4", "5", "6", "ten");
    EXPECT_THROW(BuildControlPointRecord(radius), platform::Exception);
    EXPECT_EQ(radius.latmm, "30000");
    EXPECT_EQ(radius.lonmm, "60000");
}

TEST(ControlPointRecord, BuildsFlagsReservedRadiusAndPhone)
{
    // Flags are inverted: a checked box clears its bit, so with one box set byte 0 is 0xFF without
    // that bit, and bytes 1 to 3 stay 0xFF.
    bool ControlPointControls::*const boxes[] = { &ControlPointControls::inOut,
        &ControlPointControls::inGprs, &ControlPointControls::inSms, &ControlPointControls::outOut,
        &ControlPointControls::outGprs, &ControlPointControls::outSms,
        &ControlPointControls::inOut2, &ControlPointControls::outOut2 };
    for (int bit = 0; bit < 8; ++bit) {
        ControlPointControls p = point("N", "1", "1", "1");
        p.*boxes[bit] = true;
        const std::string record = BuildControlPointRecord(p);
        EXPECT_EQ(static_cast<std::uint8_t>(record[0]), 0xFF & ~(1 << bit)) << "bit " << bit;
        EXPECT_EQ(record.substr(1, 3), "\xFF\xFF\xFF");
        // Reading the record back must set exactly the one box that was checked.
        const auto applied = ApplyControlPointRecord(record);
        ASSERT_TRUE(applied);
        for (int other = 0; other < 8; ++other)
            EXPECT_EQ((*applied).*boxes[other], other == bit) << bit << " " << other;
    }

    // Radius is stored as its 32-bit two's complement, so -5 becomes 0xFFFFFFFB. The phone fills
    // 16 bytes from offset 16, zero-padded and cut after 16 characters.
    const struct {
        const char* rad;
        std::uint32_t radius;
        const char* tel;
        std::string phone;
    } cases[] = {
        { "10", 10, "", std::string(16, '\0') },
        { "-5", 0xFFFFFFFB, "+79001234567", std::string("+79001234567\0\0\0\0", 16) },
        { "2147483647", 0x7FFFFFFF, "1234567890123456", "1234567890123456" },
        { "0", 0, "12345678901234567", "1234567890123456" },
    };
    for (const auto& c : cases) {
        ControlPointControls p = point("N", "1", "1", "1");
        p.rad = c.rad;
        p.tel = c.tel;
        const std::string record = BuildControlPointRecord(p);
        EXPECT_EQ(ReadUint32LE(record, 12), c.radius) << c.rad;
        EXPECT_EQ(record.substr(16), c.phone) << c.tel;
    }
}

TEST(ControlPointRecord, AppliesARecord)
{
    // Reading reverses the encoding: bit 31 gives S or W, and the rest splits into degrees,
    // minutes and an unpadded fraction. So 1234 reads as 1234, 0 as 0, and 0xFFFFFFFF as W 214 74
    // 83647.
    const struct {
        std::uint32_t latitude;
        std::uint32_t longitude;
        const char* ns;
        const char* latd;
        const char* latm;
        const char* latmm;
        const char* ew;
        const char* lond;
        const char* lonm;
        const char* lonmm;
    } cases[] = {
        { 554'550'000 | South, 370'000'000, "S", "55", "45", "50000", "E", "37", "0", "0" },
        { 554'550'000, 0x80000000u, "N", "55", "45", "50000", "W", "0", "0", "0" },
        { 550'001'234, 1'795'999'999, "N", "55", "0", "1234", "E", "179", "59", "99999" },
        { 0x7FFFFFFF, 0xFFFFFFFF, "N", "214", "74", "83647", "W", "214", "74", "83647" },
    };
    for (const auto& c : cases) {
        const auto p = ApplyControlPointRecord(readRecord(0xFF, c.latitude, c.longitude, -7, "12"));
        ASSERT_TRUE(p);
        SCOPED_TRACE(c.latitude);
        EXPECT_EQ(p->ns, c.ns);
        EXPECT_EQ(p->latd, c.latd);
        EXPECT_EQ(p->latm, c.latm);
        EXPECT_EQ(p->latmm, c.latmm);
        EXPECT_EQ(p->ew, c.ew);
        EXPECT_EQ(p->lond, c.lond);
        EXPECT_EQ(p->lonm, c.lonm);
        EXPECT_EQ(p->lonmm, c.lonmm);
        EXPECT_EQ(p->rad, "-7");
        EXPECT_EQ(p->tel, "12");
        // A flags byte of 0xFF means no box is checked; the 0x00 record below checks them all.
        EXPECT_FALSE(p->inOut || p->inGprs || p->outOut2);
    }
    const auto full = ApplyControlPointRecord(readRecord(0x00, 0, 0, 0, "1234567890123456"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->tel, "1234567890123456");
    EXPECT_TRUE(full->inOut && full->inGprs && full->inSms && full->outOut && full->outGprs
        && full->outSms && full->inOut2 && full->outOut2);

    // Records one byte short or one byte long are rejected.
    EXPECT_FALSE(ApplyControlPointRecord(std::string(31, '\0')));
    EXPECT_FALSE(ApplyControlPointRecord(std::string(33, '\0')));
}

TEST(ControlPointRecord, FractionReadIsPaddedInFrontAndWrittenBackUnchanged)
{
    // A read fraction has lost its leading zeros, and left padding restores 01234 so the rebuilt
    // latitude equals the one read. Building straight from 1234 would pad it on the right to
    // 12340.
    auto p = ApplyControlPointRecord(readRecord(0xFF, 550'001'234, 0, 10, ""));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->latmm, "1234");
    p->latmm = PadMinuteFraction(p->latmm);
    p->lonmm = PadMinuteFraction(p->lonmm);
    EXPECT_EQ(p->latmm, "01234");
    EXPECT_EQ(p->lonmm, "00000");
    EXPECT_EQ(ReadUint32LE(BuildControlPointRecord(*p), 4), 550'001'234u);

    // Left padding only fills up to five digits and does not shorten a longer fraction.
    EXPECT_EQ(PadMinuteFraction(""), "00000");
    EXPECT_EQ(PadMinuteFraction("1"), "00001");
    EXPECT_EQ(PadMinuteFraction("12345"), "12345");
    EXPECT_EQ(PadMinuteFraction("123456"), "123456");
}

TEST(ControlPointRecord, CompleteOnlyWithDegreesAndRadius)
{
    // The degrees of both coordinates and the radius are required; empty minutes and fractions are
    // allowed.
    const ControlPointControls full = point("N", "55", "", "");
    EXPECT_TRUE(IsControlPointComplete(full));
    for (auto field :
        { &ControlPointControls::latd, &ControlPointControls::lond, &ControlPointControls::rad }) {
        ControlPointControls p = full;
        p.*field = "";
        EXPECT_FALSE(IsControlPointComplete(p));
    }
}
