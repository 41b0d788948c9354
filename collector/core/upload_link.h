#pragma once

#include "collector/core/send_status.h"

#include <cstdint>

namespace brisco {

// How the upload thread reaches the main window; the form implements it with calls onto the main
// thread.
class UploadLink {
public:
    virtual ~UploadLink() = default;
    // Writes the status into the device's rows; returns once the main thread has done it.
    virtual void ShowSendStatus(std::uint32_t device, TSendStatus status) = 0;
    // The upload's body has returned; queued onto the main thread, returns at once.
    virtual void SendFinished() = 0;
};

} // namespace brisco
