#pragma once

#include "platform/clock.h"
#include "tests/support/collector/device_uploader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace testing_support {

// A device on a link that may break: it waits for the reply to each block, and when none comes it
// drops the connection, connects again and sends the block again. A fresh connection keeps a late
// reply from being taken for the next block's.
class ResendingDevice {
public:
    // patienceMs bounds each delivery, reconnections included.
    explicit ResendingDevice(std::uint16_t port, std::uint32_t patienceMs = 60000);

    // Sends packet until reply comes back; false when the patience ran out.
    bool deliver(const std::string& packet, const std::string& reply);
    // Sends packet on the connection (made when there is none) and reads nothing back.
    bool sendOnly(const std::string& packet);
    // The reply that belongs to the packet just sent never reaches the device.
    void dropConnection() { link_.reset(); }
    int connections() const { return connections_; }

private:
    bool connect(std::uint64_t deadlineMs);

    const std::uint16_t port_;
    const std::uint32_t patienceMs_;
    platform::SteadyClock clock_;
    std::optional<DeviceUploader> link_;
    int connections_ = 0;
};

// The data DayFiles of a device folder one after the other, oldest day first.
std::string storedData(const std::string& deviceFolder);

} // namespace testing_support
