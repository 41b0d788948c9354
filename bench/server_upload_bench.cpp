// Uploads about 1 GB of DayFiles of 1 MiB each to the test upload server on loopback, and sends the
// same bytes once more over one plain loopback connection, in the same run. Prints both rates and
// their ratio (goal: at least 0.5). An argument sets the amount in MiB.

#include "collector/core/device_folder.h"
#include "collector/core/send_to_server.h"
#include "platform/tcp_socket.h"
#include "tests/support/collector/test_upload_server.h"
#include "tests/support/collector/upload_fixture.h"
#include "tests/support/common/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

// Every DayFile is exactly 1 MiB, so the argument gives the number of files.
constexpr std::size_t FileSize = 1 << 20;
constexpr std::uint32_t Devices = 8;

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// File i goes to device 1 + i % 8. Its name holds day 1 + (i / 8) % 28 and month 1 + (i / 8) / 28
// % 12. For example, i = 9 gives device 2 and "00002-020126.bin".
std::vector<std::string> writeDayFiles(const std::string& dataFolder, std::size_t files)
{
    std::vector<std::string> paths;
    std::vector<char> bytes(FileSize);
    for (std::size_t i = 0; i < files; ++i) {
        const std::uint32_t device = 1 + static_cast<std::uint32_t>(i % Devices);
        const std::string folder = brisco::deviceFolderPath(dataFolder, device);
        std::filesystem::create_directories(folder);
        char name[32];
        std::snprintf(name, sizeof name, "%05u-%02zu%02zu26.bin", device, 1 + i / Devices % 28,
            1 + i / Devices / 28 % 12);
        // Marks one byte per 4 KiB with the file index and offset, so the files differ from one
        // another.
        for (std::size_t b = 0; b < bytes.size(); b += 4096)
            bytes[b] = static_cast<char>(i + b);
        paths.push_back(folder + "/" + name);
        std::FILE* file = std::fopen(paths.back().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return paths;
}

// Reads every file and sends it over one loopback connection to a receiver that drops the bytes.
double plainTransfer(const std::vector<std::string>& paths)
{
    // A backlog of 1 is enough, since only the sender below connects.
    platform::TcpSocket listening = platform::TcpSocket::listenOnAnyAddress(0, 1);
    // The same receive buffer as the test upload server's.
    const int receiveBuffer = 4 << 20;
    ::setsockopt(listening.fd(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // Drains and drops every byte until the sender shuts down or the connection fails.
    std::thread receiver([&] {
        platform::TcpSocket peer = listening.accept();
        std::vector<char> sink(1 << 18);
        while (peer.receive(sink.data(), sink.size()) > 0) { }
    });
    // The clock starts before the connect, so reading each file counts as it does in the upload.
    const auto start = std::chrono::steady_clock::now();
    platform::TcpSocket sender = platform::TcpSocket::connectTo("127.0.0.1", listening.localPort());
    std::vector<char> bytes(FileSize);
    for (const std::string& path : paths) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        // Send may take only part of the buffer; a failure drops the rest of that file.
        for (std::size_t sent = 0; sent < n;) {
            const ssize_t part = sender.send(bytes.data() + sent, n - sent);
            if (part <= 0)
                break;
            sent += static_cast<std::size_t>(part);
        }
    }
    // After the shutdown, the receiver's receive returns 0, so the join and the time end only once
    // every byte has been taken.
    sender.shutdownBoth();
    receiver.join();
    return seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    testing_support::TempDir dir;
    const std::string dataFolder = dir.path().string() + "/Data/";
    const std::vector<std::string> paths = writeDayFiles(dataFolder, mebibytes);
    // Decimal megabytes: the default of 1024 files gives about 1073.7 MB.
    const double megabytes = static_cast<double>(paths.size() * FileSize) / 1e6;

    const double plain = plainTransfer(paths);

    testing_support::TestUploadServer server(false);
    brisco::DeviceRegistry registry;
    std::vector<std::uint32_t> devices;
    for (std::uint32_t device = 1; device <= Devices; ++device)
        devices.push_back(device);
    // Registers device numbers 1 to 8, the same numbers the files were written under.
    testing_support::setDevices(registry, devices);
    testing_support::RecordingUploadLink link;
    // Timed from before the uploader is built, so setup and the whole run both count.
    const auto start = std::chrono::steady_clock::now();
    brisco::TSendToServer upload(registry, { dataFolder, "127.0.0.1", server.port() }, link);
    upload.start();
    // The hour is only an upper bound on the wait for the link to report the end.
    link.waitFinished(std::chrono::hours(1));
    upload.join();
    const double uploaded = seconds(start);

    // Every file still on disk counts as not accepted.
    std::size_t left = 0;
    for (const std::string& path : paths)
        left += std::filesystem::exists(path);
    std::printf("%zu DayFiles of %zu bytes, %.0f MB\n", paths.size(), FileSize, megabytes);
    std::printf("plain loopback transfer: %8.1f MB/s\n", megabytes / plain);
    std::printf("upload to the server:    %8.1f MB/s (%zu files not accepted)\n",
        megabytes / uploaded, left);
    // Both runs carry the same bytes, so plain / uploaded equals the upload rate divided by the
    // plain rate.
    std::printf("ratio upload / plain:    %8.2f (goal at least 0.5)\n", plain / uploaded);
    // Fails when any file was left behind.
    return left == 0 ? 0 : 1;
}
