/*
 * Starts the program: a named single-instance lock keeps one copy running, then the Qt platform is
 * chosen and the main window runs inside a try block with a signal handler that closes it without
 * asking. An exception from construction or the event loop is shown in a message box, and the
 * instance lock is released last.
 */
#include "collector/core/program_identity.h"
#include "collector/ui/briscoform.h"
#include "platform/close_on_signal.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>
#include <optional>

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
    // The handlers stay until the form's closing steps are done.
    brisco::TBriscoForm* running = nullptr;
    std::optional<platform::CloseOnSignal> closeOnSignal;
    std::unique_ptr<brisco::TBriscoForm> form;
    try {
        // The handler reads running by reference, so a signal before the form is shown, or after
        // exec returns, does nothing.
        closeOnSignal.emplace([&] {
            if (running)
                running->closeWithoutQuestion();
        });
        form = std::make_unique<brisco::TBriscoForm>(brisco::GetProgramFolder() + "/");
        form->show();
        running = form.get();
        app.exec();
        // Cleared before the form's destructor runs, so a signal during its closing steps reaches
        // no form.
        running = nullptr;
    } catch (const std::exception& error) {
        showException(QString::fromStdString(error.what()));
    } catch (...) {
        // An exception not derived from std::exception is shown with an empty message.
        showException(QString());
    }
    instance.reset();
    return 0;
}
