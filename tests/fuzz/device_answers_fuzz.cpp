// The device's answers to the read-all through their parsers. The first byte picks the parser:
// 0 a text answer against a scanf form (the form up to the first newline, then the answer area),
// 1 an input record (the next byte picks the input), 2 a control point record.
#include "configurator/core/answer_test.h"
#include "configurator/core/control_point_record.h"
#include "configurator/core/input_record.h"
#include "configurator/core/scan_form.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

void textAnswer(std::string_view rest)
{
    const std::size_t formEnd = std::min(rest.find('\n'), rest.size());
    const std::string_view form = rest.substr(0, formEnd);
    rest.remove_prefix(std::min(formEnd + 1, rest.size()));
    // Exactly the area's bytes, so that a read beyond them is caught.
    const std::vector<char> area(rest.begin(), rest.end());
    tarnel::scanNumbers(tarnel::answerText(area), form);
}

auto fields(const tarnel::ControlPointControls& p)
{
    return std::tie(p.inOut, p.inGprs, p.inSms, p.outOut, p.outGprs, p.outSms, p.inOut2, p.outOut2,
        p.ns, p.latd, p.latm, p.latmm, p.ew, p.lond, p.lonm, p.lonmm, p.rad, p.tel);
}

// A point read from the device, its fractions padded as the read-all pads them, and written back
// unchanged reads the same again.
void controlPoint(std::string_view record)
{
    const auto point = tarnel::ApplyControlPointRecord(record);
    if (!point)
        return;
    auto written = *point;
    written.latmm = tarnel::PadMinuteFraction(written.latmm);
    written.lonmm = tarnel::PadMinuteFraction(written.lonmm);
    if (!tarnel::IsControlPointComplete(written))
        __builtin_trap();
    const auto again = tarnel::ApplyControlPointRecord(tarnel::BuildControlPointRecord(written));
    if (!again || fields(*again) != fields(*point))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0]) {
    case 0:
        textAnswer(rest);
        break;
    case 1:
        if (!rest.empty())
            tarnel::ApplyInputRecord(1 + static_cast<unsigned char>(rest[0]) % 4, rest.substr(1));
        break;
    case 2:
        controlPoint(rest);
        break;
    }
    return 0;
}
