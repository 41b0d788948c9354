#include "configurator/core/server_defaults.h"
#include "configurator/ui/control_factory.h"
#include "configurator/ui/gps_conf_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// The three buttons that put fixed values back into the window, each in its own fixed order;
// setting a control runs its handler as a click would. None touches the device or a file.
namespace tarnel {

namespace {
    constexpr const char* CounterPeriod = "3600";
    constexpr const char* AnalogPeriod = "3600";
    constexpr const char* AnalogThreshold = "1023";
    constexpr const char* AveragingPeriod = "16";
}

void TGpsConfForm::ButtonResetClick()
{
    Edit6->setText("");
    ip->setText(DefaultServerAddress);
    port->setText("2225");
    Edit2->setText("120");
    Edit1->setText("5");
    for (QRadioButton* button : { CheckBox1, CheckBox2, TempBox1, TempBox2 })
        uncheckRadio(button);
    StaticBox->setChecked(false);
    WideWrite->setChecked(false);
    for (int n = 1; n <= 4; ++n)
        inputRow(n).modeA->setChecked(true);
    for (int n = 1; n <= 4; ++n)
        inputRow(n).gprs->setChecked(false);
    for (int n = 1; n <= 4; ++n)
        inputRow(n).inputBox->setCurrentIndex(0);
    AnalogTime->setText(AnalogPeriod);
    CounterTime->setText(CounterPeriod);
    // Not the digital default's "0".
    CounterTime34->setText(CounterPeriod);
    resetAnalogInputs();
    UnReadBox->setChecked(false);
    for (int n = 1; n <= 3; ++n) {
        const ControlPoint point = controlPoint(n);
        point.latd->setText("");
        point.latm->setText("");
        point.latmm->setText("");
        controls::setDropDownText(point.ns, "N");
        point.lond->setText("");
        point.lonm->setText("");
        point.lonmm->setText("");
        controls::setDropDownText(point.ew, "E");
        point.rad->setText("50");
        point.tel->setText("");
        for (QCheckBox* flag : point.flags)
            flag->setChecked(false);
    }
}

void TGpsConfForm::DigitDefaultClick()
{
    for (int n = 1; n <= 4; ++n) {
        const InputRow row = inputRow(n);
        row.inputBox->setCurrentIndex(0);
        row.gprs->setChecked(false);
        row.modeA->setChecked(true);
    }
    CounterTime->setText(CounterPeriod);
    CounterTime34->setText("0");
}

// The analog inputs group, in the order that both the reset and the analog default use.
void TGpsConfForm::resetAnalogInputs()
{
    AnalogWrite1->setChecked(false);
    AnalogWrite2->setChecked(false);
    Ain1->setText(AnalogThreshold);
    Ain2->setText(AnalogThreshold);
    Usr1->setText(AveragingPeriod);
    Usr2->setText(AveragingPeriod);
}

void TGpsConfForm::AnalogDefaultClick()
{
    resetAnalogInputs();
    AnalogMethod->setCurrentIndex(1);
    AnalogTime->setText(AnalogPeriod);
}

} // namespace tarnel
