#pragma once

#include <atomic>
#include <chrono>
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
// Recursive, and every wait is bounded. A plain timed mutex with the owner noted for the recursion:
// under load from hundreds of connections it hands over as fast as the system's own mutex, where a
// mutex and condition variable let arriving threads starve waiters past the bound.
class DeviceListLock {
public:
    static constexpr std::chrono::milliseconds MaxWait { 1000 };

    bool lock()
    {
        const auto self = std::this_thread::get_id();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return true;
        }
#ifdef __SANITIZE_THREAD__
        // The thread sanitizer follows pthread_mutex_timedlock (system clock) but not the
        // steady-clock wait that try_lock_for uses.
        if (!mutex_.try_lock_until(std::chrono::system_clock::now() + MaxWait))
            return false;
#else
        if (!mutex_.try_lock_for(MaxWait))
            return false;
#endif
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
        return true;
    }

    void unlock()
    {
        if (--depth_ == 0) {
            owner_.store(std::thread::id(), std::memory_order_relaxed);
            mutex_.unlock();
        }
    }

private:
    std::timed_mutex mutex_;
    std::atomic<std::thread::id> owner_;
    int depth_ = 0; // used by the owner only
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
