/*
 * Fills the registry with a device list and records what the upload code shows. Statuses and the
 * end of a run are kept under one mutex, and waitFinished blocks on a condition variable until
 * SendFinished sets the flag. reset clears both, so a flag left from one run cannot end the next
 * run's wait at once.
 */
#include "tests/support/collector/upload_fixture.h"

namespace testing_support {

void setDevices(brisco::DeviceRegistry& registry, const std::vector<std::uint32_t>& numbers)
{
    auto list = std::make_unique<brisco::DeviceList>();
    for (std::uint32_t number : numbers)
        list->push_back(std::make_unique<brisco::TGSMEntry>(number, "pw"));
    // The guard holds the registry's lock for the whole replacement.
    brisco::DeviceListGuard guard(registry.lock());
    registry.replace(std::move(list));
}

void RecordingUploadLink::ShowSendStatus(std::uint32_t device, brisco::TSendStatus status)
{
    std::lock_guard lock(mutex_);
    shown_.emplace_back(device, status);
}

void RecordingUploadLink::SendFinished()
{
    std::lock_guard lock(mutex_);
    finished_ = true;
    finishedChanged_.notify_all();
}

void RecordingUploadLink::reset()
{
    std::lock_guard lock(mutex_);
    finished_ = false;
    shown_.clear();
}

bool RecordingUploadLink::waitFinished(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // The predicate is checked before the first wait and after each wakeup, so a finish that came
    // earlier returns true at once; false means the timeout passed with the flag still unset.
    return finishedChanged_.wait_for(lock, timeout, [this] { return finished_; });
}

std::vector<std::pair<std::uint32_t, brisco::TSendStatus>> RecordingUploadLink::shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

std::vector<brisco::TSendStatus> RecordingUploadLink::shownFor(std::uint32_t device) const
{
    std::lock_guard lock(mutex_);
    std::vector<brisco::TSendStatus> statuses;
    for (const auto& [number, status] : shown_)
        if (number == device)
            statuses.push_back(status);
    return statuses;
}

} // namespace testing_support
