/*
 * Simulates a device that resends a block until the expected reply comes back, over as many
 * connections as needed within a time bound. connect retries connecting at short pauses until a
 * deadline; deliver and sendOnly use it and share the one optional link. storedData joins the
 * device's day files in date order for comparison with what was sent.
 */
#include "tests/support/collector/resending_device.h"

#include "tests/support/common/temp_dir.h"

#include <filesystem>
#include <map>

namespace testing_support {

namespace {
    // A single reply wait, which is separate from the patience, so a delivery can run past its
    // patience by up to this much.
    constexpr int ReplyWaitMs = 5000;
    constexpr std::uint32_t RetryPauseMs = 50;
}

ResendingDevice::ResendingDevice(std::uint16_t port, std::uint32_t patienceMs)
    : port_(port)
    , patienceMs_(patienceMs)
{
}

bool ResendingDevice::connect(std::uint64_t deadlineMs)
{
    // With a link already present, this returns true at once without counting a connection.
    while (!link_) {
        DeviceUploader attempt(port_);
        if (attempt.connected()) {
            // Only successful attempts are kept and counted; a failed attempt is dropped before
            // the next try.
            link_.emplace(std::move(attempt));
            ++connections_;
        } else if (clock_.nowMs() >= deadlineMs) {
            return false;
        } else {
            clock_.sleepMs(RetryPauseMs);
        }
    }
    return true;
}

bool ResendingDevice::deliver(const std::string& packet, const std::string& reply)
{
    // One deadline covers every retry of this packet, not each attempt.
    const std::uint64_t deadline = clock_.nowMs() + patienceMs_;
    while (connect(deadline)) {
        if (link_->send(packet) && link_->receiveReply(ReplyWaitMs) == reply)
            return true;
        // The next attempt uses a fresh connection, so a late reply to this attempt cannot be read
        // as the reply to the next one.
        dropConnection();
        if (clock_.nowMs() >= deadline)
            return false;
        clock_.sleepMs(RetryPauseMs);
    }
    return false;
}

bool ResendingDevice::sendOnly(const std::string& packet)
{
    // Makes no retry: a failed send just returns false and keeps the link.
    return connect(clock_.nowMs() + patienceMs_) && link_->send(packet);
}

std::string storedData(const std::string& deviceFolder)
{
    // "NNNNN-DDMMYY.bin", ordered by YYMMDD.
    std::map<std::string, std::string> byDay;
    // Iteration errors are ignored, so a missing folder gives an empty string.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(deviceFolder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 16 && name.ends_with(".bin"))
            byDay[name.substr(10, 2) + name.substr(8, 2) + name.substr(6, 2)]
                = readFile(entry.path().string());
    }
    std::string data;
    for (const auto& [day, bytes] : byDay)
        data += bytes;
    return data;
}

} // namespace testing_support
