/*
 * Turns the window's write-all settings into the device's text commands before any link is opened.
 * FormatWriteAllCommands sends every command through one CommandBuilder. The builder's carrying
 * and fitting calls clear a single sendable flag when a text holds "$" or a control byte, or when
 * a command is longer than MaxCommandLength; echo also checks each echo against TextAnswerSize.
 * The network settings become EchoSteps in send order and the rest become separate command
 * strings. MaskWepKeyEcho hides the key in an echo before it is shown, and CombinedCounterPeriod
 * packs two 16-bit fields into one word.
 */
#include "configurator/core/write_all_commands.h"

#include "configurator/core/device_link.h"

#include <algorithm>
#include <cstdio>

namespace tarnel {

namespace {

    // The device ends a command at its first "$", and control bytes are no setting text.
    bool isCarriable(std::string_view text)
    {
        // Bytes are compared as unsigned, so Windows-1251 letters at 0x80 and above pass and only
        // 0x00 to 0x1F are refused; a signed char would make those letters negative and reject
        // them. An empty text passes.
        return std::none_of(text.begin(), text.end(),
            [](char c) { return c == '$' || static_cast<unsigned char>(c) < 0x20; });
    }

    // Formats the commands and notes whether every carried text and command can be sent.
    class CommandBuilder {
    public:
        std::string carrying(std::string_view head, std::string_view text, std::string_view tail)
        {
            // The flag only ever goes from true to false, so one bad text makes the whole write
            // unsendable. The text is checked before head and tail are added because those hold
            // ";" and "$" on purpose.
            sendable_ = sendable_ && isCarriable(text);
            return fitting(std::string(head) + std::string(text) + std::string(tail));
        }

        std::string fitting(std::string command)
        {
            // The length checked is the whole command, its head, tail and final "$" included.
            sendable_ = sendable_ && command.size() <= std::size_t(MaxCommandLength);
            return command;
        }

        void echo(std::vector<EchoStep>& steps, EchoStep step)
        {
            // The echo, the command without its "$", must fit the text answer area.
            sendable_ = sendable_ && step.command.size() <= TextAnswerSize + 1;
            // The step is kept even when its echo is too long, so the step list always has the
            // same order and only the flag records the failure.
            steps.push_back(std::move(step));
        }

        bool sendable() const { return sendable_; }

    private:
        bool sendable_ = true;
    };

    std::string macCommand(const MacAddress& mac)
    {
        // With two hex digits per byte the text is 26 characters ("DEVMAC=" is 7, the twelve
        // digits and five spaces are 17, ";$" is 2), well inside the buffer.
        char text[40];
        std::snprintf(text, sizeof text, "DEVMAC=%02x %02x %02x %02x %02x %02x;$", mac[0], mac[1],
            mac[2], mac[3], mac[4], mac[5]);
        return text;
    }

    std::string wepKeyCommand(const WriteAllTexts& texts, CommandBuilder& builder)
    {
        // With no encryption the key text is neither sent nor checked, so any key text is accepted
        // then. Otherwise "1" marks a 64-bit key and "2" any other key.
        if (texts.noEncr)
            return builder.fitting("WKEY=0:;$");
        return builder.carrying(texts.bit64 ? "WKEY=1:" : "WKEY=2:", texts.wifiKey, ";$");
    }

} // namespace

WriteAllCommands FormatWriteAllCommands(const WriteAllTexts& texts)
{
    CommandBuilder b;
    WriteAllCommands c;
    auto& steps = c.echoSteps;
    // The echo steps run in this order: DHCP, authentication, access point, WEP key, then device
    // IP, netmask and gateway only when staticAddress is set, and finally MAC, server port and
    // server IP.
    b.echo(steps,
        { b.fitting(texts.autoIp ? "DHCP=1;$" : "DHCP=0;$"),
            "Ошибка задания DHCP: ", "Ошибка задания DHCP" });
    b.echo(steps,
        { b.fitting(texts.authItem == 0 ? "AUTH=0;$" : "AUTH=1;$"),
            "Ошибка задания проверки подлинности: ", "Ошибка задания проверки подлинности" });
    b.echo(steps,
        { b.carrying("WFPOINT=", texts.wifiName, ";$"), "Ошибка настройки точки доступа",
            "Ошибка настройки точки доступа" });
    // carriesKey marks this step's echo for masking with MaskWepKeyEcho.
    b.echo(steps,
        { wepKeyCommand(texts, b), "Ошибка настройки шифрования", "Ошибка настройки шифрования",
            true });
    if (texts.staticAddress) {
        b.echo(steps,
            { b.carrying("DEVIP=", texts.devIp, ";$"), "Ошибка настройки IP устройства",
                "Ошибка настройки IP устройства" });
        b.echo(steps,
            { b.carrying("NETMASK=", texts.netmask, ";$"), "Ошибка настройки маски сети",
                "Ошибка настройки маски сети" });
        b.echo(steps,
            { b.carrying("DEFGW=", texts.defGw, ";$"), "Ошибка настройки шлюза",
                "Ошибка настройки шлюза" });
    }
    b.echo(steps,
        { macCommand(texts.mac), "Ошибка MAC адреса устройства:", "Ошибка MAC адреса устройства" });
    b.echo(steps,
        { b.carrying("SERPORT=", texts.port, ";$"),
            "Ошибка настройки порта:", "Ошибка настройки порта" });
    b.echo(steps,
        { b.carrying("SERIP=", texts.ip, ";$"),
            "Ошибка настройки IP сервера:", "Ошибка настройки IP сервера" });

    // These commands end in "$" without ";" and are not echoed back, so carrying is their only
    // check.
    c.serialNumber = b.carrying("GSM_SET_SERNUM,", texts.serialNumber, "$");
    c.rate = b.carrying("FL_SET_RATE,", texts.rate, ",0$");
    c.periodSend = b.carrying("GSM_SET_PERIODSEND,", texts.periodSend, "$");
    // Older firmware never gets the analog period, so its text cannot stop the write there.
    if (texts.firmwareVersion >= 30)
        c.analogTime = b.carrying("FL_SET_ADD_R,", texts.analogTime, "$");
    c.password = b.carrying("GSM_SET_PASSWORD,", texts.password, "$");
    // The flag is read after every command has been formatted, so it covers all of them;
    // analogTime stays empty for firmware below 30.
    c.sendable = b.sendable();
    return c;
}

std::string MaskWepKeyEcho(std::string_view echo)
{
    std::string shown(echo);
    std::size_t from = 0;
    // The "WKEY=n:" prefix stays visible only when it has this exact form. Example: "WKEY=2:abcd;"
    // gives from 7 and to 11 and becomes "WKEY=2:****;". "WKEY=0:;" masks nothing, and "XYZ;"
    // becomes "***;".
    if (echo.size() >= 7 && echo.starts_with("WKEY=") && echo[5] >= '0' && echo[5] <= '9'
        && echo[6] == ':')
        from = 7;
    const std::size_t to = echo.ends_with(';') ? echo.size() - 1 : echo.size();
    for (std::size_t i = from; i < to; ++i)
        shown[i] = '*';
    return shown;
}

std::int32_t CombinedCounterPeriod(std::int32_t counterTime, std::int32_t counterTime34)
{
    // Example: counterTime 5 and counterTime34 2 give 0x00020005, which is 131077. A counterTime34
    // of 0x8000 sets the top bit, so the value returned is negative.
    const std::uint32_t word = (static_cast<std::uint32_t>(counterTime) & 0xFFFF)
        | ((static_cast<std::uint32_t>(counterTime34) & 0xFFFF) << 16);
    return static_cast<std::int32_t>(word);
}

} // namespace tarnel
