/*
 * Checks what the three default buttons of the settings window (reset, digital and analog) put
 * back and what they leave alone. The first tests move a hand-picked set of controls away from
 * their defaults and check chosen ones after a press. The later tests snapshot every value control
 * by name, overlay a button's table of defaults on the snapshot taken before the press, and
 * require the whole window to match afterwards. Values are moved away before each press so that a
 * control the button left alone can be told from one it set.
 */
#include "configurator/ui/settings_controls.h"
#include "tests/configurator/ui/form_fixture.h"

#include <map>
#include <set>

namespace {

using tarnel_testing::FormTest;

// Every control that a default button may touch, set away from its default.
void moveEverythingAway(tarnel::TGpsConfForm& f)
{
    // These values differ from every default the tests below expect, such as port 80 against 2225
    // and the sevens against 3600.
    f.Edit6->setText("secret12");
    f.ip->setText("10.1.1.1");
    f.port->setText("80");
    f.Edit2->setText("9");
    f.Edit1->setText("9");
    f.StaticBox->setChecked(true);
    f.WideWrite->setChecked(true);
    f.CheckBox1->setChecked(true);
    f.TempBox2->setChecked(true);
    f.CheckBox3->setChecked(true);
    f.GPRS4->setChecked(true);
    // Index 1 differs from the index 0 that the digital defaults put in each input box.
    f.InputBox2->setCurrentIndex(1);
    f.InputBox4->setCurrentIndex(1);
    f.AnalogTime->setText("7");
    f.CounterTime->setText("7");
    f.CounterTime34->setText("7");
    f.AnalogWrite1->setChecked(true);
    f.Ain1->setText("5");
    f.Ain2->setText("5");
    f.Usr2->setText("5");
    // Index 0 differs from the index 1 that the analog button sets, and the reset test expects
    // this 0 to survive a reset.
    f.AnalogMethod->setCurrentIndex(0);
    f.UnReadBox->setChecked(true);
    f.Point2Latd->setText("55");
    // setEditText changes the shown text of the editable combo, and the reset test reads
    // currentText back expecting N and E.
    f.Point2NS->setEditText("S");
    f.Point3EW->setEditText("W");
    f.Point1Rad->setText("1");
    f.Point3Tel->setText("+7");
    f.Point1InSMS->setChecked(true);
    f.Point2OutGPRS->setChecked(true);
    f.Point3InOut2->setChecked(true);
    // Left alone by every default button.
    f.WiFiName->setText("net");
    f.WiFiKey->setText("abcde");
    f.WEP->setChecked(true);
    f.RadioButton7->setChecked(true);
    f.Sert->setCurrentIndex(1);
    f.RadioButton6->setChecked(true);
    f.DevIP->setText("1.2.3.4");
    f.WriteMethod->setCurrentIndex(1);
}

// One value for each line edit that the first tests compare, where ain stands for both Ain1 and
// Ain2.
struct Texts {
    QString edit6, ip, port, edit2, edit1, analogTime, counterTime, counterTime34, ain, usr;
};

Texts textsOf(const tarnel::TGpsConfForm& f)
{
    // Both analog limits are expected to be equal, so only Ain1 is recorded, and a mismatch fails
    // here.
    EXPECT_EQ(f.Ain1->text(), f.Ain2->text());
    return { f.Edit6->text(), f.ip->text(), f.port->text(), f.Edit2->text(), f.Edit1->text(),
        f.AnalogTime->text(), f.CounterTime->text(), f.CounterTime34->text(), f.Ain1->text(),
        f.Usr2->text() };
}

void expectTexts(const tarnel::TGpsConfForm& f, const Texts& expected)
{
    const Texts actual = textsOf(f);
    // Comparing field by field makes a failure name the exact control rather than the whole
    // record.
    EXPECT_EQ(actual.edit6, expected.edit6);
    EXPECT_EQ(actual.ip, expected.ip);
    EXPECT_EQ(actual.port, expected.port);
    EXPECT_EQ(actual.edit2, expected.edit2);
    EXPECT_EQ(actual.edit1, expected.edit1);
    EXPECT_EQ(actual.analogTime, expected.analogTime);
    EXPECT_EQ(actual.counterTime, expected.counterTime);
    EXPECT_EQ(actual.counterTime34, expected.counterTime34);
    EXPECT_EQ(actual.ain, expected.ain);
    EXPECT_EQ(actual.usr, expected.usr);
}

// Mode A of each input is its RadioButtonN, and CheckBoxN and TempBoxN are its other two modes.
// The digital default state also needs GPRSN cleared and InputBoxN at index 0.
void expectAllInputsInModeAWithoutSending(const tarnel::TGpsConfForm& f)
{
    for (QRadioButton* a : { f.RadioButton1, f.RadioButton2, f.RadioButton3, f.RadioButton4 })
        EXPECT_TRUE(a->isChecked());
    for (QRadioButton* other : { f.CheckBox1, f.CheckBox2, f.CheckBox3, f.CheckBox4, f.TempBox1,
             f.TempBox2, f.TempBox3, f.TempBox4 })
        EXPECT_FALSE(other->isChecked());
    for (QCheckBox* gprs : { f.GPRS1, f.GPRS2, f.GPRS3, f.GPRS4 })
        EXPECT_FALSE(gprs->isChecked());
    for (QComboBox* box : { f.InputBox1, f.InputBox2, f.InputBox3, f.InputBox4 })
        EXPECT_EQ(box->currentIndex(), 0);
}

// These are the Wi-Fi and write settings that moveEverythingAway sets last, and each test ends by
// checking that its button kept them.
void expectUntouchedByDefaults(const tarnel::TGpsConfForm& f)
{
    EXPECT_EQ(f.WiFiName->text(), "net");
    EXPECT_EQ(f.WiFiKey->text(), "abcde");
    EXPECT_TRUE(f.WEP->isChecked());
    EXPECT_TRUE(f.RadioButton7->isChecked());
    EXPECT_EQ(f.Sert->currentIndex(), 1);
    EXPECT_TRUE(f.RadioButton6->isChecked());
    EXPECT_EQ(f.DevIP->text(), "1.2.3.4");
    EXPECT_EQ(f.WriteMethod->currentIndex(), 1);
}

TEST_F(FormTest, ResetPutsBackNearlyEverySetting)
{
    moveEverythingAway(form);
    form.ButtonReset->click();
    expectTexts(
        form, { "", "192.168.0.10", "2225", "120", "5", "3600", "3600", "3600", "1023", "16" });
    // Usr1 is not moved away by moveEverythingAway, so this only holds it at the reset value 16.
    EXPECT_EQ(form.Usr1->text(), "16");
    EXPECT_FALSE(form.StaticBox->isChecked());
    EXPECT_FALSE(form.WideWrite->isChecked());
    expectAllInputsInModeAWithoutSending(form);
    EXPECT_FALSE(form.AnalogWrite1->isChecked());
    EXPECT_FALSE(form.UnReadBox->isChecked());
    // Point1Latmm was not moved either, so its check only holds it at the empty default.
    for (QLineEdit* empty : { form.Point2Latd, form.Point3Tel, form.Point1Latmm })
        EXPECT_EQ(empty->text(), "");
    for (QComboBox* ns : { form.Point1NS, form.Point2NS, form.Point3NS })
        EXPECT_EQ(ns->currentText(), "N");
    for (QComboBox* ew : { form.Point1EW, form.Point2EW, form.Point3EW })
        EXPECT_EQ(ew->currentText(), "E");
    for (QLineEdit* rad : { form.Point1Rad, form.Point2Rad, form.Point3Rad })
        EXPECT_EQ(rad->text(), "50");
    for (QCheckBox* flag : { form.Point1InSMS, form.Point2OutGPRS, form.Point3InOut2 })
        EXPECT_FALSE(flag->isChecked());
    // The reset leaves the analog method alone.
    EXPECT_EQ(form.AnalogMethod->currentIndex(), 0);
    expectUntouchedByDefaults(form);
}

TEST_F(FormTest, DigitalDefaultResetsTheDigitalInputsOnly)
{
    moveEverythingAway(form);
    form.DigitDefault->click();
    // Only CounterTime and CounterTime34 change, to 3600 and 0, while AnalogTime at 7 and every
    // network field stay.
    expectTexts(form, { "secret12", "10.1.1.1", "80", "9", "9", "7", "3600", "0", "5", "5" });
    expectAllInputsInModeAWithoutSending(form);
    EXPECT_TRUE(form.AnalogWrite1->isChecked());
    EXPECT_EQ(form.AnalogMethod->currentIndex(), 0);
    // StaticBox and AnalogWrite1 belong to other groups, so the digital button must leave them
    // checked.
    EXPECT_TRUE(form.StaticBox->isChecked());
    expectUntouchedByDefaults(form);
}

TEST_F(FormTest, AnalogDefaultResetsTheAnalogInputsOnly)
{
    moveEverythingAway(form);
    // Usr1 reads 1 before the press, so reading 16 afterwards shows that the analog button wrote
    // it.
    EXPECT_EQ(form.Usr1->text(), "1");
    form.AnalogDefault->click();
    // The analog button sets AnalogTime, Ain and Usr but keeps both counter times at 7.
    expectTexts(form, { "secret12", "10.1.1.1", "80", "9", "9", "3600", "7", "7", "1023", "16" });
    EXPECT_FALSE(form.AnalogWrite1->isChecked());
    EXPECT_EQ(form.Usr1->text(), "16");
    // This index 1 contrasts with the 0 kept in the reset test, because the analog button sets the
    // method and the reset does not.
    EXPECT_EQ(form.AnalogMethod->currentIndex(), 1);
    // The digital input state survives: mode CheckBox3 and GPRS4 stay checked.
    EXPECT_TRUE(form.CheckBox3->isChecked());
    EXPECT_TRUE(form.GPRS4->isChecked());
    expectUntouchedByDefaults(form);
}

} // namespace

// Every control of the window, by name, with what it shows: after a default button each one holds
// either its value from the button's table or what it held before.
namespace {

using Snapshot = std::map<std::string, QString>;

// The names come from SettingsControlsOf, and the four mode-A buttons are added so that a snapshot
// also records each input's mode.
std::vector<std::pair<std::string, QWidget*>> everyControl(tarnel::TGpsConfForm& f)
{
    std::vector<std::pair<std::string, QWidget*>> controls;
    for (const auto& [name, control] : tarnel::SettingsControlsOf(f))
        controls.emplace_back(name, control);
    // Not kept in the settings file: they follow the other two buttons of their input.
    controls.emplace_back("RadioButton1", f.RadioButton1);
    controls.emplace_back("RadioButton2", f.RadioButton2);
    controls.emplace_back("RadioButton3", f.RadioButton3);
    controls.emplace_back("RadioButton4", f.RadioButton4);
    return controls;
}

// Renders a control as one string: a combo as its index and text, such as "0 N", a line edit as
// its text, and anything else as a button reading checked or unchecked.
QString valueOf(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return QString("%1 %2").arg(box->currentIndex()).arg(box->currentText());
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    return qobject_cast<const QAbstractButton*>(control)->isChecked() ? "checked" : "unchecked";
}

// Keyed by control name, so two snapshots compare name by name.
Snapshot snapshotOf(tarnel::TGpsConfForm& f)
{
    Snapshot values;
    for (const auto& [name, control] : everyControl(f))
        values[name] = valueOf(control);
    return values;
}

// Every text, item and check box away from what any default button puts there. With `sending`
// the inputs send by Wi-Fi in mode A, otherwise they are in modes B and C.
void moveEveryControlAway(tarnel::TGpsConfForm& f, bool sending)
{
    // Flips each combo between index 0 and 1 and fills each line edit with "away", which no table
    // holds. Radio buttons are not QCheckBox, so this loop skips them.
    for (const auto& [name, control] : everyControl(f)) {
        if (auto* box = qobject_cast<QComboBox*>(control))
            box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText("away");
        else if (auto* check = qobject_cast<QCheckBox*>(control))
            check->setChecked(true);
    }
    // Radio buttons are not covered by the loop above, so these three are checked explicitly to
    // move them away.
    for (QRadioButton* other : { f.RadioButton6, f.WEP, f.RadioButton7 })
        other->setChecked(true);
    if (!sending) {
        // Inputs 1 and 3 go to CheckBox and inputs 2 and 4 to TempBox, so both other modes are
        // covered and every input leaves mode A.
        for (QRadioButton* mode : { f.CheckBox1, f.TempBox2, f.CheckBox3, f.TempBox4 })
            mode->setChecked(true);
    }
}

// Each point gets 18 entries (seven empty edits, NS and EW at index 0, radius 50 and eight
// unchecked flags), making 54 over Point1 to Point3.
Snapshot pointDefaults()
{
    Snapshot values;
    for (int n = 1; n <= 3; ++n) {
        const std::string point = "Point" + std::to_string(n);
        for (const char* empty : { "Latd", "Latm", "Latmm", "Lond", "Lonm", "Lonmm", "Tel" })
            values[point + empty] = "";
        values[point + "NS"] = "0 N";
        values[point + "EW"] = "0 E";
        values[point + "Rad"] = "50";
        for (const char* flag :
            { "InOut", "OutOut", "InOut2", "OutOut2", "InGPRS", "OutGPRS", "InSMS", "OutSMS" })
            values[point + flag] = "unchecked";
    }
    return values;
}

// Four inputs with five entries each, mode A checked and the rest cleared, plus the two counter
// times, make 22 entries.
Snapshot digitalDefaults()
{
    Snapshot values;
    for (int n = 1; n <= 4; ++n) {
        const std::string input = std::to_string(n);
        // Index 0 followed by its item text, in the form valueOf renders a combo.
        values["InputBox" + input] = "0 Замкнут (0)";
        values["GPRS" + input] = "unchecked";
        values["RadioButton" + input] = "checked";
        values["CheckBox" + input] = "unchecked";
        values["TempBox" + input] = "unchecked";
    }
    values["CounterTime"] = "3600";
    values["CounterTime34"] = "0";
    return values;
}

Snapshot analogInputDefaults()
{
    // These six analog-input entries are shared by the reset table and the analog table.
    return { { "AnalogWrite1", "unchecked" }, { "AnalogWrite2", "unchecked" }, { "Ain1", "1023" },
        { "Ain2", "1023" }, { "Usr1", "16" }, { "Usr2", "16" } };
}

// std::map::merge moves only keys the target lacks, so overriding a value needs insert_or_assign.
// This is how the digital CounterTime34 of 0 becomes the reset's 3600.
Snapshot resetValues()
{
    Snapshot values = pointDefaults();
    values.merge(digitalDefaults());
    values.merge(analogInputDefaults());
    values.insert_or_assign("CounterTime34", "3600");
    const Snapshot rest = { { "Edit6", "" }, { "ip", "192.168.0.10" }, { "port", "2225" },
        { "Edit2", "120" }, { "Edit1", "5" }, { "StaticBox", "unchecked" },
        { "WideWrite", "unchecked" }, { "AnalogTime", "3600" }, { "UnReadBox", "unchecked" } };
    for (const auto& [name, value] : rest)
        values.insert_or_assign(name, value);
    return values;
}

Snapshot analogDefaultValues()
{
    Snapshot values = analogInputDefaults();
    // Index 1 followed by its item text, set only by the analog button.
    values["AnalogMethod"] = "1 Не реже, чем период опроса";
    values["AnalogTime"] = "3600";
    return values;
}

// Guards the snapshot, because a value control missing from everyControl would go unchecked in the
// next test.
TEST_F(FormTest, SnapshotCoversEveryValueControlOfTheWindow)
{
    std::set<const QWidget*> named;
    for (const auto& [name, control] : everyControl(form))
        named.insert(control);
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        // The file dialogs are windows of their own.
        if (widget->window() != &form)
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        // A line edit inside a combo is skipped because the combo itself is named, and checkable
        // push buttons are left out.
        const bool holdsValue = qobject_cast<QComboBox*>(widget)
            || (qobject_cast<QLineEdit*>(widget)
                && !qobject_cast<QComboBox*>(widget->parentWidget()))
            || (button && button->isCheckable() && !qobject_cast<QPushButton*>(widget));
        if (holdsValue) {
            EXPECT_TRUE(named.contains(widget)) << widget->metaObject()->className();
        }
    }
}

TEST_F(FormTest, EveryControlAfterEachDefaultButton)
{
    struct Case {
        const char* button;
        QPushButton* press;
        Snapshot values;
    };
    const Case cases[] = {
        { "reset", form.ButtonReset, resetValues() },
        { "digital", form.DigitDefault, digitalDefaults() },
        { "analog", form.AnalogDefault, analogDefaultValues() },
    };
    // Each button runs from both starting states, so the mode buttons are checked both when
    // leaving mode A and when leaving modes B and C.
    for (const Case& c : cases) {
        for (const bool sending : { false, true }) {
            SCOPED_TRACE(std::string(c.button) + (sending ? " from sending" : " from modes B, C"));
            moveEveryControlAway(form, sending);
            Snapshot expected = snapshotOf(form);
            // Starts from the pre-press snapshot and overlays the table, so controls the button
            // must not touch are expected unchanged.
            for (const auto& [name, value] : c.values) {
                // An unknown name in the table stops the test instead of adding a key that no
                // control fills.
                ASSERT_TRUE(expected.contains(name)) << name;
                expected[name] = value;
            }
            c.press->click();
            const Snapshot actual = snapshotOf(form);
            // Both snapshots come from everyControl, so at() finds every name.
            for (const auto& [name, value] : expected)
                EXPECT_EQ(actual.at(name), value) << name;
        }
    }
}

} // namespace
