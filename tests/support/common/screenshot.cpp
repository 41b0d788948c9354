/*
 * Works out the picture's path, preferring the folder in SCREENSHOT_FOLDER over the test's folder,
 * and saves the widget's grab there.
 */
#include "tests/support/common/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testing_support {

QString screenshotPath(const std::filesystem::path& folder, const QString& name)
{
    const QString kept = qEnvironmentVariable("SCREENSHOT_FOLDER");
    // An unset variable and an empty one both fall back to the test's folder.
    const QDir into(kept.isEmpty() ? QString::fromStdString(folder.string()) : kept);
    return into.filePath(name + ".png");
}

QString saveScreenshot(QWidget* widget, const std::filesystem::path& folder, const QString& name)
{
    const QString path = screenshotPath(folder, name);
    widget->grab().save(path);
    return path;
}

} // namespace testing_support
