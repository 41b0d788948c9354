/*
 * Turns a target into a URL and hands it to Qt's desktop services, which pick the program that
 * opens it.
 */
#include "platform/shell_open.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace platform {

QUrl shellOpenUrl(const QString& target)
{
    const QFileInfo file(target);
    if (!target.isEmpty() && file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    return QUrl::fromUserInput(target);
}

void DesktopShellOpen::open(const QString& target)
{
    QDesktopServices::openUrl(shellOpenUrl(target));
}

} // namespace platform
