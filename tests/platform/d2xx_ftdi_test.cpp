/*
 * Checks the FTDI library from makeFtdiLibrary against the hardware actually present. With no
 * adapter, every list and open call fails; a handle it never issued fails every call; and libusb
 * open results map to statuses. The last test talks to a real adapter only when an environment
 * variable names its serial number.
 */
#include "platform/d2xx_ftdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <libusb.h>
#include <utility>

using namespace d2xx;

// This machine has no FTDI adapter (and in a container no USB at all).
TEST(FtdiLibrary, WithoutAdaptersListsNothingAndOpensNothing)
{
    const auto library = makeFtdiLibrary();
    // Starting at 99 means a listCount that left count untouched could not pass as zero.
    std::uint32_t count = 99;
    ASSERT_EQ(library->listCount(count), Ok);
    // With an adapter present, the index 0 calls below could succeed, so the test skips instead of
    // failing.
    if (count != 0)
        GTEST_SKIP() << "an FTDI adapter is plugged in";
    std::string text;
    Handle handle = 0;
    EXPECT_NE(library->listDescription(0, text), Ok);
    EXPECT_NE(library->listSerialNumber(0, text), Ok);
    EXPECT_NE(library->open(0, handle), Ok);
    EXPECT_NE(library->openBySerialNumber("A1B2C3", handle), Ok);
}

// Only a missing permission becomes the status that the status line shows in red.
TEST(FtdiLibrary, OnlyAMissingPermissionIsAccessDenied)
{
    // Besides LIBUSB_ERROR_ACCESS, every result here, including LIBUSB_SUCCESS, maps to
    // DeviceNotOpened.
    const std::pair<int, Status> cases[] = {
        { LIBUSB_ERROR_ACCESS, AccessDenied },
        { LIBUSB_SUCCESS, DeviceNotOpened },
        { LIBUSB_ERROR_BUSY, DeviceNotOpened },
        { LIBUSB_ERROR_NO_DEVICE, DeviceNotOpened },
        { LIBUSB_ERROR_NOT_FOUND, DeviceNotOpened },
        { LIBUSB_ERROR_IO, DeviceNotOpened },
        { LIBUSB_ERROR_NO_MEM, DeviceNotOpened },
    };
    for (const auto& [result, status] : cases)
        EXPECT_EQ(statusOfUsbOpen(result), status) << libusb_error_name(result);
}

TEST(FtdiLibrary, UnknownHandleFailsEveryCallAndReadsNothing)
{
    const auto library = makeFtdiLibrary();
    const Handle stale = 12345;
    char buffer[4] = {};
    // done starts at 7, so the checks show that read and write set it to 0 on an unknown handle.
    std::uint32_t done = 7;
    EXPECT_EQ(library->read(stale, buffer, sizeof buffer, done), InvalidHandle);
    EXPECT_EQ(done, 0u);
    done = 7;
    EXPECT_EQ(library->write(stale, "x", 1, done), InvalidHandle);
    EXPECT_EQ(done, 0u);
    EXPECT_NE(library->setDivisor(stale, 3), Ok);
    EXPECT_NE(library->setTimeouts(stale, 500, 500), Ok);
    EXPECT_NE(library->purge(stale, PurgeRx | PurgeTx), Ok);
    EXPECT_NE(library->resetDevice(stale), Ok);
    EXPECT_NE(library->close(stale), Ok);
}

// Runs only against a real adapter: NORVEX_FTDI_SERIAL=<serial number> with a device behind it.
TEST(FtdiLibrary, TalksToTheAdapterNamedInTheEnvironment)
{
    const char* serial = std::getenv("NORVEX_FTDI_SERIAL");
    if (!serial || !*serial)
        GTEST_SKIP() << "NORVEX_FTDI_SERIAL names no adapter";
    const auto library = makeFtdiLibrary();
    Handle handle = 0;
    ASSERT_EQ(library->openBySerialNumber(serial, handle), Ok);
    // The line is set up before any traffic, and both queues are purged so that the bytes read can
    // only be the answer to the command.
    EXPECT_EQ(library->setDivisor(handle, 3), Ok);
    EXPECT_EQ(library->setTimeouts(handle, 500, 500), Ok);
    EXPECT_EQ(library->setDataCharacteristics(handle, Bits8, StopBits1, ParityNone), Ok);
    EXPECT_EQ(library->setFlowControl(handle, FlowNone, 0, 0), Ok);
    EXPECT_EQ(library->setLatencyTimer(handle, 2), Ok);
    EXPECT_EQ(library->purge(handle, PurgeRx | PurgeTx), Ok);
    const std::string command = "FL_READ_VERSION$";
    std::uint32_t written = 0;
    EXPECT_EQ(library->write(handle, command.data(), command.size(), written), Ok);
    EXPECT_EQ(written, command.size());
    char answer[10] = {};
    std::uint32_t received = 0;
    // All ten bytes must arrive within the 500 ms read time-out set above.
    EXPECT_EQ(library->read(handle, answer, sizeof answer, received), Ok);
    EXPECT_EQ(received, sizeof answer);
    EXPECT_EQ(library->close(handle), Ok);
}
