// The device's answers to the read-all through their parsers. The first byte picks the parser:
// 0 any text against any scanf form (the form up to the first newline, then the text),
// 1 an input record (the next byte picks the input), 2 a control point record, 3 a fixed-size
// answer (version, mode, flags), 4 a text answer (its received count, then the area's bytes),
// 5 an adapter's serial number, 6 the write-all's echo of the WEP key command.
#include "configurator/core/answer_test.h"
#include "configurator/core/control_point_record.h"
#include "configurator/core/device_link.h"
#include "configurator/core/device_number.h"
#include "configurator/core/input_record.h"
#include "configurator/core/read_answers.h"
#include "configurator/core/scan_form.h"
#include "configurator/core/write_all_commands.h"
#include "platform/cp1251.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

void anyForm(std::string_view rest)
{
    const std::size_t formEnd = std::min(rest.find('\n'), rest.size());
    const std::string_view form = rest.substr(0, formEnd);
    rest.remove_prefix(std::min(formEnd + 1, rest.size()));
    // Exactly the area's bytes, so that a read beyond them is caught.
    const std::vector<char> area(rest.begin(), rest.end());
    tarnel::scanNumbers(tarnel::answerText(area), form);
}

// Exactly the answer's bytes, so that a read beyond them is caught.
void fixedAnswer(std::string_view rest)
{
    const std::vector<char> answer(rest.begin(), rest.end());
    tarnel::scanFixedAnswer(answer, "WIFI-%d.%d");
    tarnel::scanFixedAnswer(answer, "MODE=%d");
    tarnel::answerBeginsWith(answer, "EMPTY");
    tarnel::answerBeginsWith(answer, "NDIST=1");
}

// The answer area as the read-all keeps it: cleared, then filled with what arrived. Every form
// that accepts the answer yields its number, which the read-all takes without looking.
void textAnswer(std::uint8_t received, std::string_view rest)
{
    std::vector<char> area(tarnel::TextAnswerSize, '\0');
    std::copy_n(rest.begin(), std::min(rest.size(), area.size()), area.begin());
    const tarnel::Answer answer { area, static_cast<std::int32_t>(area.size()), received };
    for (const char* form : { "DHCP=%d;", "AUTH=%d;", "WKEY=%d:" })
        if (tarnel::acceptTextForm(form)(answer)
            && tarnel::scanNumbers(tarnel::answerText(area), form).empty())
            __builtin_trap();
    if (tarnel::acceptPrefix("SERIP=")(answer))
        platform::fromCp1251(tarnel::textAnswerValue(area, received, 6));
    platform::fromCp1251(tarnel::textAnswerValue(area, received, 7));
}

void serialNumber(std::string_view rest)
{
    const auto number = tarnel::DeviceNumberOfSerial(rest);
    if (number && (*number < tarnel::MinDeviceNumber || *number > tarnel::MaxDeviceNumber))
        __builtin_trap();
}

// The echo as shown keeps its length, and past "WKEY=n:" nothing but its final ';' is left.
void wepKeyEcho(std::string_view echo)
{
    const std::string shown = tarnel::MaskWepKeyEcho(echo);
    if (shown.size() != echo.size())
        __builtin_trap();
    for (std::size_t i = 7; i + 1 < shown.size(); ++i)
        if (shown[i] != '*')
            __builtin_trap();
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
        anyForm(rest);
        break;
    case 1:
        if (!rest.empty())
            tarnel::ApplyInputRecord(1 + static_cast<unsigned char>(rest[0]) % 4, rest.substr(1));
        break;
    case 2:
        controlPoint(rest);
        break;
    case 3:
        fixedAnswer(rest);
        break;
    case 4:
        if (!rest.empty())
            textAnswer(static_cast<std::uint8_t>(rest[0]), rest.substr(1));
        break;
    case 5:
        serialNumber(rest);
        break;
    case 6:
        wepKeyEcho(rest);
        break;
    }
    return 0;
}
