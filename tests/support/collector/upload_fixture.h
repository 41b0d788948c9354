#pragma once

#include "collector/core/device_registry.h"
#include "collector/core/send_to_server.h"
#include "collector/core/upload_link.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Makes these device numbers the registry's current list.
void setDevices(brisco::DeviceRegistry& registry, const std::vector<std::uint32_t>& numbers);

// Stands in for the main window: records every status shown and the end of the run.
class RecordingUploadLink : public brisco::UploadLink {
public:
    void ShowSendStatus(std::uint32_t device, brisco::TSendStatus status) override;
    void SendFinished() override;

    // Waits (real time, bounded) for SendFinished; false when it did not come.
    // Forgets what was recorded, for the next run.
    void reset();
    bool waitFinished(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    std::vector<std::pair<std::uint32_t, brisco::TSendStatus>> shown() const;
    std::vector<brisco::TSendStatus> shownFor(std::uint32_t device) const;

private:
    mutable std::mutex mutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
    std::vector<std::pair<std::uint32_t, brisco::TSendStatus>> shown_;
};

} // namespace testing_support
