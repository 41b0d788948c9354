#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// ControlPointRecord: one control point inside GSM_GET_CPOINT answers and GSM_SET_CPOINT
// commands. A clear flag bit means the check box is checked.
constexpr std::size_t ControlPointRecordSize = 32;
constexpr std::size_t MinuteFractionDigits = 5;
constexpr int ControlPointCount = 3;

// The controls of point n: check states and texts (Windows-1251 bytes). ApplyControlPointRecord
// fills every field; the form sets them in this order, none of them having a reaction: InOut,
// OutOut, InOut2, OutOut2, InGPRS, OutGPRS, InSMS, OutSMS, EW, NS, Rad, Tel, Latd, Lond, Latm,
// Lonm, Latmm, Lonmm.
struct ControlPointControls {
    bool inOut = false;
    bool inGprs = false;
    bool inSms = false;
    bool outOut = false;
    bool outGprs = false;
    bool outSms = false;
    bool inOut2 = false;
    bool outOut2 = false;
    std::string ns;
    std::string latd;
    std::string latm;
    std::string latmm;
    std::string ew;
    std::string lond;
    std::string lonm;
    std::string lonmm;
    std::string rad;
    std::string tel;
};

// Point n from a GSM_GET_CPOINT answer whose first bytes are not "EMPTY"; none when the answer
// has not the record's 32 bytes.
std::optional<ControlPointControls> ApplyControlPointRecord(std::string_view record);

// PadMinuteFractions, for one of its six fields: zeros in front up to five characters, so that
// an empty fraction reads "00000".
std::string PadMinuteFraction(std::string text);

// Only a point with degrees of both coordinates and a radius is written.
bool IsControlPointComplete(const ControlPointControls& point);

// The 32 bytes of a complete point. Its fix-ups (empty minutes and fractions become "0",
// fractions get zeros behind them up to five digits) are made in point, which the form writes
// back into Latm, Lonm, Latmm and Lonmm also when a conversion error (platform::Exception) ends
// the build halfway. Degrees, minutes and fractions are not range-checked; a value beyond 31
// bits keeps its low 31 bits under the hemisphere bit.
std::string BuildControlPointRecord(ControlPointControls& point);

} // namespace tarnel
