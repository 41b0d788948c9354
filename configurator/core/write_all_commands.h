#pragma once

#include "configurator/core/device_mac.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

// The window's settings that the write-all sends as text, texts as Windows-1251 bytes.
struct WriteAllTexts {
    std::int32_t firmwareVersion = 0;
    bool autoIp = false; // AutoIP checked: DHCP
    int authItem = 0; // Sert
    std::string wifiName;
    bool noEncr = false;
    bool bit64 = false;
    std::string wifiKey;
    bool staticAddress = false; // RadioButton6 checked: the three addresses are sent
    std::string devIp;
    std::string netmask;
    std::string defGw;
    MacAddress mac {};
    std::string port;
    std::string ip;
    std::string serialNumber; // the caption of SerNum
    std::string rate; // Edit1
    std::string periodSend; // Edit2
    std::string analogTime;
    std::string password; // Edit6
};

// A network setting that the device must echo: the command without its final "$" comes back.
struct EchoStep {
    std::string command;
    // UTF-8; the mismatch text is followed directly by the echo received.
    std::string_view mismatchText;
    std::string_view failureText;
    // The echo holds the WEP key and is never shown in the clear.
    bool carriesKey = false;
};

// The write-all's commands that carry texts, formatted whole before the link opens.
struct WriteAllCommands {
    std::vector<EchoStep> echoSteps;
    std::string serialNumber; // GSM_SET_SERNUM
    std::string rate; // FL_SET_RATE
    std::string periodSend; // GSM_SET_PERIODSEND
    std::string analogTime; // FL_SET_ADD_R, sent from version 30
    std::string password; // GSM_SET_PASSWORD
    // False when a text that is sent holds "$" (the device's command end) or a byte below 0x20,
    // or when a command does not fit the command buffer, or an echo the text answer area: such a
    // write is refused whole rather than sent cut or broken.
    bool sendable = true;
};

WriteAllCommands FormatWriteAllCommands(const WriteAllTexts& texts);

// The echo of the WEP key command as it may be shown: every character between "WKEY=n:" and the
// final ";" is a "*", whatever length the echo has; an echo of another form is masked whole but
// for its final ";".
std::string MaskWepKeyEcho(std::string_view echo);

// The counter period from version 40: the low 16 bits of each field, CounterTime34's on top, sent
// as the signed 32-bit value of that word.
std::int32_t CombinedCounterPeriod(std::int32_t counterTime, std::int32_t counterTime34);

} // namespace tarnel
