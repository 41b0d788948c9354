#include "configurator/ui/database_file_dialog.h"
#include "configurator/ui/gps_conf_form.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/close_on_signal.h"
#include "platform/d2xx.h"
#include "platform/data_protection.h"
#include "platform/device_change_monitor.h"
#include "platform/shell_open.h"
#include "platform/sound.h"

int main(int argc, char** argv)
{
    // The program takes no notice of its command line: Qt gets the program's name alone, so that
    // options such as -reverse or -platform change nothing.
    char programName[] = "tarnel";
    char* qtArguments[] = { argc > 0 && argv[0] ? argv[0] : programName, nullptr };
    int qtArgumentCount = 1;
    platform::Application application(qtArgumentCount, qtArguments);
    try {
        QApplication::setApplicationName("Tarnel 0.9");
        // A close that a signal asked for shows its messages on standard error: nobody may be
        // there to answer a box. The window closes once its start-up is over; the handlers stay
        // until the window's closing steps are done.
        platform::StandardErrorReporter standardError;
        QWidget* running = nullptr;
        platform::CloseOnSignal closeOnSignal([&] {
            application.setExceptionReporter(&standardError);
            if (running)
                running->close();
        });
        platform::SteadyClock clock;
        platform::DesktopSound sound;
        platform::DesktopShellOpen shell;
        tarnel::ModalFileDialogRunner dialogs;
        const auto adapters = d2xx::makeFtdiLibrary();
        const platform::DataProtection protection;
        tarnel::TGpsConfForm form({ clock, sound, shell, dialogs, *adapters, protection,
            application.exceptionReporter(), QCoreApplication::applicationFilePath() });
        // Every USB arrival or removal runs detection, as the device-change message does.
        platform::DeviceChangeMonitor monitor;
        QObject::connect(&monitor, &platform::DeviceChangeMonitor::deviceChanged, &form,
            &tarnel::TGpsConfForm::DeviceChange);
        form.show();
        running = &form;
        // A signal during the start-up's own dialog has cancelled that dialog already.
        if (closeOnSignal.closeRequested())
            form.close();
        else
            application.exec();
        running = nullptr;
    } catch (...) {
        platform::reportCurrentException(application.exceptionReporter());
    }
    return 0;
}
