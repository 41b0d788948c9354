/*
 * Builds the text of the DeviceDatabase and of its ServerPasswordList companion, and derives the
 * companion's path. Both files share the header and the start of each record line, so the reader
 * can parse either.
 */
#include "configurator/core/device_database_format.h"

#include "configurator/core/database_path.h"

#include <cstdio>

namespace tarnel {

namespace {
    constexpr std::string_view LineEnd = "\r\n";

    // 32 bytes hold any long long in these formats, so the length snprintf returns always fits the
    // buffer.
    std::string decimal(const char* format, long long value)
    {
        char text[32];
        const int length = std::snprintf(text, sizeof text, format, value);
        return std::string(text, static_cast<std::size_t>(length));
    }

    std::string header(const SERIALList& list)
    {
        std::string text(DatabaseSignature);
        text += " 1.3";
        text += LineEnd;
        // The reader takes this line's leading integer, so "3 records" reads back as 3.
        text += decimal("%lld", static_cast<long long>(list.count()));
        text += " records";
        text += LineEnd;
        return text;
    }

    // Every record line of both files starts alike; the collector reads no further than this.
    std::string lineStart(const VeskField& record)
    {
        // Numbers are zero-padded to five digits: 42 gives "00042", and -5 gives "-0005".
        return decimal("%05lld", record.number) + ":\tPASSWORD=" + record.password + ";";
    }
}

std::string FormatDeviceDatabase(const SERIALList& list)
{
    std::string text = header(list);
    for (const VeskField& record : list) {
        text += lineStart(record);
        text += "\tTELNUM=" + record.telNum + ";";
        text += "\tPIN=" + record.pin + ";";
        text += "\tPERIODWR=" + decimal("%lld", record.periodWr) + ";";
        text += "\tPERIODSEND=" + decimal("%lld", record.periodSend) + ";";
        text += "\tAPNAPN=" + record.apnApn + ";";
        text += "\tAPNUSR=" + record.apnUsr + ";";
        text += "\tAPNPWD=" + record.apnPwd + ";";
        text += "\tIP=" + record.ip + ";";
        text += "\tPORT=" + record.port + ";";
        // USSD comes last and, unlike the other fields, has no ';' behind it.
        text += "\tUSSD=" + record.ussd;
        text += LineEnd;
    }
    return text;
}

std::string FormatServerPasswordList(const SERIALList& list)
{
    std::string text = header(list);
    for (const VeskField& record : list) {
        text += lineStart(record);
        text += LineEnd;
    }
    return text;
}

std::string ServerPasswordListPath(const std::string& databasePath)
{
    // "/d/base.nvx" and "/d/base" both give "/d/base-srv.nvx".
    return databasePath.substr(0, ExtensionDot(databasePath)) + "-srv.nvx";
}

} // namespace tarnel
