/*
 * Tests MarkDeviceState, which books a connection's byte count, state and event time into the
 * registry entry for its device number and then asks the window for a refresh. SetUp registers
 * device 123. mark builds a connection holding only the number and expected size, so each test
 * sees what one call does to entry(123) and to window.refreshRequests.
 */
#include "collector/core/device_state.h"
#include "collector/core/event_time.h"
#include "tests/collector/core/collector_fixture.h"

namespace collector_tests {
namespace {

    class DeviceState : public CollectorFixture {
    protected:
        void SetUp() override { registerDevices({ { 123, "Pass_123" } }); }

        // expectedSize is the amount each call adds to the entry's received bytes.
        void mark(std::uint32_t number, std::uint32_t expectedSize, brisco::TDeviceState state)
        {
            brisco::TConnVars conn;
            conn.deviceNumber = number;
            conn.expectedSize = expectedSize;
            brisco::MarkDeviceState(context, conn, state);
        }
    };

    TEST_F(DeviceState, BooksSizeStateAndTimeThenAsksForARefresh)
    {
        mark(123, 24, brisco::Receiving);
        mark(123, 0, brisco::Finished);
        const brisco::TGSMEntry booked = entry(123);
        EXPECT_EQ(booked.state, brisco::Finished);
        // The counts add up across calls: 24, then 0, gives 24.
        EXPECT_EQ(booked.receivedBytes, 24u);
        const double now = brisco::EventTimeNow();
        // Event times are in days, so the ten-second tolerance is 10 / 86400 of a day.
        EXPECT_NEAR(booked.lastEventTime, now, 10.0 / 86400) << "local time, in days";
        // One refresh request for each of the two marks.
        EXPECT_EQ(window.refreshRequests, 2);
    }

    TEST_F(DeviceState, ReceivedBytesWrapAt32Bits)
    {
        mark(123, 0xFFFFFFF0u, brisco::Receiving);
        mark(123, 0x20, brisco::Receiving);
        // 0xFFFFFFF0 + 0x20 = 0x1_00000010, and only the low 32 bits remain: 0x10.
        EXPECT_EQ(entry(123).receivedBytes, 0x10u);
    }

    TEST_F(DeviceState, NothingHappensWithoutAnEntryToBook)
    {
        // Number 0 and unlisted 456 find no entry, so nothing is booked and no refresh is asked
        // for.
        mark(0, 12, brisco::LinkLost); // no header on the connection
        mark(456, 12, brisco::LinkLost); // no longer listed
        EXPECT_EQ(entry(123).state, brisco::NotDetected);
        EXPECT_EQ(window.refreshRequests, 0);
    }

    TEST_F(DeviceState, ListLockHeldTooLongBooksNothing)
    {
        {
            const ListLockHolder holder(registry.lock());
            // With the list lock held, the mark books nothing and asks for no refresh.
            mark(123, 12, brisco::Receiving);
        }
        EXPECT_EQ(entry(123).receivedBytes, 0u);
        EXPECT_EQ(window.refreshRequests, 0);
    }

} // namespace
} // namespace collector_tests
