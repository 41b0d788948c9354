#include "configurator/core/database_path.h"
#include "configurator/core/settings_keys.h"
#include "configurator/core/settings_values.h"
#include "configurator/ui/control_factory.h"
#include "configurator/ui/gps_conf_form.h"
#include "configurator/ui/settings_controls.h"
#include "configurator/ui/stored_database_path.h"

#include "platform/application.h"
#include "platform/cp1251.h"
#include "platform/data_protection.h"
#include "platform/profile_file.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <span>

namespace tarnel {

namespace {

    const QString SecretsNotKeptText = "Пароль и ключ сети не сохранены: ключ защиты недоступен";

    void setControlText(QWidget* control, const QString& text)
    {
        if (auto* list = qobject_cast<QComboBox*>(control))
            controls::setDropDownText(list, text);
        else
            qobject_cast<QLineEdit*>(control)->setText(text);
    }

    QString controlText(QWidget* control)
    {
        if (const auto* list = qobject_cast<QComboBox*>(control))
            return list->currentText();
        return qobject_cast<QLineEdit*>(control)->text();
    }

    // As the class library sets Checked from code: a radio button that becomes checked clears the
    // others of its group and runs its handler; one that is cleared clears only itself.
    void setControlChecked(QWidget* control, bool checked)
    {
        auto* radio = qobject_cast<QRadioButton*>(control);
        if (radio && !checked)
            TGpsConfForm::uncheckRadio(radio);
        else
            qobject_cast<QAbstractButton*>(control)->setChecked(checked);
    }

    bool controlChecked(QWidget* control)
    {
        return qobject_cast<QAbstractButton*>(control)->isChecked();
    }

    // An index that names no item leaves the list without a selection.
    void setControlIndex(QWidget* control, std::int32_t index)
    {
        auto* list = qobject_cast<QComboBox*>(control);
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    }

    std::int32_t controlIndex(QWidget* control)
    {
        return qobject_cast<QComboBox*>(control)->currentIndex();
    }

} // namespace

// The settings file lives beside the program; it is read here once, when the window is first
// shown, and written once, when it is destroyed.
void TGpsConfForm::FormShow()
{
    DeviceMac = DeviceMacPrefix;
    // The file is parsed once for all its keys.
    const platform::ProfileText file
        = platform::ProfileFile(QFile::encodeName(IniPath).toStdString()).snapshot();
    const SettingsControls controls = SettingsControlsOf(*this);
    const platform::DataProtection& protection = services_.protection;

    // Each value goes to its control at once, so the click handlers that it runs see the values
    // read before it and not those after: the read order decides the outcome.
    const auto restore = [&](const SettingKey& key) {
        QWidget* control = controls.at(key.control);
        switch (key.form) {
        case SettingForm::Text:
        case SettingForm::Protected:
            setControlText(control, platform::fromCp1251(ReadSettingText(file, key, protection)));
            break;
        case SettingForm::Check:
            setControlChecked(control, ReadSettingNumber(file, key) != 0);
            break;
        case SettingForm::Index:
            setControlIndex(control, ReadSettingNumber(file, key));
            break;
        case SettingForm::Pair:
            setControlChecked(controls.at(key.pairSecond), ReadSettingNumber(file, key) == 0);
            break;
        case SettingForm::Blank:
            break;
        }
    };
    const std::span<const SettingKey> reads = SettingsReadOrder();
    const SettingKey& writeMethod = reads[reads.size() - 2];
    const SettingKey& lastDatabase = reads.back();
    for (const SettingKey& key : reads.first(reads.size() - 2))
        restore(key);
    restore(writeMethod);
    // An index set from code runs no change handler.
    WriteMethodChange();

    const std::string storedPath = ReadSettingText(file, lastDatabase, protection);
    if (!storedPath.empty()) {
        DatabasePath = QString::fromStdString(
            CompleteDatabasePath(DatabasePathFromStored(storedPath).toStdString()));
        DbFileName->clear();
    }
    OpenLastClick();

    // The dependent controls follow the restored buttons, whether or not a handler already ran.
    PageControl2Change();
    NoEncrClick();
    bit64Click();
    AutoIPClick();
    ShowDeviceMac(0);
}

// Every key is written in one pass: one replacement of the file, which keeps the bytes that the
// writes one by one would leave. A file that cannot be written keeps all it had.
void TGpsConfForm::FormDestroy()
{
    ClearDeviceRecords(*DeviceRecords);
    DeviceRecords.reset();

    platform::ProfileFile file(QFile::encodeName(IniPath).toStdString());
    const SettingsControls controls = SettingsControlsOf(*this);
    const platform::DataProtection& protection = services_.protection;

    bool secretsKept = true;
    file.update([&](platform::ProfileText& text) {
        for (const SettingKey* key : SettingsWriteOrder()) {
            switch (key->form) {
            case SettingForm::Blank:
                WriteSettingText(text, *key, {}, protection);
                break;
            case SettingForm::Text:
            case SettingForm::Protected: {
                const std::string value = key->control == DatabasePathSetting
                    ? StoredDatabasePath(DatabasePath)
                    : platform::toCp1251(controlText(controls.at(key->control)));
                secretsKept = WriteSettingText(text, *key, value, protection) && secretsKept;
                break;
            }
            case SettingForm::Check:
            case SettingForm::Pair:
                WriteSettingNumber(text, *key, controlChecked(controls.at(key->control)) ? 1 : 0);
                break;
            case SettingForm::Index:
                WriteSettingNumber(text, *key, controlIndex(controls.at(key->control)));
                break;
            }
        }
    });
    if (!secretsKept)
        services_.reporter.showException(SecretsNotKeptText);
}

} // namespace tarnel
