#pragma once

#include <QString>

class QWidget;

namespace testing_support {

// Saves what the widget shows as /tmp/<name>.png, to be looked at; returns the file's path.
QString saveScreenshot(QWidget* widget, const QString& name);

} // namespace testing_support
