// Times one update of a profile file with many edits, as the vehicle-name dialog saves every
// changed row of CarsList.ini at once: N sections, each of whose model is written anew. Prints the
// median of the rounds for 1,000 and 10,000 edits and how the time grows between them; the goal is
// a growth of at most 12 (linear is 10).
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

constexpr int Rounds = 7;

double medianMilliseconds(const fs::path& path, int edits)
{
    std::string text;
    for (int i = 0; i < edits; ++i)
        text += "[" + std::to_string(100000 + i) + "]\r\nModel=Old model " + std::to_string(i)
            + "\r\n";
    std::vector<double> rounds;
    for (int round = 0; round < Rounds; ++round) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        platform::ProfileFile file(path.string());
        const auto start = Clock::now();
        file.update([&](platform::ProfileText& edited) {
            for (int i = 0; i < edits; ++i)
                edited.writeString(std::to_string(100000 + i), "Model",
                    "New model " + std::to_string(round) + "-" + std::to_string(i));
        });
        rounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

} // namespace

int main()
{
    std::string pattern = (fs::temp_directory_path() / "profile-bench-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    const fs::path path = folder / "CarsList.ini";
    const double small = medianMilliseconds(path, 1000);
    const double large = medianMilliseconds(path, 10000);
    fs::remove_all(folder);
    std::printf("Profile update, one file replacement, median of %d rounds:\n", Rounds);
    std::printf("  1,000 edits: %.2f ms\n  10,000 edits: %.2f ms\n", small, large);
    std::printf("  growth %.1f (goal: at most 12)\n", large / small);
    return EXIT_SUCCESS;
}
