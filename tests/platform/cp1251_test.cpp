/*
 * Checks conversion between QString and Windows-1251 bytes in both directions: Russian text and
 * plain ASCII round-trip, an embedded zero byte survives, and each character the code page lacks
 * becomes a single question mark.
 */
#include "platform/cp1251.h"

#include <gtest/gtest.h>

using platform::fromCp1251;
using platform::toCp1251;

TEST(Cp1251, RoundTripsRussianText)
{
    const struct {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        { "Номер", "\xCD\xEE\xEC\xE5\xF0" },
        { "Ёлка ёж", "\xA8\xEB\xEA\xE0 \xB8\xE6" },
        { "Ключ сети (5 символов)",
            "\xCA\xEB\xFE\xF7 \xF1\xE5\xF2\xE8 (5 \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2)" },
        { "FL_READ_VERSION$", "FL_READ_VERSION$" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toCp1251(QString::fromUtf8(c.utf8)), c.bytes);
        EXPECT_EQ(fromCp1251(c.bytes), QString::fromUtf8(c.utf8));
    }
}

TEST(Cp1251, KeepsEmbeddedZeroBytes)
{
    // The length is given so that the string keeps its zero byte, and both conversions must carry
    // it through.
    const std::string bytes("a\0b", 3);
    EXPECT_EQ(toCp1251(fromCp1251(bytes)), bytes);
}

// One "?" for each character that Windows-1251 lacks, never the substitute control byte 0x1A.
TEST(Cp1251, WritesAQuestionMarkForACharacterOutsideTheCodePage)
{
    // A character outside the basic plane, held in QString as two UTF-16 units, still gives one
    // "?", as does a lone surrogate; 0x1A written in the text is in the code page and stays as
    // itself.
    const struct {
        QString text;
        std::string bytes;
    } cases[] = {
        { QString::fromUtf8("Café"), "Caf?" },
        { QString::fromUtf8("日本 Ёж"), "?? \xA8\xE6" },
        { QString::fromUtf8("a\U0001F600b"), "a?b" },
        { QString(QChar(0xD800)) + "x", "?x" },
        { QString::fromUtf8("№ 5 €"), "\xB9 5 \x88" },
        { QString(QChar(0x1A)), "\x1A" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(toCp1251(c.text), c.bytes);
    }
}
