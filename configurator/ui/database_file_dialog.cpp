/*
 * Sets up Qt's own file dialog for the database and runs it through a FileDialogRunner. The name
 * accepted is kept and offered again on the next run.
 */
#include "configurator/ui/database_file_dialog.h"

namespace tarnel {

DatabaseFileDialog::DatabaseFileDialog(QWidget* parent, AcceptMode mode)
    : QFileDialog(parent)
{
    setOption(DontUseNativeDialog);
    setAcceptMode(mode);
    setFileMode(AnyFile);
    setOption(DontConfirmOverwrite);
    setNameFilter("Norvex db (*.nvx)");
}

void DatabaseFileDialog::Execute(FileDialogRunner& runner)
{
    if (!FileName.isEmpty())
        selectFile(FileName);
    // The result is reset before each run, so a runner that returns without accepting leaves the
    // earlier name in place.
    setResult(Rejected);
    // On a cancel FileName keeps its earlier value.
    if (runner.run(*this) != Accepted)
        return;
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty())
        FileName = chosen.first();
}

} // namespace tarnel
