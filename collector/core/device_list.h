#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brisco {

enum TDeviceState : std::int32_t {
    NotDetected = 0,
    Receiving = 1,
    Finished = 2,
    LinkLost = 3,
};

// One known device.
struct TGSMEntry {
    TGSMEntry(std::uint32_t number, std::string password)
        : number(number)
        , password(std::move(password))
    {
    }

    std::uint32_t number;
    std::string name;
    std::string password;
    TDeviceState state = NotDetected;
    std::uint32_t receivedBytes = 0;
    double lastEventTime = 0; // days since 1899-12-30, local time; 0 = none
};

// Ascending by number, numbers unique.
using DeviceList = std::vector<std::unique_ptr<TGSMEntry>>;

// "BriscoGsmMutex": guards which list is current and every use of its entries off the main thread.
// Recursive, and every wait is bounded. Built on a plain mutex and a condition variable rather than
// std::recursive_timed_mutex, whose timed lock ThreadSanitizer does not follow.
class DeviceListLock {
public:
    static constexpr std::chrono::milliseconds MaxWait { 1000 };

    bool lock()
    {
        std::unique_lock guard(mutex_);
        const auto self = std::this_thread::get_id();
        if (depth_ > 0 && owner_ == self) {
            ++depth_;
            return true;
        }
        if (!released_.wait_for(guard, MaxWait, [this] { return depth_ == 0; }))
            return false;
        owner_ = self;
        depth_ = 1;
        return true;
    }

    void unlock()
    {
        std::lock_guard guard(mutex_);
        if (--depth_ == 0) {
            owner_ = {};
            released_.notify_one();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
};

// Holds the lock for a scope when it could be had within the bounded wait.
class DeviceListGuard {
public:
    explicit DeviceListGuard(DeviceListLock& lock)
        : lock_(lock)
        , owned_(lock.lock())
    {
    }
    ~DeviceListGuard()
    {
        if (owned_)
            lock_.unlock();
    }
    DeviceListGuard(const DeviceListGuard&) = delete;
    DeviceListGuard& operator=(const DeviceListGuard&) = delete;

    explicit operator bool() const { return owned_; }

private:
    DeviceListLock& lock_;
    bool owned_;
};

} // namespace brisco
