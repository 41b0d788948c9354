/*
 * VirtualClock moves only when asked: ten 600 ms sleeps make 6000, and advanceTo moves it forward
 * but never back. SteadyClock's sleep must last at least the time asked.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(Clock, VirtualTimeMovesOnlyBySleepsAndAdvances)
{
    platform::VirtualClock clock;
    EXPECT_EQ(clock.nowMs(), 0u);
    for (int attempt = 0; attempt < 10; ++attempt)
        clock.sleepMs(600);
    EXPECT_EQ(clock.nowMs(), 6000u);
    clock.advanceTo(7000);
    EXPECT_EQ(clock.nowMs(), 7000u);
    clock.advanceTo(5000); // never backwards
    EXPECT_EQ(clock.nowMs(), 7000u);
}

TEST(Clock, SteadyClockSleepsAtLeastTheTimeAsked)
{
    platform::SteadyClock clock;
    const auto start = clock.nowMs();
    clock.sleepMs(20);
    EXPECT_GE(clock.nowMs() - start, 20u);
}
