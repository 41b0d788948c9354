/*
 * The real clock reads milliseconds from the monotonic steady clock and sleeps by blocking the
 * calling thread.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

std::uint64_t SteadyClock::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleepMs(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace platform
