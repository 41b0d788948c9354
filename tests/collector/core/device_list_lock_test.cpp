/*
 * Tests DeviceListLock: the thread holding it may take it again, and any other thread waits at
 * most MaxWait, then gets false instead of blocking.
 */
#include "collector/core/device_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using brisco::DeviceListLock;

TEST(DeviceListLock, TheHolderMayTakeItAgainAndOthersWaitAtMostTheBound)
{
    DeviceListLock lock;
    ASSERT_TRUE(lock.lock());
    ASSERT_TRUE(lock.lock());
    // Taken twice and released once, the lock is still held once by this thread.
    lock.unlock();

    // Still held once: another thread gives up after the bounded wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.lock(); }).get());
    const auto waited = std::chrono::steady_clock::now() - start;
    // The refusal comes only after the full bound, and well before three times it.
    EXPECT_GE(waited, DeviceListLock::MaxWait);
    EXPECT_LT(waited, DeviceListLock::MaxWait * 3);

    // The second unlock releases it fully, so another thread now gets it at once.
    lock.unlock();
    auto other = std::async(std::launch::async, [&] {
        const bool had = lock.lock();
        if (had)
            lock.unlock();
        return had;
    });
    EXPECT_TRUE(other.get());
}
