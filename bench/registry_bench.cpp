// Times one refresh of the device list window and one rebuild of the device list from database
// files, without vehicle names and with a CarsList.ini that names every device, for 1,000 and
// 10,000 devices, and prints the figures and their ratios. Growth no worse than n log n keeps the
// ratio for ten times the devices near 10 to 13; names should cost a rebuild little.
#include "collector/ui/briscoform.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Repeats = 15;
constexpr int DevicesPerFile = 100;

struct Figures {
    double refreshMs;
    double rebuildMs;
    double namedRebuildMs;
};

// One section per device, as the vehicle-name dialog writes them.
void writeVehicleNames(const fs::path& folder, int devices)
{
    std::ofstream file(folder / "CarsList.ini", std::ios::binary);
    for (int number = 1; number <= devices; ++number)
        file << "[" << number << "]\r\nModel=Truck " << number << " long haul\r\n";
}

// A program folder with n devices in database files of a hundred devices each.
fs::path makeProgramFolder(int devices)
{
    std::string pattern = (fs::temp_directory_path() / "brisco-bench-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    fs::create_directories(folder / "DBF");
    for (int first = 1; first <= devices; first += DevicesPerFile) {
        std::ofstream file(
            folder / "DBF" / ("fleet" + std::to_string(first) + ".nvx"), std::ios::binary);
        file << "Norvex database 1.3\r\n" << DevicesPerFile << " records\r\n";
        for (int number = first; number < first + DevicesPerFile && number <= devices; ++number) {
            char line[160];
            std::snprintf(line, sizeof line,
                "%05d:\tPASSWORD=pw%05d;\tTELNUM=;\tPIN=;\tPERIODWR=60;\tPERIODSEND=600;\t"
                "APNAPN=;\tAPNUSR=;\tAPNPWD=;\tIP=192.168.0.10;\tPORT=2225;\tUSSD=\r\n",
                number, number);
            file << line;
        }
    }
    return folder;
}

// The fastest of a few runs of work, each after an untimed prepare.
template <typename Prepare, typename Work>
double fastestMs(Prepare prepare, Work work, int repeats = Repeats)
{
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        prepare();
        const auto start = Clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

Figures measure(int devices)
{
    const fs::path folder = makeProgramFolder(devices);
    Figures figures {};
    {
        brisco::TBriscoForm form(folder.string() + "/");
        form.DirTimer->stop();
        const auto rebuild
            = [&] { form.core().RebuildDeviceList([&] { form.RefreshDeviceView(); }); };
        rebuild();
        // Rebuilds without and with the names take turns, so that a busy machine weighs on
        // both alike.
        const fs::path named = folder / "CarsList.ini";
        const fs::path aside = folder / "CarsList.aside";
        writeVehicleNames(folder, devices);
        fs::rename(named, aside);
        figures.rebuildMs = figures.namedRebuildMs = 1e300;
        for (int i = 0; i < Repeats; ++i) {
            figures.rebuildMs = std::min(figures.rebuildMs, fastestMs([] {}, rebuild, 1));
            fs::rename(aside, named);
            figures.namedRebuildMs = std::min(figures.namedRebuildMs, fastestMs([] {}, rebuild, 1));
            fs::rename(named, aside);
        }

        // Every refresh finds the states shuffled by device events, so the sort has work.
        std::mt19937 random(1);
        const auto shuffle = [&] {
            for (int number = 1; number <= devices; ++number)
                form.core().registry().update(number, [&](brisco::TGSMEntry& entry) {
                    entry.state = static_cast<brisco::TDeviceState>(random() % 4);
                    entry.receivedBytes = random() % 100000;
                    entry.lastEventTime = 46000.5 + number;
                });
        };
        figures.refreshMs = fastestMs(shuffle, [&] { form.UpdateListTimerTimer(); });
    }
    fs::remove_all(folder);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Figures small = measure(1000);
    const Figures large = measure(10000);
    std::printf("%-28s %12s %12s %8s\n", "", "1,000", "10,000", "ratio");
    std::printf("%-28s %9.2f ms %9.2f ms %8.2f\n", "UpdateListTimerTimer", small.refreshMs,
        large.refreshMs, large.refreshMs / small.refreshMs);
    std::printf("%-28s %9.2f ms %9.2f ms %8.2f\n", "RebuildDeviceList", small.rebuildMs,
        large.rebuildMs, large.rebuildMs / small.rebuildMs);
    std::printf("%-28s %9.2f ms %9.2f ms %8.2f\n", "RebuildDeviceList, all named",
        small.namedRebuildMs, large.namedRebuildMs, large.namedRebuildMs / small.namedRebuildMs);
    std::printf("%-28s %9.2f    %9.2f\n", "named / without names",
        small.namedRebuildMs / small.rebuildMs, large.namedRebuildMs / large.rebuildMs);
    return 0;
}
