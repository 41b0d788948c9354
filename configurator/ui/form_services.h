#pragma once

#include <QString>

namespace platform {
class Clock;
class Sound;
class ShellOpen;
}

namespace tarnel {

// What the window uses of the outside world; tests pass virtual and recording ones.
struct FormServices {
    platform::Clock& clock;
    platform::Sound& sound;
    platform::ShellOpen& shell;
    // The program file's full path; the settings file lies beside it.
    QString programPath;
};

} // namespace tarnel
