#pragma once

#include <QProcess>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A program folder of its own with a copy of the real program in it; returns the copy's path.
std::filesystem::path installBriscoCopy(
    const std::filesystem::path& binary, const std::filesystem::path& folder);

// Starts the copy as users do, in its own folder, on the offscreen platform; runtimeDir holds the
// single-instance lock, so that runs of other tests do not meet it. The program gets environment
// with those two settings.
void startBrisco(QProcess& process, const std::filesystem::path& program,
    const std::filesystem::path& runtimeDir,
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// A port nobody listens on right now (taken from the system and given back).
std::uint16_t freeLocalPort();

// "Devices.txt" as the program writes it for these device numbers.
std::string devicesTxt(const std::vector<std::uint32_t>& numbers);

} // namespace testing_support
