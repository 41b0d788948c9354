/*
 * Tests how the form's controls depend on each other. Covered are the input-mode buttons and their
 * GPRS sending box, the averaging field of an analog input, the WEP key length and its typing
 * limit, the controls a radio choice enables, the recording-method captions, and the link label.
 * Changes come either from code, which fires the same handlers the widgets fire, or from QTest
 * mouse and key events. Several cases rest on the order of changes, or on a handler not running
 * when a checked state does not actually change.
 */
#include "configurator/ui/clickable_label.h"
#include "configurator/ui/typing_filter.h"
#include "tests/configurator/ui/form_fixture.h"

#include <QTest>
#include <functional>

namespace {

using tarnel_testing::FormTest;

// Checked states of input 1's GPRS box and its three mode buttons, compared as one value. The
// defaulted == compares the four fields in order.
struct InputState {
    bool gprs, modeA, modeB, modeC;
    bool operator==(const InputState&) const = default;
};

// Reads the boxes in the field order of InputState: GPRS1, then RadioButton1 (mode A), CheckBox1
// (mode B) and TempBox1 (mode C).
InputState input1(const tarnel::TGpsConfForm& form)
{
    return { form.GPRS1->isChecked(), form.RadioButton1->isChecked(), form.CheckBox1->isChecked(),
        form.TempBox1->isChecked() };
}

// Changes made from code run the handlers that the class library would run, so the order of the
// changes decides the outcome.
TEST_F(FormTest, InputModesAndSendingFollowEachOther)
{
    using Form = tarnel::TGpsConfForm;
    // One scenario: the changes made after a reset, and the four states expected afterwards.
    struct Case {
        const char* name;
        std::function<void(Form&)> steps;
        InputState expected;
    };
    const Case cases[] = {
        { "GPRS then mode B",
            [](Form& f) {
                f.GPRS1->setChecked(true);
                // Checking mode B clears GPRS, giving {false, false, true, false}. Done the other
                // way round, checking GPRS brings mode A back.
                f.CheckBox1->setChecked(true);
            },
            { false, false, true, false } },
        { "mode B then GPRS",
            [](Form& f) {
                f.CheckBox1->setChecked(true);
                f.GPRS1->setChecked(true);
            },
            { true, true, false, false } },
        { "mode C ends sending",
            [](Form& f) {
                f.GPRS1->setChecked(true);
                // Mode C also clears GPRS.
                f.TempBox1->setChecked(true);
            },
            { false, false, false, true } },
        { "mode A leaves sending",
            [](Form& f) {
                f.GPRS1->setChecked(true);
                f.CheckBox1->setChecked(true);
                f.GPRS1->setChecked(true);
                // Mode A is already back after GPRS was checked again, so this leaves GPRS
                // checked.
                f.RadioButton1->setChecked(true);
            },
            { true, true, false, false } },
        { "unchecking GPRS changes no mode",
            [](Form& f) {
                f.GPRS1->setChecked(true);
                // Unchecking GPRS leaves mode A, which checking GPRS had chosen.
                f.GPRS1->setChecked(false);
            },
            { false, true, false, false } },
        // Checking an already checked button runs nothing, so GPRS stays.
        { "mode B again",
            [](Form& f) {
                f.CheckBox1->setChecked(true);
                // With its signals blocked, GPRS is checked without its handler, so mode B is not
                // swapped for mode A and both end up checked.
                f.GPRS1->blockSignals(true);
                f.GPRS1->setChecked(true);
                f.GPRS1->blockSignals(false);
                f.CheckBox1->setChecked(true);
            },
            { true, false, true, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the inputs before every case, so a case does not start from the previous one's
        // leftovers.
        form.DigitDefaultClick();
        c.steps(form);
        EXPECT_EQ(input1(form), c.expected);
    }
}

// Repeats the code-driven rules with real mouse clicks on input 2.
TEST_F(FormTest, UserClicksOnInputTwoFollowTheSameRules)
{
    form.PageControl3->setCurrentWidget(form.TabSheet13);
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
    QTest::mouseClick(form.GPRS2, Qt::LeftButton, {}, QPoint(8, 8));
    // As from code, checking GPRS after mode B brings mode A back.
    EXPECT_TRUE(form.RadioButton2->isChecked());
    QTest::mouseClick(form.TempBox2, Qt::LeftButton);
    EXPECT_FALSE(form.GPRS2->isChecked());
    QTest::mouseClick(form.GPRS2, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
    // Choosing mode A by click keeps GPRS checked.
    EXPECT_TRUE(form.GPRS2->isChecked());
}

TEST_F(FormTest, AnalogInputRecordedAsDigitalIsNotAveraged)
{
    form.AnalogWrite2->setChecked(true);
    // Checking AnalogWrite2 forces Usr2 to "1", and unchecking it does not restore an earlier
    // value.
    EXPECT_EQ(form.Usr2->text(), "1");
    form.AnalogWrite2->setChecked(false);
    EXPECT_EQ(form.Usr2->text(), "1");

    form.AnalogWrite1->setChecked(true);
    // The value is forced only when the box becomes checked, so a value written afterwards, here
    // 16, stays.
    form.Usr1->setText("16");
    EXPECT_EQ(form.Usr1->text(), "16");
    form.AnalogWrite1->setChecked(false);
    form.Usr1->setText("16");
    form.AnalogWrite1->setChecked(true);
    // Checking the box again replaces the 16 with 1.
    EXPECT_EQ(form.Usr1->text(), "1");
}

TEST_F(FormTest, KeySizeSetsTheTypingLimitOnly)
{
    form.WEP->setChecked(true);
    form.RadioButton7->setChecked(true);
    EXPECT_EQ(form.WiFiLabel->text(), "Ключ сети (13 символов)");
    // Sixteen characters are typed and only the first 13 are kept, the 128-bit limit.
    QTest::keyClicks(form.WiFiKey, "0123456789abcdef");
    EXPECT_EQ(form.WiFiKey->text(), "0123456789abc");

    form.bit64->setChecked(true);
    EXPECT_EQ(form.WiFiLabel->text(), "Ключ сети (5 символов)");
    EXPECT_EQ(tarnel::TypingFilter::of(form.WiFiKey)->maxLength(), 5);
    // Switching to 64 bits relabels the field and lowers the limit to 5, but the 13 characters
    // already there stay. The limit applies to typing only: "0123" plus "456" gives "01234".
    EXPECT_EQ(form.WiFiKey->text(), "0123456789abc");
    form.WiFiKey->setText("0123");
    QTest::keyClicks(form.WiFiKey, "456");
    EXPECT_EQ(form.WiFiKey->text(), "01234");
}

TEST_F(FormTest, DisablingFollowsTheChoiceAndKeepsValues)
{
    struct Case {
        QRadioButton* on;
        QRadioButton* off;
        std::vector<QWidget*> followers;
    };
    // Each case pairs the radio that enables the followers with the one that disables them.
    const Case cases[] = {
        { form.WEP, form.NoEncr, { form.WiFiKey, form.bit64, form.RadioButton7 } },
        { form.RadioButton6, form.AutoIP, { form.DevIP, form.Netmask, form.DefGW } },
    };
    // Written before the toggling, to show that disabling keeps the text.
    form.WiFiKey->setText("abcde");
    for (const Case& c : cases) {
        c.on->setChecked(true);
        for (QWidget* w : c.followers)
            EXPECT_TRUE(w->isEnabled());
        c.off->setChecked(true);
        for (QWidget* w : c.followers)
            EXPECT_FALSE(w->isEnabled());
    }
    EXPECT_EQ(form.WiFiKey->text(), "abcde");
    // DevIP still holds its start-up value.
    EXPECT_EQ(form.DevIP->text(), "192.168.0.2");

    // Checking the checked button again, or unchecking one from code, runs no handler.
    form.DevIP->setEnabled(true);
    // AutoIP is already checked, so DevIP, enabled by hand, stays enabled.
    form.AutoIP->setChecked(true);
    EXPECT_TRUE(form.DevIP->isEnabled());
    // Qt cannot uncheck an auto-exclusive radio button with setChecked(false). uncheckRadio leaves
    // both buttons of the pair unchecked without running the handler, so DevIP stays enabled.
    tarnel::TGpsConfForm::uncheckRadio(form.AutoIP);
    EXPECT_FALSE(form.AutoIP->isChecked());
    EXPECT_FALSE(form.RadioButton6->isChecked());
    EXPECT_TRUE(form.DevIP->isEnabled());
}

TEST_F(FormTest, RecordingCaptionsFollowTheUsersChoiceOnly)
{
    const QString byTime = "Период записи точек (сек):";
    const QString byDistance = "Интервал записи точек (м):";
    // Start-up without a settings file leaves the adaptive method.
    EXPECT_EQ(form.Label17->text(), byDistance);
    form.WriteMethod->setCurrentIndex(0);
    form.WriteMethodChange();
    EXPECT_EQ(form.Label17->text(), byTime);

    // From code: nothing, until the code calls the handler itself.
    form.WriteMethod->setCurrentIndex(1);
    EXPECT_EQ(form.Label17->text(), byTime);
    form.WriteMethodChange();
    EXPECT_EQ(form.Label17->text(), byDistance);
    EXPECT_TRUE(form.LabelNDIST->text().startsWith("Интервал записи - минимальное"));

    // By the user: choosing an item, and typing a text that is no item.
    QTest::keyClick(form.WriteMethod, Qt::Key_Up);
    EXPECT_EQ(form.WriteMethod->currentIndex(), 0);
    EXPECT_EQ(form.Label17->text(), byTime);
    EXPECT_TRUE(form.LabelNDIST->text().startsWith("Период записи - интервал"));
    QTest::keyClicks(form.WriteMethod, "x");
    // The combo box is editable, so typing appends to the text. No item matches it, which gives
    // index -1, and -1, like index 1, gets the distance caption.
    EXPECT_EQ(form.WriteMethod->currentIndex(), -1);
    EXPECT_EQ(form.WriteMethod->currentText(), "Запись по времениx");
    EXPECT_EQ(form.Label17->text(), byDistance);
}

TEST_F(FormTest, LinkOpensTheMakersSiteAndLightsUpUnderTheMouse)
{
    QTest::mouseClick(form.Link, Qt::LeftButton);
    // A click passes the label's shown text to the shell opener.
    EXPECT_EQ(shell.opened, QStringList { "www.norvex.example" });
    EXPECT_EQ(form.Link->text(), "www.norvex.example");

    // The colour before hovering, which leaving must restore.
    const QColor hotLight = form.Link->palette().color(QPalette::WindowText);
    // Local, window and screen positions all lie inside the label.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(form.Link, &enter);
    EXPECT_EQ(form.Link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(form.Link->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.Link, &leave);
    EXPECT_EQ(form.Link->palette().color(QPalette::WindowText), hotLight);
    EXPECT_FALSE(form.Link->font().underline());
}

} // namespace
