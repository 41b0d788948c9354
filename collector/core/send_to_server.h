#pragma once

#include "collector/core/device_registry.h"
#include "collector/core/send_status.h"
#include "collector/core/upload_connection.h"
#include "collector/core/upload_link.h"
#include "collector/core/upload_reply.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brisco {

// Where the upload takes its files and sends them: the COMMON settings.
struct UploadTarget {
    std::string dataFolder;
    std::string serverIp;
    std::int32_t serverPort = 0; // its low 16 bits
};

// The upload thread: every DayFile of every known device goes to the server over a connection of
// its own and is deleted once the server has accepted it.
class TSendToServer {
public:
    TSendToServer(DeviceRegistry& registry, UploadTarget target, UploadLink& link,
        UploadTimeouts timeouts = {});
    // Stops and joins; the link must not then be waiting for the calling thread.
    ~TSendToServer();
    TSendToServer(const TSendToServer&) = delete;
    TSendToServer& operator=(const TSendToServer&) = delete;

    void start();
    // Ends the run at once: a name look-up, connection attempt, send or reply wait under way is
    // abandoned, and the current file stays for the next run.
    void stop();
    void join();
    // SendDone, or SendNoConnection when a connection to the server failed; read after join().
    TSendStatus result() const { return result_; }

private:
    void Execute();
    std::optional<std::uint32_t> deviceAt(std::size_t index);
    // False when a connection to the server failed, which ends the run.
    bool sendDeviceFiles();
    TSendStatus SendFile(std::uint32_t device, const std::string& path, const std::string& name);
    bool ConnectToServer();
    void CloseConnection();
    std::optional<std::vector<std::uint8_t>> SendRecord(
        const std::uint8_t* record, std::size_t length);
    void ShowSendStatus();
    // Room for one record; kept from file to file, so a run allocates it only as files grow.
    std::uint8_t* recordBuffer(std::size_t length);

    DeviceRegistry& registry_;
    const UploadTarget target_;
    UploadLink& link_;
    const UploadTimeouts timeouts_;

    UploadConnection connection_;
    TSendStatus status_ = SendDone;
    std::uint32_t device_ = 0;
    TSendStatus result_ = SendDone;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t bufferSize_ = 0;

    std::atomic<bool> stopping_ { false };
    std::thread thread_;
};

} // namespace brisco
