#pragma once

#include "configurator/ui/gps_conf_form.h"
#include "platform/clock.h"
#include "platform/shell_open.h"
#include "platform/sound.h"

#include <QtWidgets>
#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tarnel_testing {

// The window on recording services, shown as at start-up.
class FormTest : public testing::Test {
protected:
    static constexpr const char* ProgramPath = "/opt/norvex.tools/tarnel";

    FormTest()
        : form({ clock, sound, shell, ProgramPath })
    {
        form.show();
    }

    platform::VirtualClock clock;
    platform::RecordingSound sound;
    platform::RecordingShellOpen shell;
    tarnel::TGpsConfForm form;
};

} // namespace tarnel_testing
