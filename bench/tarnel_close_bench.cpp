// Times Tarnel's close: the window's destruction, which writes every key of its settings file, the
// two secrets protected. The file exists already, as at every close but the first. Prints the
// median, the fastest and the slowest of the rounds.
#include "configurator/ui/database_file_dialog.h"
#include "configurator/ui/gps_conf_form.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/d2xx_simulated.h"
#include "platform/data_protection.h"
#include "platform/shell_open.h"
#include "platform/sound.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Rounds = 20;

// Nobody answers the start-up's database dialog.
class CancellingDialogs final : public tarnel::FileDialogRunner {
public:
    int run(QFileDialog&) override { return QDialog::Rejected; }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::string pattern = (fs::temp_directory_path() / "tarnel-bench-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());

    platform::VirtualClock clock;
    d2xx::SimulatedBus adapters { clock };
    platform::RecordingSound sound;
    platform::RecordingShellOpen shell;
    CancellingDialogs dialogs;
    const platform::DataProtection protection((folder / "keys").string());
    platform::RecordingExceptionReporter reporter;
    const tarnel::FormServices services { clock, sound, shell, dialogs, adapters, protection,
        reporter, QString::fromStdString((folder / "tarnel").string()) };

    std::vector<double> milliseconds;
    for (int round = 0; round <= Rounds; ++round) {
        auto form = std::make_unique<tarnel::TGpsConfForm>(services);
        form->show();
        form->Edit6->setText("Pass1234");
        form->WiFiKey->setText("12345");
        const auto start = Clock::now();
        form.reset();
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        if (round > 0) // the first close creates the file
            milliseconds.push_back(took.count());
    }
    fs::remove_all(folder);
    if (!reporter.shown.isEmpty()) {
        std::fprintf(stderr, "the close reported: %s\n", reporter.shown.first().toUtf8().data());
        return EXIT_FAILURE;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("Tarnel close, settings file present, %d rounds (file system of %s):\n", Rounds,
        fs::temp_directory_path().c_str());
    std::printf("  median %.1f ms, fastest %.1f ms, slowest %.1f ms\n",
        milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back());
    return EXIT_SUCCESS;
}
