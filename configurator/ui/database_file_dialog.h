#pragma once

#include <QFileDialog>
#include <QString>

namespace tarnel {

// Runs a file dialog modally; tests answer it in place of a user.
class FileDialogRunner {
public:
    virtual ~FileDialogRunner() = default;
    // QDialog::Accepted or QDialog::Rejected.
    virtual int run(QFileDialog& dialog) = 0;
};

class ModalFileDialogRunner final : public FileDialogRunner {
public:
    int run(QFileDialog& dialog) override { return dialog.exec(); }
};

// The open and save dialogs of the device database: Qt's own dialog, "Norvex db (*.nvx)", no
// default extension. The open dialog takes the name of a file that does not exist, the save
// dialog replaces a file without asking. The name last chosen is offered again and survives a
// cancel; the program never sets it.
class DatabaseFileDialog final : public QFileDialog {
public:
    DatabaseFileDialog(QWidget* parent, AcceptMode mode);

    void Execute(FileDialogRunner& runner);
    const QString& fileName() const { return FileName; }

private:
    QString FileName;
};

} // namespace tarnel
