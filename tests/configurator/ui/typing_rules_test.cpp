#include "configurator/ui/typing_filter.h"
#include "tests/configurator/ui/form_fixture.h"

#include <QTest>

namespace {

using tarnel_testing::FormTest;

QLineEdit* editOf(QWidget* field)
{
    if (auto* box = qobject_cast<QComboBox*>(field))
        return box->lineEdit();
    return static_cast<QLineEdit*>(field);
}

// Types the characters one key at a time; Cyrillic letters arrive as the text of an unknown key,
// as a keyboard layout delivers them.
void type(QWidget* field, const QString& characters)
{
    for (const QChar c : characters) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Starting from an empty field, what typing the characters leaves in it.
TEST_F(FormTest, EachFieldKeepsOnlyTheCharactersItsRuleLetsThrough)
{
    form.WEP->setChecked(true);
    form.RadioButton7->setChecked(true);
    form.RadioButton6->setChecked(true);
    struct Case {
        QWidget* field;
        QString typed;
        QString result;
    };
    const Case cases[] = {
        // EditKeyPress: digits only, three of them in Edit1.
        { form.Edit1, "12a", "12" },
        { form.Edit1, "1234", "123" },
        { form.port, "-2.2+2 5;ж", "2225" },
        { form.Edit2, "120345", "12034" },
        { form.CounterTime34, "3x6.0-0", "3600" },
        { form.Usr1, "1 6 0", "16" },
        // ipKeyPress: digits and dots.
        { form.DevIP, "192.168.0.2", "192.168.0.2" },
        { form.ip, "a 1:2-3+ж.4", "123.4" },
        // PassEdit: "0" to "z" and "-", eight characters in Edit6.
        { form.Edit6, ";:<@[^_-", ";:<@[^_-" },
        { form.Edit6, "a b!c{d|ж~e/f", "abcdef" },
        { form.WiFiName, "my net-1;", "mynet-1;" },
        // WiFiKeyKeyPress: everything but ";", thirteen characters at 128 bits.
        { form.WiFiKey, "ключ; 1+-.", "ключ 1+-." },
        // Control points: digits; "+" only in the phone fields.
        { form.Point1Latd, "5+9", "59" },
        { form.Point2Lonmm, "12-345.6", "12345" },
        { form.Point3Rad, "+50 0", "500" },
        { form.Point1Tel, "+7 (912) 3", "+79123" },
        { form.Point3Tel, "-+ж1", "+1" },
        // The N/S and E/W boxes take any character, one of them.
        { form.Point2NS, "sS", "s" },
        { form.Point3EW, "ж", "ж" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        editOf(c.field)->setText("");
        type(c.field, c.typed);
        EXPECT_EQ(editOf(c.field)->text(), c.result);
    }
}

TEST_F(FormTest, ClipboardShortcutsWorkOnlyWhereTheRuleLetsTheirCharacterThrough)
{
    form.WEP->setChecked(true);
    QApplication::clipboard()->setText("4567");
    struct Case {
        QWidget* field;
        QString result;
    };
    const Case pasted[] = {
        { form.port, "12" },
        { form.Edit1, "12" },
        { form.ip, "12" },
        { form.Edit6, "12" },
        { form.WiFiName, "12" },
        // The paste is cut to the room that the field's length leaves.
        { form.Point1Latmm, "12456" },
        { form.Point2Lonm, "12" },
        { form.Point3Rad, "124567" },
        { form.Point1Tel, "124567" },
        { form.WiFiKey, "12456" },
    };
    for (const Case& c : pasted) {
        SCOPED_TRACE(c.field->objectName().toStdString() + " " + c.result.toStdString());
        QLineEdit* edit = editOf(c.field);
        edit->setText("12");
        edit->end(false);
        QTest::keyClick(c.field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), c.result);
    }

    // Cut and undo are refused with the password rule and allowed in the key field.
    form.Edit6->setText("abc");
    form.Edit6->selectAll();
    QTest::keyClick(form.Edit6, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form.Edit6->text(), "abc");
    form.WiFiKey->setText("");
    type(form.WiFiKey, "ab");
    QTest::keyClick(form.WiFiKey, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(form.WiFiKey->text(), "ab");
}

TEST_F(FormTest, EditingKeysAlwaysWork)
{
    for (QLineEdit* field : { form.Edit1, form.ip, form.Edit6, form.Point1Lonmm }) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setText("12");
        field->end(false);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), "1");
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete);
        EXPECT_EQ(field->text(), "");
        field->setText("13");
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, '2');
        EXPECT_EQ(field->text(), "123");
    }
}

TEST_F(FormTest, TextFromCodeIsNeitherCutNorFiltered)
{
    form.Edit1->setText("12345;ж");
    form.WiFiKey->setText("0123456789abc");
    form.Point1NS->setEditText("North");
    EXPECT_EQ(form.Edit1->text(), "12345;ж");
    EXPECT_EQ(form.WiFiKey->text(), "0123456789abc");
    EXPECT_EQ(form.Point1NS->currentText(), "North");
    // A full field still refuses further typing.
    type(form.Edit1, "6");
    EXPECT_EQ(form.Edit1->text(), "12345;ж");
}

} // namespace
