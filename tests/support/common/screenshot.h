#pragma once

#include <QString>
#include <filesystem>

class QWidget;

namespace testing_support {

// Saves what the widget shows as <folder>/<name>.png, folder being the test's own, so that runs in
// parallel cannot collide; returns the file's path. To keep the pictures for looking at, name a
// folder in the environment variable SCREENSHOT_FOLDER: they go there instead.
QString saveScreenshot(QWidget* widget, const std::filesystem::path& folder, const QString& name);
// Where saveScreenshot puts a picture of that name, for pictures made otherwise.
QString screenshotPath(const std::filesystem::path& folder, const QString& name);

} // namespace testing_support
