#include "configurator/ui/gps_conf_form.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/data_protection.h"
#include "platform/shell_open.h"
#include "platform/sound.h"

int main(int argc, char** argv)
{
    platform::Application application(argc, argv);
    try {
        QApplication::setApplicationName("Tarnel 0.9");
        platform::SteadyClock clock;
        platform::DesktopSound sound;
        platform::DesktopShellOpen shell;
        // The device link's FTDI library joins these services: d2xx::makeFtdiLibrary().
        const platform::DataProtection protection;
        tarnel::TGpsConfForm form({ clock, sound, shell, protection,
            application.exceptionReporter(), QCoreApplication::applicationFilePath() });
        form.show();
        application.exec();
    } catch (...) {
        platform::reportCurrentException(application.exceptionReporter());
    }
    return 0;
}
