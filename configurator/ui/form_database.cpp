#include "configurator/core/database_path.h"
#include "configurator/core/device_database_reader.h"
#include "configurator/core/device_database_writer.h"
#include "configurator/ui/database_file_dialog.h"
#include "configurator/ui/gps_conf_form.h"

#include "platform/application.h"
#include "platform/cp1251.h"
#include "platform/int_conversion.h"
#include "platform/shell_open.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

// The window's side of the device database: which file is current, opening it, storing the
// written device's record and saving the list.
namespace tarnel {

namespace {

    QString fileNameOf(const QString& path)
    {
        return path.mid(path.lastIndexOf('/') + 1);
    }

    std::string fileSystemPath(const QString& path)
    {
        return QFile::encodeName(path).toStdString();
    }

} // namespace

void TGpsConfForm::setUpDatabaseAndWrite()
{
    OpenDialog = new DatabaseFileDialog(this, QFileDialog::AcceptOpen);
    SaveDialog1 = new DatabaseFileDialog(this, QFileDialog::AcceptSave);
    connect(Open, &QPushButton::clicked, this, &TGpsConfForm::OpenClick);
    connect(SaveAs, &QPushButton::clicked, this, &TGpsConfForm::SaveAsClick);
    connect(Button1, &QPushButton::clicked, this, &TGpsConfForm::SaveAsClick);
    // The class library shows a handler's error and the window goes on.
    connect(Button5, &QPushButton::clicked, this, [this] {
        platform::deliverReportingExceptions(services_.reporter, [this] {
            Button5Click();
            return true;
        });
    });
}

void TGpsConfForm::ChooseDatabaseToOpen()
{
    chooseDatabase(*OpenDialog);
}

void TGpsConfForm::ChooseDatabaseToSave()
{
    chooseDatabase(*SaveDialog1);
}

// Whether the dialog ended with OK or a cancel, its name last chosen is taken.
void TGpsConfForm::chooseDatabase(DatabaseFileDialog& dialog)
{
    dialog.Execute(services_.dialogs);
    if (dialog.fileName().isEmpty())
        return;
    DatabasePath = QString::fromStdString(CompleteDatabasePath(dialog.fileName().toStdString()));
    DbFileName->setText(fileNameOf(DatabasePath));
}

namespace {

    // What the load leaves in the status line, the list and the caption. A file that exists but
    // cannot be read is no new file, and a caption left blank makes the next save ask for a file
    // rather than replace one whose records were never read.
    void applyLoadResult(TGpsConfForm& form, LoadResult result)
    {
        switch (result) {
        case LoadResult::Loaded:
            form.showText("Файл " + form.DbFileName->text() + " открыт");
            break;
        case LoadResult::FileMissing:
            form.showText("Создан новый файл");
            ClearDeviceRecords(*form.deviceRecords());
            break;
        case LoadResult::OpenFailed:
        case LoadResult::CountUnreadable:
        case LoadResult::HeaderUnreadable:
            form.showText(QString::fromUtf8(LoadResultText(result)));
            form.DbFileName->clear();
            break;
        case LoadResult::NoPath:
            form.showText(QString::fromUtf8(LoadResultText(result)));
            break;
        }
    }

} // namespace

void TGpsConfForm::OpenClick()
{
    ChooseDatabaseToOpen();
    applyLoadResult(*this, LoadDeviceDatabase(fileSystemPath(DatabasePath), *DeviceRecords));
}

void TGpsConfForm::OpenLastClick()
{
    if (DatabasePath.isEmpty())
        ChooseDatabaseToOpen();
    const LoadResult result = LoadDeviceDatabase(fileSystemPath(DatabasePath), *DeviceRecords);
    if (result == LoadResult::Loaded)
        DbFileName->setText(fileNameOf(DatabasePath));
    applyLoadResult(*this, result);
}

bool TGpsConfForm::SaveClick()
{
    if (DbFileName->text().isEmpty())
        ChooseDatabaseToSave();
    const std::string caption = DbFileName->text().toStdString();
    const SaveResult result
        = SaveDeviceDatabase(*DeviceRecords, fileSystemPath(DatabasePath), caption);
    showText(QString::fromStdString(SaveResultText(result, caption)));
    return result == SaveResult::Saved;
}

void TGpsConfForm::SaveAsClick()
{
    if (!DatabasePath.isEmpty())
        services_.shell.open(DatabasePath);
}

void TGpsConfForm::StoreDeviceRecord(const QString& number, const QString& pin,
    const QString& password, std::int32_t periodWr, std::int32_t periodSend, const QString& apnApn,
    const QString& apnUsr, const QString& apnPwd, const QString& ip, const QString& port,
    const QString& telNum, const QString& ussd)
{
    using platform::toCp1251;
    PutDeviceRecord(*DeviceRecords,
        { platform::StrToInt(number.toStdString()), toCp1251(password), toCp1251(pin), periodWr,
            periodSend, toCp1251(apnApn), toCp1251(apnUsr), toCp1251(apnPwd), toCp1251(ip),
            toCp1251(port), toCp1251(telNum), toCp1251(ussd) });
}

} // namespace tarnel
