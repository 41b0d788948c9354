// Times one update of a profile file with many edits, as the vehicle-name dialog saves every
// changed row of CarsList.ini at once: N sections, each of whose model is written anew. Prints,
// for 1,000 and 10,000 edits, the median of the rounds for the edits in memory (the text parsed,
// edited and put together) and for the whole update (read, edits, file replaced and synced), and
// how each grows between them; the goal is a growth of at most 12 (linear is 10).
#include "platform/profile_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Rounds = 21;

struct Figures {
    double inMemory; // milliseconds, median
    double whole;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Figures measure(const fs::path& path, int edits)
{
    std::string text;
    for (int i = 0; i < edits; ++i)
        text += "[" + std::to_string(100000 + i) + "]\r\nModel=Old model " + std::to_string(i)
            + "\r\n";
    const auto edit = [edits](platform::ProfileText& edited, int round) {
        for (int i = 0; i < edits; ++i)
            edited.writeString(std::to_string(100000 + i), "Model",
                "New model " + std::to_string(round) + "-" + std::to_string(i));
    };
    std::vector<double> inMemory;
    std::vector<double> whole;
    for (int round = 0; round < Rounds; ++round) {
        auto start = Clock::now();
        platform::ProfileText edited(text);
        edit(edited, round);
        const std::size_t size = edited.text().size();
        inMemory.push_back(millisecondsSince(start));
        if (size <= text.size())
            std::abort(); // every model grew longer

        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        platform::ProfileFile file(path.string());
        start = Clock::now();
        file.update([&](platform::ProfileText& edited) { edit(edited, round); });
        whole.push_back(millisecondsSince(start));
    }
    return { median(inMemory), median(whole) };
}

} // namespace

int main()
{
    std::string pattern = (fs::temp_directory_path() / "profile-bench-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    const fs::path path = folder / "CarsList.ini";
    const Figures small = measure(path, 1000);
    const Figures large = measure(path, 10000);
    fs::remove_all(folder);
    std::printf("Profile update of N edits, median of %d rounds (file system of %s):\n", Rounds,
        fs::temp_directory_path().c_str());
    std::printf("  %-34s %10s %11s %7s\n", "", "1,000", "10,000", "growth");
    std::printf("  %-34s %7.2f ms %8.2f ms %7.1f\n", "edits in memory", small.inMemory,
        large.inMemory, large.inMemory / small.inMemory);
    std::printf("  %-34s %7.2f ms %8.2f ms %7.1f\n", "whole update, file replaced once",
        small.whole, large.whole, large.whole / small.whole);
    std::printf("  goal: a growth of at most 12\n");
    return EXIT_SUCCESS;
}
