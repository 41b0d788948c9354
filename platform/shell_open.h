#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

// Opens a file, web or mail link with the desktop's default program, as the Windows shell's
// default action does. Nothing is reported when nothing opens.
class ShellOpen {
public:
    virtual ~ShellOpen() = default;
    virtual void open(const QString& target) = 0;
};

// An existing file as a file URL; anything else as the user would type it into a browser, so a
// bare host name becomes a web address and "mailto:" keeps its scheme.
QUrl shellOpenUrl(const QString& target);

class DesktopShellOpen final : public ShellOpen {
public:
    void open(const QString& target) override;
};

class RecordingShellOpen final : public ShellOpen {
public:
    void open(const QString& target) override { opened.append(target); }
    QStringList opened;
};

} // namespace platform
