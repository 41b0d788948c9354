#pragma once

namespace platform {

// A one-shot signal that wakes every poll that watches it: once raised it stays raised, so any
// number of threads blocked in waits see it at once.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void raise();
    bool isRaised() const;
    // Waits at most timeoutMs for the signal; whether it is raised.
    bool waitRaised(int timeoutMs) const;
    // Readable once raised; for poll.
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace platform
