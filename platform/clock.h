#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// Milliseconds and sleeps for every time-out of the programs, so tests can run on virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t nowMs() = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
};

class SteadyClock final : public Clock {
public:
    std::uint64_t nowMs() override;
    void sleepMs(std::uint32_t ms) override;
};

// Time moves only when somebody sleeps or advances it; nothing waits for real. Safe to read on
// worker threads while a test advances it.
class VirtualClock final : public Clock {
public:
    std::uint64_t nowMs() override { return now_; }
    void sleepMs(std::uint32_t ms) override { now_ += ms; }
    void advanceTo(std::uint64_t ms)
    {
        std::uint64_t now = now_;
        while (ms > now && !now_.compare_exchange_weak(now, ms)) { }
    }

private:
    std::atomic<std::uint64_t> now_ = 0;
};

} // namespace platform
