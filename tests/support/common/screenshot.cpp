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

} // namespace testing_support
