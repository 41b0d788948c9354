#include "platform/cp1251.h"

#include <QList>
#include <QStringDecoder>
#include <unordered_map>

namespace platform {

namespace {

    // Each of the 256 bytes stands for its own character, so reading every byte gives each
    // character of the code page its byte.
    const std::unordered_map<char32_t, char>& bytesOfCharacters()
    {
        static const std::unordered_map<char32_t, char> bytes = [] {
            std::unordered_map<char32_t, char> table;
            for (int code = 0; code < 256; ++code) {
                const char byte = static_cast<char>(code);
                for (const char32_t character : fromCp1251(std::string_view(&byte, 1)).toUcs4())
                    table.emplace(character, byte);
            }
            return table;
        }();
        return bytes;
    }

} // namespace

std::string toCp1251(const QString& text)
{
    const auto& bytes = bytesOfCharacters();
    std::string encoded;
    encoded.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t character : text.toUcs4()) {
        const auto byte = bytes.find(character);
        encoded += byte == bytes.end() ? '?' : byte->second;
    }
    return encoded;
}

QString fromCp1251(std::string_view bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace platform
