/*
 * Applies the records that the device returns to the form's controls. ApplyInputRecord and
 * ApplyControlPointRecord pass the raw record to the core parsers of the same names and set the
 * parsed values on the controls of input or point n. A record the parser rejects leaves every
 * control unchanged. PadMinuteFractions rewrites both minute-fraction fields of each point through
 * PadMinuteFraction, and DefaultInputModes checks the first mode button of inputs 1 and 2 when the
 * core routine asks for it. Text is converted from CP1251 on the way in and back to CP1251 for
 * padding.
 */
#include "configurator/core/control_point_record.h"
#include "configurator/core/input_record.h"
#include "configurator/ui/control_factory.h"
#include "configurator/ui/gps_conf_form.h"

#include "platform/cp1251.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// The records of the inputs and control points as the read-all applies them. Each control is set
// through its setter in the record's order, so the reactions it runs decide what the window shows.
namespace tarnel {

namespace {
    QString text(const std::string& bytes)
    {
        return platform::fromCp1251(bytes);
    }
}

void TGpsConfForm::ApplyInputRecord(int n, std::string_view record)
{
    const auto values = tarnel::ApplyInputRecord(n, record);
    if (!values)
        return;
    // These two-entry arrays are indexed by n - 1 only when the parsed values carry the matching
    // optional field.
    QLineEdit* const ain[] = { Ain1, Ain2 };
    QLineEdit* const usr[] = { Usr1, Usr2 };
    QCheckBox* const analogWrite[] = { AnalogWrite1, AnalogWrite2 };
    const InputRow row = inputRow(n);

    if (values->ain)
        ain[n - 1]->setText(text(*values->ain));
    if (values->usr)
        usr[n - 1]->setText(text(*values->usr));
    // GPRS and the input list are set on every record; the optional values are set only when
    // present.
    row.gprs->setChecked(values->gprs);
    row.inputBox->setCurrentIndex(values->inputBoxItem);
    if (values->analogWrite)
        analogWrite[n - 1]->setChecked(*values->analogWrite);
    if (values->analogMethodItem)
        AnalogMethod->setCurrentIndex(*values->analogMethodItem);
    // Checking modeC afterwards, when checkTempBox is set, runs last, so its reactions see the
    // mode button just checked.
    if (values->modeButton == InputRecordApplication::ModeButton::RadioButton)
        row.modeA->setChecked(true);
    else
        row.modeB->setChecked(true);
    if (values->checkTempBox)
        row.modeC->setChecked(true);
}

void TGpsConfForm::ApplyControlPointRecord(int n, std::string_view record)
{
    const auto values = tarnel::ApplyControlPointRecord(record);
    if (!values)
        return;
    const ControlPoint point = controlPoint(n);
    // In the order of the point's flag boxes: InOut, OutOut, InOut2, OutOut2, InGPRS, OutGPRS,
    // InSMS, OutSMS.
    const bool checks[] = { values->inOut, values->outOut, values->inOut2, values->outOut2,
        values->inGprs, values->outGprs, values->inSms, values->outSms };
    // The checks array has eight entries, in the same order as the point's flag boxes.
    for (std::size_t i = 0; i < point.flags.size(); ++i)
        point.flags[i]->setChecked(checks[i]);
    // The side lists are set by their text, not by index.
    controls::setDropDownText(point.ew, text(values->ew));
    controls::setDropDownText(point.ns, text(values->ns));
    point.rad->setText(text(values->rad));
    point.tel->setText(text(values->tel));
    point.latd->setText(text(values->latd));
    point.lond->setText(text(values->lond));
    point.latm->setText(text(values->latm));
    point.lonm->setText(text(values->lonm));
    point.latmm->setText(text(values->latmm));
    point.lonmm->setText(text(values->lonmm));
}

void TGpsConfForm::PadMinuteFractions()
{
    for (int n = 1; n <= ControlPointCount; ++n) {
        const ControlPoint point = controlPoint(n);
        // Each fraction is converted to CP1251, padded and converted back. Empty fields go through
        // the same path.
        for (QLineEdit* fraction : { point.latmm, point.lonmm })
            fraction->setText(text(PadMinuteFraction(platform::toCp1251(fraction->text()))));
    }
}

void TGpsConfForm::DefaultInputModes()
{
    // Passes the check and temperature states of inputs 1 and 2. A false result leaves that
    // input's button as it was.
    const auto modeA = tarnel::DefaultInputModes({ CheckBox1->isChecked(), TempBox1->isChecked() },
        { CheckBox2->isChecked(), TempBox2->isChecked() });
    if (modeA[0])
        RadioButton1->setChecked(true);
    if (modeA[1])
        RadioButton2->setChecked(true);
}

} // namespace tarnel
