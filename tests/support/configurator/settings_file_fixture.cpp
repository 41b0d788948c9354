/*
 * Builds the settings file text that tests expect, and masks protected values so that a file the
 * program writes can be compared with it. FirstExitSettingsFile joins fixed sections with CRLF
 * line endings and appends generated point entries. MaskProtectedValues turns each value that
 * starts with the data-protection prefix into "<protected>", the same form as the expected text's
 * two secret lines.
 */
#include "tests/support/configurator/settings_file_fixture.h"

#include "platform/data_protection.h"

#include <algorithm>

namespace testing_support {

std::string FirstExitSettingsFile()
{
    std::string points;
    // For each point 1 to 3, emits all 18 stems in order with a "p" and the digit in front, e.g.
    // "p1lad=\r\n", giving 54 lines.
    for (const char n : { '1', '2', '3' }) {
        for (const std::string stem : { "lad=", "lam=", "lamm=", "NS=N",
                 "lod=", "lom=", "lomm=", "EW=E", "rad=50", "tel=", "inout=0", "outout=0",
                 "inout2=0", "outout2=0", "ingprs=0", "outgprs=0", "insms=0", "outsms=0" })
            points += std::string("p") + n + stem + "\r\n";
    }
    return "[APN]\r\nApnDef=\r\nUserDef=\r\nPasswordDef=\r\n"
           "[SERVER]\r\nServPassDef=<protected>\r\nIP=192.168.0.10\r\nPort=2225\r\n"
           "[DEVICE]\r\nPeriodSendDef=120\r\nPeriodDef=5\r\nWriteMethod=1\r\n"
           "WideWrite=0\r\nStaticWrite=0\r\n"
           "COUNT1=0\r\nCOUNT2=0\r\nCOUNT3=0\r\nCOUNT4=0\r\nTEMP1=0\r\nTEMP2=0\r\nTEMP3=0\r\nTEMP4="
           "0\r\n"
           "GPRS1=0\r\nGPRS2=0\r\nGPRS3=0\r\nGPRS4=0\r\n"
           "InputBox1=0\r\nInputBox2=0\r\nInputBox3=0\r\nInputBox4=0\r\n"
           "AnalogTime=3600\r\nCounterTime=3600\r\nCounterTime34=0\r\n"
           "Ain1=1023\r\nAin2=1023\r\nUsr1=16\r\nUsr2=16\r\n"
           "AnalogWrite1=0\r\nAnalogWrite2=0\r\nAnalogMethod=1\r\n"
           "[FILE]\r\nLastVeskDB=\r\n"
           "[MISC]\r\nUnRead=0\r\n"
           "[NET]\r\nAutoIP=1\r\nNoCrypt=1\r\n64bit=1\r\nSert=0\r\n"
           "DevIP=192.168.0.2\r\nNetmask=255.255.255.0\r\nDefGW=192.168.0.1\r\n"
           "WiFiKey=<protected>\r\nWiFiName=\r\n"
           "[POINTS]\r\n"
        + points;
}

std::string MaskProtectedValues(std::string_view fileText)
{
    // The leading '=' makes a match only where a value begins with the prefix.
    const std::string marker = "=" + std::string(platform::DataProtection::Prefix);
    std::string masked(fileText);
    for (std::size_t at = masked.find(marker); at != std::string::npos;
         at = masked.find(marker, at + 1)) {
        // The value ends at the next CR or LF; std::min maps npos to the text's end when the last
        // line has no break.
        const std::size_t end = std::min(masked.find_first_of("\r\n", at), masked.size());
        masked.replace(at, end - at, "=<protected>");
    }
    return masked;
}

} // namespace testing_support
