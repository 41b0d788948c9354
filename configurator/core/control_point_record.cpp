/*
 * Converts between the 32-byte control point record and the form's texts for one point.
 * ApplyControlPointRecord decodes the flag byte, the hemisphere bits, the coordinates (split into
 * degrees, minutes and a five-digit minute fraction), the signed radius and the phone.
 * BuildControlPointRecord runs the reverse through the same FlagBits table and offsets. Its zero
 * fix-ups and fraction padding are written into the caller's point before any text is converted.
 */
#include "configurator/core/control_point_record.h"

#include "configurator/core/little_endian.h"
#include "platform/int_conversion.h"

#include <cstdint>

namespace tarnel {

namespace {
    // Layout: flags at 0, three reserved bytes, latitude 4..7, longitude 8..11, radius 12..15,
    // phone 16..31, which adds up to ControlPointRecordSize.
    constexpr std::size_t FlagsOffset = 0;
    constexpr std::size_t ReservedOffset = 1;
    constexpr std::size_t ReservedSize = 3;
    constexpr std::size_t LatitudeOffset = 4;
    constexpr std::size_t LongitudeOffset = 8;
    constexpr std::size_t RadiusOffset = 12;
    constexpr std::size_t PhoneOffset = 16;
    constexpr std::size_t PhoneSize = 16;

    // Each coordinate word holds its hemisphere in the top bit and its value in the low 31 bits.
    constexpr std::uint32_t HemisphereBit = 0x80000000u;
    constexpr std::uint32_t ValueMask = 0x7FFFFFFFu;
    // Value = degrees * 10,000,000 + minutes * 100,000 + fraction. For example 553,345,678 splits
    // into degrees 55, minutes 33 and fraction 45678.
    constexpr std::int64_t PerDegree = 10'000'000;
    constexpr std::int64_t PerMinute = 100'000;

    // Flag bit of each check box; a checked box clears its bit.
    struct FlagBit {
        // The member of ControlPointControls that this bit drives, shared by decoding and
        // encoding.
        bool ControlPointControls::*box;
        int bit;
    };
    constexpr FlagBit FlagBits[] = {
        { &ControlPointControls::inOut, 0 },
        { &ControlPointControls::inGprs, 1 },
        { &ControlPointControls::inSms, 2 },
        { &ControlPointControls::outOut, 3 },
        { &ControlPointControls::outGprs, 4 },
        { &ControlPointControls::outSms, 5 },
        { &ControlPointControls::inOut2, 6 },
        { &ControlPointControls::outOut2, 7 },
    };

    // Three decimal texts without leading zeros. A fraction of 00678 comes out as "678", which
    // PadMinuteFraction turns back into "00678".
    struct Coordinate {
        std::string degrees;
        std::string minutes;
        std::string fraction;
    };

    Coordinate decodeCoordinate(std::uint32_t raw)
    {
        // The hemisphere bit is masked off, so it never adds to the degrees.
        const std::uint32_t value = raw & ValueMask;
        return { std::to_string(value / PerDegree), std::to_string(value % PerDegree / PerMinute),
            std::to_string(value % PerMinute) };
    }

    // Three digits of degrees reach past 31 bits (215 degrees and more): the exact sum is cut to
    // its low 31 bits, the bytes a 32-bit sum would carry under the hemisphere bit.
    std::uint32_t encodeCoordinate(const std::string& degrees, const std::string& minutes,
        std::string& fraction, bool otherHemisphere)
    {
        // Pads behind, in the caller's text: "5" becomes "50000", half a minute. An unpadded "678"
        // would encode as 67800, which is why the form pads it in front first.
        while (fraction.size() < MinuteFractionDigits)
            fraction += '0';
        // One conversion after the other, so that the first bad text is the one reported.
        std::int64_t sum = platform::StrToInt(degrees) * PerDegree;
        sum += platform::StrToInt(minutes) * PerMinute;
        sum += platform::StrToInt(fraction);
        const std::uint32_t value = static_cast<std::uint32_t>(sum) & ValueMask;
        return otherHemisphere ? value | HemisphereBit : value;
    }

    void zeroWhenEmpty(std::string& text)
    {
        if (text.empty())
            text = "0";
    }
}

std::optional<ControlPointControls> ApplyControlPointRecord(std::string_view record)
{
    // Any other length is refused, so every fixed offset below lies inside the record.
    if (record.size() != ControlPointRecordSize)
        return std::nullopt;
    ControlPointControls point;
    // Read as an unsigned byte, so the bit tests see exactly the eight flag bits.
    const auto flags = static_cast<std::uint8_t>(record[FlagsOffset]);
    // A clear bit checks its box: flags 0xFE checks only inOut.
    for (const auto& flag : FlagBits)
        point.*flag.box = !(flags & (1 << flag.bit));

    const std::uint32_t latitude = ReadUint32LE(record, LatitudeOffset);
    const std::uint32_t longitude = ReadUint32LE(record, LongitudeOffset);
    // A set top bit gives "W" or "S"; a clear one gives "E" or "N".
    point.ew = (longitude & HemisphereBit) ? "W" : "E";
    point.ns = (latitude & HemisphereBit) ? "S" : "N";
    // Read as signed, so the bytes FF FF FF FF show as "-1".
    point.rad = std::to_string(static_cast<std::int32_t>(ReadUint32LE(record, RadiusOffset)));
    const std::string_view phone = record.substr(PhoneOffset, PhoneSize);
    // The phone ends at its first NUL; a phone filling all 16 bytes has none, and then all 16 are
    // taken.
    point.tel = std::string(phone.substr(0, phone.find('\0')));

    auto lat = decodeCoordinate(latitude);
    auto lon = decodeCoordinate(longitude);
    point.latd = std::move(lat.degrees);
    point.lond = std::move(lon.degrees);
    point.latm = std::move(lat.minutes);
    point.lonm = std::move(lon.minutes);
    point.latmm = std::move(lat.fraction);
    point.lonmm = std::move(lon.fraction);
    return point;
}

// Only shorter texts are padded; a text of five or more characters is returned unchanged.
std::string PadMinuteFraction(std::string text)
{
    if (text.size() < MinuteFractionDigits)
        text.insert(0, MinuteFractionDigits - text.size(), '0');
    return text;
}

// Minutes and fractions may be empty here, because BuildControlPointRecord turns them into "0".
bool IsControlPointComplete(const ControlPointControls& point)
{
    return !point.latd.empty() && !point.lond.empty() && !point.rad.empty();
}

std::string BuildControlPointRecord(ControlPointControls& point)
{
    // These are done before any conversion, so they stay in point even when a later conversion
    // throws.
    zeroWhenEmpty(point.latm);
    zeroWhenEmpty(point.lonm);
    zeroWhenEmpty(point.latmm);
    zeroWhenEmpty(point.lonmm);

    // Starts zero-filled, so a phone shorter than 16 bytes is followed by NULs.
    std::string record(ControlPointRecordSize, '\0');
    // Starts with all bits set, so a point with no box checked writes 0xFF.
    std::uint8_t flags = 0xFF;
    for (const auto& flag : FlagBits) {
        if (point.*flag.box)
            flags &= ~(1 << flag.bit);
    }
    record[FlagsOffset] = static_cast<char>(flags);
    // The reserved bytes 1..3 are always written as 0xFF.
    record.replace(ReservedOffset, ReservedSize, ReservedSize, '\xFF');

    // Only an exact upper-case letter names the other hemisphere: "s" is north.
    WriteUint32LE(record, LatitudeOffset,
        encodeCoordinate(point.latd, point.latm, point.latmm, point.ns == "S"));
    WriteUint32LE(record, LongitudeOffset,
        encodeCoordinate(point.lond, point.lonm, point.lonmm, point.ew == "W"));
    // At most 16 bytes are copied; a longer phone is cut, and a 16-byte phone has no NUL, which
    // the reader's find handles.
    point.tel.copy(record.data() + PhoneOffset, PhoneSize);
    // The radius is stored as its 32-bit pattern, so "-1" becomes FF FF FF FF and reads back as
    // "-1".
    WriteUint32LE(record, RadiusOffset, static_cast<std::uint32_t>(platform::StrToInt(point.rad)));
    return record;
}

} // namespace tarnel
