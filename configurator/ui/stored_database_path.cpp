#include "configurator/ui/stored_database_path.h"

#include "platform/cp1251.h"

#include <QByteArray>

namespace tarnel {

namespace {

    constexpr std::string_view HexDigits = "0123456789ABCDEF";

    // Written as "%" and two digits in the marker's form: "%" itself, and whatever the settings
    // file might not keep (controls, blanks, quotes).
    bool escaped(unsigned char byte)
    {
        return byte <= ' ' || byte == 0x7F || byte == '%' || byte == '"' || byte == '\'';
    }

    // The settings file hands a value back trimmed of blanks and of one pair of enclosing quotes,
    // and cut at a line end.
    bool keptAsItStands(std::string_view bytes)
    {
        for (const char c : bytes)
            if (static_cast<unsigned char>(c) < ' ')
                return false;
        if (bytes.empty())
            return true;
        const char first = bytes.front();
        const char last = bytes.back();
        return first != ' ' && last != ' '
            && !(bytes.size() >= 2 && (first == '"' || first == '\'') && last == first);
    }

    int hexValue(char c)
    {
        const auto at = HexDigits.find(static_cast<char>(c >= 'a' && c <= 'f' ? c - 0x20 : c));
        return at == std::string_view::npos ? -1 : static_cast<int>(at);
    }

} // namespace

std::string StoredDatabasePath(const QString& path)
{
    const std::string windows1251 = platform::toCp1251(path);
    if (platform::fromCp1251(windows1251) == path && keptAsItStands(windows1251)
        && !std::string_view(windows1251).starts_with(UTF8Marker))
        return windows1251;
    std::string stored(UTF8Marker);
    for (const char c : path.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (escaped(byte)) {
            stored += '%';
            stored += HexDigits[byte >> 4];
            stored += HexDigits[byte & 0xF];
        } else {
            stored += c;
        }
    }
    return stored;
}

QString DatabasePathFromStored(std::string_view stored)
{
    if (!stored.starts_with(UTF8Marker))
        return platform::fromCp1251(stored);
    stored.remove_prefix(UTF8Marker.size());
    QByteArray bytes;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // A "%" without two hexadecimal digits stands for itself.
        const int high = stored[i] == '%' && i + 2 < stored.size() ? hexValue(stored[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(stored[i + 2]) : -1;
        if (low >= 0) {
            bytes += static_cast<char>(high << 4 | low);
            i += 2;
        } else {
            bytes += stored[i];
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace tarnel
