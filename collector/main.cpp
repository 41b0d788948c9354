#include "collector/core/program_identity.h"
#include "collector/ui/briscoform.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>

namespace {

constexpr std::uint32_t InstanceWaitMs = 500;

// Wayland ignores the window positions that Brisco.ini keeps; X11 honours them.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

void showException(const QString& message)
{
    QMessageBox::critical(nullptr, QApplication::applicationName(), message);
}

} // namespace

int main(int argc, char** argv)
{
    platform::SteadyClock clock;
    // A second copy ends silently.
    auto instance = platform::SingleInstance::acquire("BriscoBaseMutex", InstanceWaitMs, clock);
    if (!instance)
        return 0;

    preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisco"));
    brisco::CurrentProgramVersion();
    std::unique_ptr<brisco::TBriscoForm> form;
    try {
        form = std::make_unique<brisco::TBriscoForm>(brisco::GetProgramFolder() + "/");
        form->show();
        app.exec();
    } catch (const std::exception& error) {
        showException(QString::fromStdString(error.what()));
    } catch (...) {
        showException(QString());
    }
    instance.reset();
    return 0;
}
