#include "tests/configurator/ui/form_fixture.h"

namespace {

using tarnel_testing::FormTest;

// Every control that a default button may touch, set away from its default.
void moveEverythingAway(tarnel::TGpsConfForm& f)
{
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
    f.InputBox2->setCurrentIndex(1);
    f.InputBox4->setCurrentIndex(1);
    f.AnalogTime->setText("7");
    f.CounterTime->setText("7");
    f.CounterTime34->setText("7");
    f.AnalogWrite1->setChecked(true);
    f.Ain1->setText("5");
    f.Ain2->setText("5");
    f.Usr2->setText("5");
    f.AnalogMethod->setCurrentIndex(0);
    f.UnReadBox->setChecked(true);
    f.Point2Latd->setText("55");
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

struct Texts {
    QString edit6, ip, port, edit2, edit1, analogTime, counterTime, counterTime34, ain, usr;
};

Texts textsOf(const tarnel::TGpsConfForm& f)
{
    EXPECT_EQ(f.Ain1->text(), f.Ain2->text());
    return { f.Edit6->text(), f.ip->text(), f.port->text(), f.Edit2->text(), f.Edit1->text(),
        f.AnalogTime->text(), f.CounterTime->text(), f.CounterTime34->text(), f.Ain1->text(),
        f.Usr2->text() };
}

void expectTexts(const tarnel::TGpsConfForm& f, const Texts& expected)
{
    const Texts actual = textsOf(f);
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
    EXPECT_EQ(form.Usr1->text(), "16");
    EXPECT_FALSE(form.StaticBox->isChecked());
    EXPECT_FALSE(form.WideWrite->isChecked());
    expectAllInputsInModeAWithoutSending(form);
    EXPECT_FALSE(form.AnalogWrite1->isChecked());
    EXPECT_FALSE(form.UnReadBox->isChecked());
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
    expectTexts(form, { "secret12", "10.1.1.1", "80", "9", "9", "7", "3600", "0", "5", "5" });
    expectAllInputsInModeAWithoutSending(form);
    EXPECT_TRUE(form.AnalogWrite1->isChecked());
    EXPECT_EQ(form.AnalogMethod->currentIndex(), 0);
    EXPECT_TRUE(form.StaticBox->isChecked());
    expectUntouchedByDefaults(form);
}

TEST_F(FormTest, AnalogDefaultResetsTheAnalogInputsOnly)
{
    moveEverythingAway(form);
    EXPECT_EQ(form.Usr1->text(), "1");
    form.AnalogDefault->click();
    expectTexts(form, { "secret12", "10.1.1.1", "80", "9", "9", "3600", "7", "7", "1023", "16" });
    EXPECT_FALSE(form.AnalogWrite1->isChecked());
    EXPECT_EQ(form.Usr1->text(), "16");
    EXPECT_EQ(form.AnalogMethod->currentIndex(), 1);
    EXPECT_TRUE(form.CheckBox3->isChecked());
    EXPECT_TRUE(form.GPRS4->isChecked());
    expectUntouchedByDefaults(form);
}

} // namespace
