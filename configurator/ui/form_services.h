#pragma once

#include <QString>

namespace d2xx {
class Library;
}

namespace platform {
class Clock;
class Sound;
class ShellOpen;
class DataProtection;
class ExceptionReporter;
}

namespace tarnel {

class FileDialogRunner;

// What the window uses of the outside world; tests pass virtual and recording ones.
struct FormServices {
    platform::Clock& clock;
    platform::Sound& sound;
    platform::ShellOpen& shell;
    // The database's open and save dialogs.
    FileDialogRunner& dialogs;
    // The FTDI adapters: libftdi1, or the simulated bus in tests.
    d2xx::Library& adapters;
    // Keeps the settings file's secrets.
    const platform::DataProtection& protection;
    // Shows an error of the window's destruction, as the event loop shows those of handlers.
    platform::ExceptionReporter& reporter;
    // The program file's full path; the settings file lies beside it.
    QString programPath;
};

} // namespace tarnel
