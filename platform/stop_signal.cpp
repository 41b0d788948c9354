/*
 * Backs the stop signal with a non-blocking eventfd. Raising it adds to the counter, and polling
 * the descriptor for readability tells whether it was raised.
 */
#include "platform/stop_signal.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace platform {

StopSignal::StopSignal()
    : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

StopSignal::~StopSignal()
{
    ::close(fd_);
}

void StopSignal::raise()
{
    // Never read back, so the descriptor stays readable for every later poll.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(fd_, &one, sizeof one);
}

bool StopSignal::isRaised() const
{
    // A zero time-out makes poll return at once, so this only checks and never waits.
    return waitRaised(0);
}

bool StopSignal::waitRaised(int timeoutMs) const
{
    pollfd entry { fd_, POLLIN, 0 };
    return ::poll(&entry, 1, timeoutMs) == 1;
}

} // namespace platform
