/*
 * Simulates a Norvex device on the bus. receive records each host write, takes the first rule
 * whose command start matches and that still has uses, and lets answerOf compute the device's own
 * answer from the command table. It then bends that answer by the rule into timed arrivals. The
 * table is built once, and its handlers hold references to settings, so later changes to settings
 * show in every answer. A refusing rule restores the settings taken before the handler ran.
 */
#include "tests/support/configurator/scripted_norvex_device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

    constexpr std::size_t VersionAnswerSize = 10;
    constexpr std::size_t PasswordAnswerSize = 8;
    constexpr std::size_t InputReadSize = 5;
    // A written input record is 21 bytes, of which only the first 5, the size of a read, are kept.
    constexpr std::size_t InputWriteSize = 21;
    constexpr std::size_t ControlPointSize = 32;
    const std::string SetOk = "SET_OK";
    const std::string Unset = "EMPTY";

    // Cut or zero-filled to size.
    std::string fixed(std::string text, std::size_t size)
    {
        // resize cuts a longer text and pads a shorter one with zero bytes: "WIFI-0.40", 9 bytes,
        // becomes 10 with one zero at the end.
        text.resize(size, '\0');
        return text;
    }

    std::string littleEndian(std::uint32_t value, std::size_t size)
    {
        std::string bytes;
        // Byte i holds bits 8i to 8i + 7, lowest first: the default counter 0x0078003C gives 3C 00
        // 78 00 in 4 bytes, and 3C 00, the low half alone, in 2.
        for (std::size_t i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    }

    // Like the C library's atol, as firmware reads its arguments.
    long number(std::string_view text)
    {
        // A text that does not begin with a number gives 0, and anything after the number is
        // ignored, so "15,x" gives 15.
        return std::atol(std::string(text).c_str());
    }

    // "n" or "n,<record>" with n from 1 to count; the index n - 1.
    std::optional<std::size_t> recordIndex(std::string_view argument, std::size_t count)
    {
        // Only the first character is looked at, so count must not exceed 9; with 4 inputs "1" to
        // "4" pass, "0" and "5" fail, and "3,…" gives index 2.
        if (argument.empty() || argument[0] < '1' || argument[0] > '0' + static_cast<int>(count))
            return std::nullopt;
        return static_cast<std::size_t>(argument[0] - '1');
    }

} // namespace

void NorvexSettings::markUnset()
{
    // Each number becomes all ones, -1 for the signed period, so a read answers FF bytes only;
    // each text becomes "EMPTY".
    rate = 0xFFFF;
    period = -1;
    analogTime = 0xFFFF;
    counter = 0xFFFFFFFF;
    password = Unset;
    inputs.fill(Unset);
    controlPoints.fill(Unset);
}

ScriptedNorvexDevice::Rule::Rule(std::string commandStart)
    : commandStart_(std::move(commandStart))
{
}

ScriptedNorvexDevice::Rule& ScriptedNorvexDevice::Rule::times(int count)
{
    // A count of 0 makes the rule never apply, since ruleFor passes over rules whose count is 0.
    remaining_ = count;
    return *this;
}

ScriptedNorvexDevice::Rule& ScriptedNorvexDevice::Rule::silent()
{
    silent_ = true;
    return *this;
}

ScriptedNorvexDevice::Rule& ScriptedNorvexDevice::Rule::answer(std::string bytes)
{
    answer_ = std::move(bytes);
    return *this;
}

ScriptedNorvexDevice::Rule& ScriptedNorvexDevice::Rule::refuse(std::string bytes)
{
    // With keepsValue_ false, receive puts back the settings as they were before the handler ran.
    keepsValue_ = false;
    return answer(std::move(bytes));
}

ScriptedNorvexDevice::Rule& ScriptedNorvexDevice::Rule::fewerBytes(std::size_t count)
{
    byteCount_ = count;
    return *this;
}

ScriptedNorvexDevice::Rule& ScriptedNorvexDevice::Rule::late(std::uint32_t delayMs)
{
    delayMs_ = delayMs;
    return *this;
}

ScriptedNorvexDevice::Rule& ScriptedNorvexDevice::Rule::inPieces(int pieces, std::uint32_t gapMs)
{
    // At least one piece; receive also limits the pieces to the answer's length.
    pieces_ = std::max(pieces, 1);
    gapMs_ = gapMs;
    return *this;
}

ScriptedNorvexDevice::Rule& ScriptedNorvexDevice::Rule::whenReceived(std::function<void()> action)
{
    action_ = std::move(action);
    return *this;
}

ScriptedNorvexDevice::ScriptedNorvexDevice()
    : commands_(commandTable())
    , usual_("")
{
}

ScriptedNorvexDevice::Rule& ScriptedNorvexDevice::on(std::string commandStart)
{
    // A deque keeps references to earlier elements valid when more are added, so the Rule& that
    // tests hold and keep configuring stays good.
    return rules_.emplace_back(Rule(std::move(commandStart)));
}

int ScriptedNorvexDevice::versionNumber() const
{
    int major = 0, minor = 0;
    // "WIFI-0.40" gives 0 and 40, so 40; "WIFI-1.05" gives 105.
    if (std::sscanf(settings.version.c_str(), "WIFI-%d.%d", &major, &minor) != 2)
        return 0;
    return major * 100 + minor;
}

std::vector<d2xx::Arrival> ScriptedNorvexDevice::receive(
    std::string_view bytes, std::uint64_t nowMs)
{
    // Recorded first, so silent and unknown commands also appear in received().
    received_.emplace_back(bytes);
    Rule* rule = ruleFor(bytes);
    // The action runs before the handler, so settings it changes show in the answer.
    if (rule->action_)
        rule->action_();
    // Taken after the action, so a refusal undoes only what the handler wrote.
    const NorvexSettings before = settings;
    std::optional<std::string> answer = answerOf(bytes);
    // A use is counted even when the command gets no answer; Always never runs down.
    if (rule->remaining_ != Always)
        --rule->remaining_;
    if (!rule->keepsValue_)
        settings = before;
    if (rule->silent_)
        return {};
    // A replacement answer is sent even for a command the device does not understand.
    if (rule->answer_)
        answer = rule->answer_;
    if (!answer)
        return {};
    // Only shortens: fewerBytes(20) on a 10-byte answer leaves all 10.
    if (rule->byteCount_)
        answer->resize(std::min(*rule->byteCount_, answer->size()));

    std::vector<d2xx::Arrival> arrivals;
    const std::size_t size = answer->size();
    // Never more pieces than bytes, and one piece for an empty answer, so no piece is empty unless
    // the whole answer is.
    const std::size_t pieces = std::min<std::size_t>(rule->pieces_, std::max<std::size_t>(size, 1));
    for (std::size_t i = 0; i < pieces; ++i) {
        // Integer division splits the answer evenly: 10 bytes in 3 pieces are 0–3, 3–6 and 6–10,
        // arriving at delay, delay + gap and delay + 2 × gap after now.
        const std::size_t from = i * size / pieces, to = (i + 1) * size / pieces;
        arrivals.push_back(
            { nowMs + rule->delayMs_ + i * rule->gapMs_, answer->substr(from, to - from) });
    }
    return arrivals;
}

std::optional<std::string> ScriptedNorvexDevice::answerOf(std::string_view command)
{
    // A command that does not end in "$" gets no answer; the "$" is removed before the argument is
    // cut out.
    if (!command.ends_with('$'))
        return std::nullopt;
    command.remove_suffix(1);
    // The first name that prefixes the command wins, so the table's order matters wherever one
    // name begins another.
    for (const Command& known : commands_)
        if (command.starts_with(known.name))
            return known.handle(command.substr(known.name.size()));
    return std::nullopt;
}

ScriptedNorvexDevice::Rule* ScriptedNorvexDevice::ruleFor(std::string_view command)
{
    // Rules match by prefix of the raw command, "$" included, in the order they were made; a rule
    // whose count has run down to 0 is passed over.
    for (Rule& rule : rules_)
        if (rule.remaining_ != 0 && command.starts_with(rule.commandStart_))
            return &rule;
    return &usual_;
}

std::vector<ScriptedNorvexDevice::Command> ScriptedNorvexDevice::commandTable()
{
    // Every handler reaches settings through this reference, so answers and writes use the live
    // values.
    NorvexSettings& s = settings;

    // A command without argument.
    auto read = [](std::function<std::string()> answer) -> Handler {
        // Anything after the name makes a read not understood, e.g. "FL_GET_RATE1$".
        return [answer](std::string_view argument) -> std::optional<std::string> {
            if (!argument.empty())
                return std::nullopt;
            return answer();
        };
    };
    // A network setting is read as "NAME=value;".
    auto readText = [read](std::string name, const std::string& value) {
        return read([name, &value] { return name + "=" + value + ";"; });
    };
    // ... and written as "NAME=value;$", echoed without the "$".
    auto echo = [](std::string name, std::string& value) -> Handler {
        return [name, &value](std::string_view argument) -> std::optional<std::string> {
            // Without a final ";" there is no answer; "DHCP=0;$" stores "0" and echoes "DHCP=0;",
            // the argument keeping its ";".
            if (!argument.ends_with(';'))
                return std::nullopt;
            value = argument.substr(0, argument.size() - 1);
            return name + "=" + std::string(argument);
        };
    };
    // A setting written as a number; the answer repeats it.
    auto writeNumber = [](std::function<std::string(long)> keep) -> Handler {
        return [keep](std::string_view argument) -> std::optional<std::string> {
            // Numbers are parsed without checks, so an argument that is not a number writes 0.
            return keep(number(argument));
        };
    };
    // Version 40 and later answer the counter in 4 bytes, older ones in 2; evaluated at each
    // command, so changing the version changes the size.
    auto counterSize = [this] { return versionNumber() >= 40 ? 4u : 2u; };

    return {
        // Reads with answers of fixed size.
        { "FL_READ_VERSION", read([&] { return fixed(s.version, VersionAnswerSize); }) },
        { "FL_GET_RATE", read([&] { return littleEndian(s.rate, 4); }) },
        { "GSM_GET_PERIODSEND", read([&] { return littleEndian(s.period, 4); }) },
        { "FL_GET_ADD_R", read([&] { return littleEndian(s.analogTime, 2); }) },
        { "FL_GET_COUNT_R",
            read([&, counterSize] { return littleEndian(s.counter, counterSize()); }) },
        { "GSM_GET_PASSWORD", read([&] { return fixed(s.password, PasswordAnswerSize); }) },
        { "FL_GET_NDIST", read([&] { return "NDIST=" + std::to_string(s.ndist); }) },
        { "FL_GET_MODE", read([&] { return "MODE=" + std::to_string(s.mode); }) },
        { "FL_GET_WIDE", read([&] { return "RWIDE=" + std::to_string(s.rwide); }) },
        { "GSM_GET_SMS,",
            [&](std::string_view argument) -> std::optional<std::string> {
                // Only "n" with nothing after it: "GSM_GET_SMS,2$" reads input 2, index 1.
                const auto n = recordIndex(argument, s.inputs.size());
                if (!n || argument.size() != 1)
                    return std::nullopt;
                // Always 5 bytes, so "EMPTY" fits exactly.
                return fixed(s.inputs[*n], InputReadSize);
            } },
        { "GSM_GET_CPOINT",
            [&](std::string_view argument) -> std::optional<std::string> {
                const auto n = recordIndex(argument, s.controlPoints.size());
                if (!n || argument.size() != 1)
                    return std::nullopt;
                // An unset point reads as "EMPTY" followed by 27 zero bytes.
                return fixed(s.controlPoints[*n], ControlPointSize);
            } },
        // Reads of the network settings: text answers, shorter than what the host asks for.
        { "GDHCP", readText("DHCP", s.dhcp) },
        { "GAUTH", readText("AUTH", s.auth) },
        { "GSERIP", readText("SERIP", s.serverIp) },
        { "GSERPORT", readText("SERPORT", s.serverPort) },
        { "GDEVIP", readText("DEVIP", s.deviceIp) },
        { "GNETMASK", readText("NETMASK", s.netmask) },
        { "GDEFGW", readText("DEFGW", s.gateway) },
        { "GWKEY", readText("WKEY", s.wkey) },
        { "GWFPOINT", readText("WFPOINT", s.accessPoint) },
        // Writes of the network settings, echoed.
        { "DHCP=", echo("DHCP", s.dhcp) },
        { "AUTH=", echo("AUTH", s.auth) },
        { "WFPOINT=", echo("WFPOINT", s.accessPoint) },
        { "WKEY=", echo("WKEY", s.wkey) },
        { "DEVIP=", echo("DEVIP", s.deviceIp) },
        { "NETMASK=", echo("NETMASK", s.netmask) },
        { "DEFGW=", echo("DEFGW", s.gateway) },
        { "DEVMAC=", echo("DEVMAC", s.mac) },
        { "SERPORT=", echo("SERPORT", s.serverPort) },
        { "SERIP=", echo("SERIP", s.serverIp) },
        // Writes of records: "n," and the record's bytes.
        { "GSM_SET_SMS,",
            [&](std::string_view argument) -> std::optional<std::string> {
                const auto n = recordIndex(argument, s.inputs.size());
                // The argument must be exactly "n," and 21 bytes, 23 in all.
                if (!n || argument.size() != 2 + InputWriteSize || argument[1] != ',')
                    return std::nullopt;
                s.inputs[*n] = argument.substr(2, InputReadSize);
                return SetOk;
            } },
        { "GSM_SET_CPOINT",
            [&](std::string_view argument) -> std::optional<std::string> {
                const auto n = recordIndex(argument, s.controlPoints.size());
                if (!n || argument.size() != 2 + ControlPointSize || argument[1] != ',')
                    return std::nullopt;
                // Everything after "n," is kept, exactly 32 bytes by the check above.
                s.controlPoints[*n] = argument.substr(2);
                return SetOk;
            } },
        // Writes of single settings.
        { "GSM_SET_SERNUM,",
            [&](std::string_view argument) -> std::optional<std::string> {
                // Takes any argument, even an empty one, and keeps it whole.
                s.serialNumber = argument;
                return SetOk;
            } },
        { "GSM_SET_PASSWORD,",
            [&](std::string_view argument) -> std::optional<std::string> {
                // A longer password is kept whole but read back cut to 8 bytes.
                s.password = argument;
                return SetOk;
            } },
        { "FL_CHANGE_NTEMP,",
            [&](std::string_view argument) -> std::optional<std::string> {
                s.ntemp = argument;
                return "NTEMP=" + s.ntemp;
            } },
        { "FL_CHANGE_NCOUNT,",
            [&](std::string_view argument) -> std::optional<std::string> {
                s.ncount = argument;
                return "NCOUNT=" + s.ncount;
            } },
        { "GSM_SET_MAXPACKET,",
            [&](std::string_view argument) -> std::optional<std::string> {
                s.maxPacket = argument;
                // The answer is "1" whatever was written.
                return "1";
            } },
        { "FL_SET_RATE,", writeNumber([&](long value) {
             // The cast keeps the low 16 bits, so 70000 becomes 4464, answered in 4 bytes with the
             // upper two zero.
             s.rate = static_cast<std::uint16_t>(value);
             return littleEndian(s.rate, 4);
         }) },
        { "GSM_SET_PERIODSEND,", writeNumber([&](long value) {
             s.period = static_cast<std::int32_t>(value);
             return littleEndian(s.period, 4);
         }) },
        { "FL_SET_ADD_R,", writeNumber([&](long value) {
             s.analogTime = static_cast<std::uint16_t>(value);
             return littleEndian(s.analogTime, 2);
         }) },
        { "FL_SET_COUNT_R,", writeNumber([&, counterSize](long value) {
             s.counter = static_cast<std::uint32_t>(value);
             // All 32 bits are kept, but a device below version 40 answers only the low 2 bytes.
             return littleEndian(s.counter, counterSize());
         }) },
        { "FL_CHANGE_WIDE,", writeNumber([&](long value) {
             s.rwide = static_cast<int>(value);
             return "RWIDE=" + std::to_string(s.rwide);
         }) },
        { "FL_SET_MODE,", writeNumber([&](long value) {
             s.mode = static_cast<int>(value);
             return "MODE=" + std::to_string(s.mode);
         }) },
        { "FL_CHANGE_NDIST,", writeNumber([&](long value) {
             s.ndist = static_cast<int>(value);
             return "NDIST=" + std::to_string(s.ndist);
         }) },
    };
}

} // namespace testing_support
