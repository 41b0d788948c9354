#pragma once

#include <QProcess>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// Brisco installed in a program folder of its own, with a "Brisco.ini" that gives it a free device
// port and the upload server, and run there as a process of its own.
class BriscoRun {
public:
    BriscoRun(const std::filesystem::path& folder, std::uint16_t serverPort = 1);
    // A process still running is killed.
    ~BriscoRun();

    const std::filesystem::path& folder() const { return folder_; }
    std::string programFolder() const { return folder_.string() + "/"; }
    std::string dbfFolder() const { return programFolder() + "DBF/"; }
    std::string deviceFolder(std::uint32_t number) const;
    std::uint16_t devicePort() const { return devicePort_; }

    // The next start runs the program with this soft and hard limit of open files.
    void limitOpenFiles(unsigned limit);
    bool start();
    // Waits until "Devices.txt" lists exactly these devices, in this order.
    bool waitForDevices(const std::vector<std::uint32_t>& numbers, int timeoutMs = 20000);
    // Ends the process with SIGKILL: nothing of it runs on.
    bool kill();
    // Ends the process as the system does at shutdown (SIGTERM).
    bool stop();
    // After the end: true when the process ended by itself with exit status 0.
    bool endedWithZero() const;
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 processId() const { return process_.processId(); }

private:
    std::filesystem::path folder_;
    std::filesystem::path program_;
    std::filesystem::path runtimeDir_;
    std::uint16_t devicePort_;
    QProcess process_;
};

} // namespace e2e
