#include "tests/support/common/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testing_support {

QString saveScreenshot(QWidget* widget, const QString& name)
{
    const QString path = QDir::temp().filePath(name + ".png");
    widget->grab().save(path);
    return path;
}

QString saveScreenshot(QWidget* widget, const std::filesystem::path& folder, const QString& name)
{
    const QString kept = qEnvironmentVariable("SCREENSHOT_FOLDER");
    const QDir into(kept.isEmpty() ? QString::fromStdString(folder.string()) : kept);
    const QString path = into.filePath(name + ".png");
    widget->grab().save(path);
    return path;
}

} // namespace testing_support
