/*
 * Installs a copy of the program in its own folder, writes a "Brisco.ini" giving it a free device
 * port and the server port, and drives it as a child QProcess. limitOpenFiles must come before
 * start to take effect; waitForDevices then polls "Devices.txt", and kill or stop end the run,
 * after which endedWithZero reads the outcome.
 */
#include "tests/e2e/brisco_run.h"

#include "collector/core/device_folder.h"
#include "tests/support/collector/brisco_process.h"
#include "tests/support/common/temp_dir.h"

#include <QTest>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace e2e {

namespace {
    // A loaded machine may take a while to load the program and its libraries.
    constexpr int ProcessWaitMs = 30000;
}

BriscoRun::BriscoRun(const fs::path& folder, std::uint16_t serverPort)
    : folder_(folder)
    , program_(testing_support::installBriscoCopy(BRISCO_BINARY, folder))
    , runtimeDir_(folder / "runtime")
    , devicePort_(testing_support::freeLocalPort())
{
    fs::create_directories(runtimeDir_);
    // The keys sit under a "[COMMON]" section, each line ending in CRLF.
    testing_support::writeFile(programFolder() + "Brisco.ini",
        "[COMMON]\r\nDevicePort=" + std::to_string(devicePort_)
            + "\r\nServerIp=127.0.0.1\r\nServerPort=" + std::to_string(serverPort) + "\r\n");
}

BriscoRun::~BriscoRun()
{
    // Ends the child before QProcess itself is destroyed.
    if (running())
        kill();
}

std::string BriscoRun::deviceFolder(std::uint32_t number) const
{
    return brisco::deviceFolderPath(programFolder() + "Data/", number);
}

void BriscoRun::limitOpenFiles(unsigned limit)
{
    process_.setChildProcessModifier([limit] {
        // Soft and hard limits are equal, so the program cannot raise its own limit again.
        const rlimit files { limit, limit };
        ::setrlimit(RLIMIT_NOFILE, &files);
    });
}

bool BriscoRun::start()
{
    testing_support::startBrisco(process_, program_, runtimeDir_);
    return process_.waitForStarted(ProcessWaitMs);
}

bool BriscoRun::waitForDevices(const std::vector<std::uint32_t>& numbers, int timeoutMs)
{
    const std::string expected = testing_support::devicesTxt(numbers);
    const std::string path = programFolder() + "Devices.txt";
    // The whole text must match, so a partly written list or one in another order keeps the wait
    // going.
    return QTest::qWaitFor(
        [&] { return fs::exists(path) && testing_support::readFile(path) == expected; }, timeoutMs);
}

bool BriscoRun::kill()
{
    process_.kill();
    return process_.waitForFinished(ProcessWaitMs);
}

bool BriscoRun::stop()
{
    process_.terminate();
    return process_.waitForFinished(ProcessWaitMs);
}

bool BriscoRun::endedWithZero() const
{
    // After a crash or kill the exit code carries no meaning, so the status is checked first.
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

} // namespace e2e
