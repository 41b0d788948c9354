#include "configurator/ui/typing_filter.h"
#include "platform/cp1251.h"
#include "tests/configurator/ui/form_fixture.h"

#include <QInputMethodEvent>
#include <QTest>

#include <map>
#include <optional>

namespace {

using tarnel::KeyRule;
using tarnel_testing::FormTest;

QLineEdit* editOf(QWidget* field)
{
    if (auto* box = qobject_cast<QComboBox*>(field))
        return box->lineEdit();
    return static_cast<QLineEdit*>(field);
}

// Types the characters one key at a time, as a keyboard layout delivers them: control characters
// by Ctrl and a letter, DEL by the Delete key, letters other than Latin as the text of an unknown
// key.
void type(QWidget* field, const QString& characters)
{
    constexpr char16_t Del = 0x7F;
    for (const QChar c : characters) {
        if (c.unicode() < 0x20)
            QTest::keyClick(field, Qt::Key(Qt::Key_A + c.unicode() - 1), Qt::ControlModifier);
        else if (c.unicode() == Del)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_Delete, QString(c), Qt::NoModifier);
        else if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Hands the text over as an input method commits it, in place of replaceLength characters from
// replaceFrom on, counted from the cursor.
void commit(QWidget* field, const QString& text, int replaceFrom = 0, int replaceLength = 0)
{
    QInputMethodEvent event;
    event.setCommitString(text, replaceFrom, replaceLength);
    QApplication::sendEvent(field, &event);
}

constexpr int NoLimit = 0;

// Each field of the window once, with its key rule (none for the drop-downs' text parts) and its
// typing limit. Typing, input-method text and the clipboard shortcuts must all follow this table.
struct FieldRule {
    const char* name;
    QWidget* field;
    std::optional<KeyRule> rule;
    int limit;
};

std::vector<FieldRule> fieldRules(const tarnel::TGpsConfForm& f)
{
    const auto Edit = KeyRule::EditKeyPress;
    const auto Point = KeyRule::ControlPointKeyPress;
    const auto Tel = KeyRule::Point1TelKeyPress;
    const auto Ip = KeyRule::ipKeyPress;
    const auto Pass = KeyRule::PassEdit;
    return {
        { "port", f.port, Edit, NoLimit },
        { "Edit1", f.Edit1, Edit, 3 },
        { "Edit2", f.Edit2, Edit, 5 },
        { "CounterTime", f.CounterTime, Edit, NoLimit },
        { "CounterTime34", f.CounterTime34, Edit, NoLimit },
        { "AnalogTime", f.AnalogTime, Edit, NoLimit },
        { "Ain1", f.Ain1, Edit, 4 },
        { "Ain2", f.Ain2, Edit, 4 },
        { "Usr1", f.Usr1, Edit, 2 },
        { "Usr2", f.Usr2, Edit, 2 },
        { "ip", f.ip, Ip, NoLimit },
        { "DevIP", f.DevIP, Ip, NoLimit },
        { "Netmask", f.Netmask, Ip, NoLimit },
        { "DefGW", f.DefGW, Ip, NoLimit },
        { "Edit6", f.Edit6, Pass, 8 },
        { "WiFiName", f.WiFiName, Pass, 35 },
        // At 64 bits, as the window starts.
        { "WiFiKey", f.WiFiKey, KeyRule::WiFiKeyKeyPress, 5 },
        { "Point1Latd", f.Point1Latd, Point, 2 },
        { "Point1Latm", f.Point1Latm, Point, 2 },
        { "Point1Latmm", f.Point1Latmm, Point, 5 },
        { "Point1Lond", f.Point1Lond, Point, 3 },
        { "Point1Lonm", f.Point1Lonm, Point, 2 },
        { "Point1Lonmm", f.Point1Lonmm, Point, 5 },
        { "Point1Rad", f.Point1Rad, Point, NoLimit },
        { "Point2Latd", f.Point2Latd, Point, 2 },
        { "Point2Latm", f.Point2Latm, Point, 2 },
        { "Point2Latmm", f.Point2Latmm, Point, 5 },
        { "Point2Lond", f.Point2Lond, Point, 3 },
        { "Point2Lonm", f.Point2Lonm, Point, 2 },
        { "Point2Lonmm", f.Point2Lonmm, Point, 5 },
        { "Point2Rad", f.Point2Rad, Point, NoLimit },
        { "Point3Latd", f.Point3Latd, Point, 2 },
        { "Point3Latm", f.Point3Latm, Point, 2 },
        { "Point3Latmm", f.Point3Latmm, Point, 5 },
        { "Point3Lond", f.Point3Lond, Point, 3 },
        { "Point3Lonm", f.Point3Lonm, Point, 2 },
        { "Point3Lonmm", f.Point3Lonmm, Point, 5 },
        { "Point3Rad", f.Point3Rad, Point, NoLimit },
        { "Point1Tel", f.Point1Tel, Tel, NoLimit },
        { "Point2Tel", f.Point2Tel, Tel, NoLimit },
        { "Point3Tel", f.Point3Tel, Tel, NoLimit },
        { "Point1NS", f.Point1NS, std::nullopt, 1 },
        { "Point2NS", f.Point2NS, std::nullopt, 1 },
        { "Point3NS", f.Point3NS, std::nullopt, 1 },
        { "Point1EW", f.Point1EW, std::nullopt, 1 },
        { "Point2EW", f.Point2EW, std::nullopt, 1 },
        { "Point3EW", f.Point3EW, std::nullopt, 1 },
    };
}

bool passes(const FieldRule& row, char character)
{
    return !row.rule || tarnel::keyRuleAccepts(*row.rule, character);
}

class FieldRuleTest : public FormTest {
protected:
    FieldRuleTest()
    {
        // The key and address fields take no keys while disabled.
        form.WEP->setChecked(true);
        form.RadioButton6->setChecked(true);
    }
};

// A character of every kind that one rule takes and another refuses.
const QString Probes = " 5a.+-;:~жЁ";

TEST_F(FieldRuleTest, EveryFieldTakesTypedAndInputMethodCharactersByItsRule)
{
    for (const FieldRule& row : fieldRules(form)) {
        QLineEdit* edit = editOf(row.field);
        for (const QChar probe : Probes) {
            SCOPED_TRACE(std::string(row.name) + " " + QString(probe).toStdString());
            const bool taken = passes(row, platform::toCp1251(QString(probe)).front());
            const QString expected = taken ? QString(probe) : QString();
            edit->setText("");
            type(row.field, probe);
            EXPECT_EQ(edit->text(), expected) << "typed";
            edit->setText("");
            commit(row.field, probe);
            EXPECT_EQ(edit->text(), expected) << "input method";
        }
    }
}

TEST_F(FieldRuleTest, InputMethodTextIsFilteredCharacterByCharacter)
{
    struct Case {
        QWidget* field;
        QString committed;
        QString result;
    };
    const Case cases[] = {
        { form.Edit6, "пароль; ", ";" },
        { form.port, "abc-.", "" },
        { form.port, "2a2-2.5", "2225" },
        { form.ip, "10,0 .0:1", "100.01" },
        { form.WiFiKey, "ab;cd", "abcd" },
        // Control characters are no editing keys in committed text.
        { form.WiFiKey, QString("a") + QChar(0x08) + "b" + QChar(0x16) + "c", "abc" },
        { form.Point1Tel, "+7 912", "+7912" },
        // The limit counts the characters that pass.
        { form.Edit1, "1x2y3z4", "123" },
        { form.Point2NS, "SN", "S" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.committed.toStdString());
        editOf(c.field)->setText("");
        commit(c.field, c.committed);
        EXPECT_EQ(editOf(c.field)->text(), c.result);
    }
}

// Typed or committed by an input method, a character of each kind leaves the same field: one
// outside Windows-1251 goes in as the "?" it becomes there, control characters and DEL never go in,
// and the field's rule decides the rest.
TEST_F(FieldRuleTest, TypedAndCommittedCharactersOfEachKindLeaveTheSameField)
{
    const struct {
        const char* name;
        QString character;
    } kinds[] = {
        { "Latin", "a" },
        { "Cyrillic", "ж" },
        { "outside Windows-1251", "é" },
        { "control character", QString(QChar(0x02)) },
        { "DEL", QString(QChar(0x7F)) },
        { "control character of the upper half", QString(QChar(0x98)) },
    };
    // What each rule keeps of each kind, in that order.
    const QStringList none = { "", "", "", "", "", "" };
    const QStringList printable = { "a", "ж", "?", "", "", "" };
    const std::map<std::optional<KeyRule>, QStringList> kept = {
        { KeyRule::EditKeyPress, none },
        { KeyRule::ControlPointKeyPress, none },
        { KeyRule::Point1TelKeyPress, none },
        { KeyRule::ipKeyPress, none },
        { KeyRule::PassEdit, { "a", "", "?", "", "", "" } },
        { KeyRule::WiFiKeyKeyPress, printable },
        { std::nullopt, printable },
    };
    for (const FieldRule& row : fieldRules(form)) {
        QLineEdit* edit = editOf(row.field);
        for (std::size_t kind = 0; kind < std::size(kinds); ++kind) {
            SCOPED_TRACE(std::string(row.name) + " " + kinds[kind].name);
            const QString expected = kept.at(row.rule).at(static_cast<qsizetype>(kind));
            edit->setText("");
            type(row.field, kinds[kind].character);
            EXPECT_EQ(edit->text(), expected) << "typed";
            edit->setText("");
            commit(row.field, kinds[kind].character);
            EXPECT_EQ(edit->text(), expected) << "input method";
        }
    }
}

// A committed text takes the place of the selection and then of the range it names around the
// cursor, and is judged on the field as it would be after that: taken, it replaces as it asks;
// refused by the rule or the limit, it leaves the field as it was.
TEST_F(FieldRuleTest, InputMethodCommitsReplaceWhenTakenAndChangeNothingWhenRefused)
{
    constexpr int NoSelection = -1;
    struct Case {
        QWidget* field;
        QString text;
        int selectionStart;
        int selectionLength;
        QString committed;
        int replaceFrom;
        int replaceLength;
        QString result;
    };
    // The cursor stands at the end of the text; Edit1 takes three digits, Edit2 five.
    const Case cases[] = {
        { form.Edit1, "123", NoSelection, 0, "4", -1, 1, "124" },
        { form.Edit1, "123", NoSelection, 0, "45", -1, 1, "124" },
        { form.Edit1, "123", NoSelection, 0, "45", -2, 2, "145" },
        { form.Edit1, "123", NoSelection, 0, "x", -1, 1, "123" },
        { form.Edit1, "123", NoSelection, 0, "4", 0, 0, "123" },
        // A range reaching past the end of the text removes nothing.
        { form.Edit1, "123", NoSelection, 0, "4", 0, 1, "123" },
        { form.Edit1, "123", 1, 1, "4", 0, 0, "143" },
        { form.Edit1, "123", 0, 3, "x", 0, 0, "123" },
        { form.Edit1, "123", 1, 1, "4", -1, 1, "43" },
        { form.Edit2, "123", NoSelection, 0, "45", -1, 1, "1245" },
        { form.Point1Tel, "+7912", NoSelection, 0, "x5", -1, 1, "+7915" },
        { form.Point2NS, "N", NoSelection, 0, "S", -1, 1, "S" },
        { form.Point3EW, "E", 0, 1, "é", 0, 0, "?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("\"%1\", selection %2+%3, \"%4\" replacing %5+%6")
                         .arg(c.text)
                         .arg(c.selectionStart)
                         .arg(c.selectionLength)
                         .arg(c.committed)
                         .arg(c.replaceFrom)
                         .arg(c.replaceLength)
                         .toStdString());
        QLineEdit* edit = editOf(c.field);
        edit->setText(c.text);
        if (c.selectionStart != NoSelection)
            edit->setSelection(c.selectionStart, c.selectionLength);
        commit(c.field, c.committed, c.replaceFrom, c.replaceLength);
        EXPECT_EQ(edit->text(), c.result);
    }
}

TEST_F(FieldRuleTest, EveryFieldStopsAtItsLimitByKeysAndByInputMethod)
{
    constexpr int Unlimited = 40;
    for (const FieldRule& row : fieldRules(form)) {
        SCOPED_TRACE(row.name);
        QLineEdit* edit = editOf(row.field);
        const int length = row.limit == NoLimit ? Unlimited : row.limit + 1;
        const QString expected(row.limit == NoLimit ? Unlimited : row.limit, '1');
        edit->setText("");
        type(row.field, QString(length, '1'));
        EXPECT_EQ(edit->text(), expected) << "typed";
        edit->setText("");
        commit(row.field, QString(length, '1'));
        EXPECT_EQ(edit->text(), expected) << "input method";
        if (row.limit != NoLimit) {
            // A longer text from code stays, and nothing more goes in.
            const QString fromCode(row.limit + 2, '2');
            edit->setText(fromCode);
            commit(row.field, "1");
            type(row.field, "1");
            EXPECT_EQ(edit->text(), fromCode);
        }
    }
}

// Ctrl+C, Ctrl+V and Ctrl+Z act only where the field's rule lets their control character through.
TEST_F(FieldRuleTest, ClipboardAndUndoShortcutsFollowEachFieldsRule)
{
    constexpr char CtrlC = 0x03, CtrlV = 0x16, CtrlZ = 0x1A;
    QClipboard* clipboard = QApplication::clipboard();
    for (const FieldRule& row : fieldRules(form)) {
        SCOPED_TRACE(row.name);
        QLineEdit* edit = editOf(row.field);
        const bool password = edit->echoMode() != QLineEdit::Normal;

        clipboard->setText("7");
        edit->setText("");
        QTest::keyClick(row.field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), passes(row, CtrlV) ? "7" : "") << "Ctrl+V";

        clipboard->setText("before");
        edit->setText("8");
        edit->selectAll();
        QTest::keyClick(row.field, Qt::Key_C, Qt::ControlModifier);
        // A password field never gives its text away.
        EXPECT_EQ(clipboard->text(), passes(row, CtrlC) && !password ? "8" : "before") << "Ctrl+C";

        edit->setText("");
        type(row.field, "9");
        ASSERT_EQ(edit->text(), "9");
        QTest::keyClick(row.field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), passes(row, CtrlZ) ? "" : "9") << "Ctrl+Z";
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
