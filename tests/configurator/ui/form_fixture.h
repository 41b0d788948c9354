#pragma once

#include "configurator/ui/gps_conf_form.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/d2xx_simulated.h"
#include "platform/data_protection.h"
#include "platform/shell_open.h"
#include "platform/sound.h"
#include "tests/configurator/ui/scripted_file_dialogs.h"
#include "tests/support/common/temp_dir.h"

#include <QtWidgets>
#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tarnel_testing {

// Recording services for the window; the program with its settings file and the user's key for
// protected values lie in a folder of the test's own.
class FormEnvironment {
protected:
    tarnel::FormServices services(const QString& program)
    {
        return { clock, sound, shell, dialogs, adapters, protection, reporter, program };
    }
    tarnel::FormServices services() { return services(QString::fromStdString(programPath)); }

    testing_support::TempDir dir;
    std::string programPath = dir.file("tarnel");
    std::string iniPath = programPath + ".ini";
    platform::VirtualClock clock;
    d2xx::SimulatedBus adapters { clock };
    platform::RecordingSound sound;
    platform::RecordingShellOpen shell;
    // Without a scripted answer the user cancels, so a start without a remembered database does
    // not wait for anybody.
    ScriptedFileDialogs dialogs;
    platform::DataProtection protection { dir.file("keys") };
    platform::RecordingExceptionReporter reporter;
};

// The window, shown as at start-up.
class FormTest : public testing::Test, protected FormEnvironment {
protected:
    FormTest()
        : form(services())
    {
        form.show();
    }

    tarnel::TGpsConfForm form;
};

} // namespace tarnel_testing
