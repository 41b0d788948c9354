/*
 * Starts the real program from a private copy for collector tests and builds the inputs they
 * compare against. The copy goes into a folder of its own, the process gets a private runtime
 * folder and the offscreen platform, and its working folder is the copy's folder.
 */
#include "tests/support/collector/brisco_process.h"

#include "platform/tcp_socket.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace testing_support {

fs::path installBriscoCopy(const fs::path& binary, const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path program = folder / "brisco";
    // With no overwrite option, copy_file throws when the target already exists, so each folder
    // takes one copy.
    fs::copy_file(binary, program);
    return program;
}

void startBrisco(QProcess& process, const fs::path& program, const fs::path& runtimeDir,
    QProcessEnvironment environment)
{
    // The environment is taken by value, so these inserts never change the caller's copy.
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeDir.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(program.parent_path().string()));
    process.start(QString::fromStdString(program.string()), {});
}

std::uint16_t freeLocalPort()
{
    // The temporary listener closes at the end of this statement, which gives the port back.
    return platform::TcpSocket::listenOnAnyAddress(0, 1).localPort();
}

std::string devicesTxt(const std::vector<std::uint32_t>& numbers)
{
    std::string text;
    for (const std::uint32_t number : numbers) {
        char line[16];
        // For example, {7, 123} gives "00007\r\n00123\r\n"; numbers above 99999 print more than
        // five digits.
        std::snprintf(line, sizeof line, "%05u\r\n", number);
        text += line;
    }
    return text;
}

} // namespace testing_support
