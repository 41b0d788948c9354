/*
 * Drives device detection in the settings window against scripted devices on a simulated adapter
 * bus. DeviceChange enumerates the adapters and reads only those whose description matches exactly
 * and whose serial number parses to 1 through 99999. A read sends FL_READ_VERSION$, fills the
 * serial number, firmware, MAC and status fields, and enables Button5 on success. The tests also
 * pin down retries, the skip after five failed reads, what survives removal, and which adapter
 * Button2Click opens.
 */
#include "tests/configurator/ui/device_form_fixture.h"
#include "tests/support/common/list_ends.h"
#include "tests/support/common/screenshot.h"

#include "configurator/ui/button_page_control.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using d2xx::Operation;
using tarnel::TGpsConfForm;
using tarnel_testing::DeviceFormTest;
using testing_support::ScriptedNorvexDevice;

// The status text after a successful read, which the tests compare against CommandInfo.
const QString Success = "Данные успешно считаны из устройства";

class DetectionTest : public DeviceFormTest {
protected:
    // The base fixture plugs in 00123, and removing it leaves an empty bus for each test to fill.
    DetectionTest() { adapters.unplug("00123"); }

    // What an enumeration that finds no adapter leaves.
    void expectPlaceholders()
    {
        EXPECT_EQ(form.SerNum->text(), "Номер");
        EXPECT_EQ(form.Panel16->text(), "Прошивка");
        EXPECT_FALSE(form.Button5->isEnabled());
    }

    // Counts the entries for one operation, such as Open or OpenBySerialNumber, in the adapters'
    // call log.
    std::size_t opensBy(Operation operation) const
    {
        return static_cast<std::size_t>(std::ranges::count(adapters.calls(), operation));
    }
};

TEST_F(DetectionTest, OnlyAnExactDescriptionIsRead)
{
    struct Case {
        std::string description;
        bool read;
    };
    // Matching is case sensitive and whole, so a trailing space or an extra character rejects the
    // adapter.
    const Case cases[] = {
        { "Norvex", true },
        { "DUSKMARE", true },
        { "norvex", false },
        { "Norvex ", false },
        { "Duskmare", false },
        { "DUSKMARE1", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ScriptedNorvexDevice& behind = plug(c.description, "00123");
        form.DeviceChange();
        // A rejected adapter receives no command at all.
        EXPECT_EQ(!behind.received().empty(), c.read);
        EXPECT_EQ(form.SerNum->text(), c.read ? "00123" : "Номер");
        // Emptying the bus before the next case clears the memory of devices already handled,
        // which would otherwise block a new read.
        adapters.unplug("00123");
        form.DeviceChange();
        expectPlaceholders();
    }
}

TEST_F(DetectionTest, SerialNumbersOutsideOneTo99999ShowThePlaceholders)
{
    ScriptedNorvexDevice& good = plug("Norvex", "00007");
    form.DeviceChange();
    EXPECT_EQ(form.SerNum->text(), "00007");
    EXPECT_EQ(form.currentDeviceNumber(), 7);
    EXPECT_TRUE(form.Button5->isEnabled());
    const QString mac = form.MacView->text();

    // Each of these is rejected: 123456 is above 99999, AB123 and 00000 give 0, -7 is negative,
    // and 4294967303 is 2^32 + 7, which would pass as 7 if cut to 32 bits.
    for (const std::string bad : { "123456", "AB123", "00000", "-7", "4294967303" }) {
        SCOPED_TRACE(bad);
        // Button5 is re-enabled each time so that the rejection is seen to disable it.
        form.Button5->setEnabled(true);
        ScriptedNorvexDevice& behind = plug("Norvex", bad);
        good.clearReceived();
        form.DeviceChange();
        EXPECT_TRUE(behind.received().empty());
        // The accepted 00007 adapter beside it is not read again either.
        EXPECT_TRUE(good.received().empty());
        expectPlaceholders();
        // The device number and MAC keep the values from the last good read.
        EXPECT_EQ(form.currentDeviceNumber(), 7);
        EXPECT_EQ(form.MacView->text(), mac);
        adapters.unplug(bad);
    }
}

TEST_F(DetectionTest, SerialNumberReadAsAtolAndShownWithFiveDigits)
{
    struct Case {
        std::string serialNumber;
        QString shown;
        std::int32_t number;
    };
    // The number is shown with zero padding and parsed like atol, which skips leading space and
    // stops at the first non-digit, so " 42AB" gives 42.
    const Case cases[] = {
        { "00123", "00123", 123 },
        { "7", "00007", 7 },
        { " 42AB", "00042", 42 },
        { "99999", "99999", 99999 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serialNumber);
        ScriptedNorvexDevice& behind = plug("Norvex", c.serialNumber);
        form.DeviceChange();
        EXPECT_EQ(form.SerNum->text(), c.shown);
        EXPECT_EQ(form.currentDeviceNumber(), c.number);
        EXPECT_EQ(testing_support::firstOf(behind.received()), "FL_READ_VERSION$");
        EXPECT_EQ(form.CommandInfo->text(), Success);
        adapters.unplug(c.serialNumber);
        form.DeviceChange();
    }
}

TEST_F(DetectionTest, MacAddressFollowsTheDeviceNumberAndStaysAfterRemoval)
{
    struct Case {
        std::string serialNumber;
        QString mac;
    };
    // The cases fit the last three MAC bytes being the number minus 89999, wrapped to 24 bits. For
    // example, 99999 gives 10000, which is hex 27 10, and 1 gives -89998, which wraps to FE A0 72.
    const Case cases[] = {
        { "90000", "00 50 25 00 00 01" },
        { "99999", "00 50 25 00 27 10" },
        { "89999", "00 50 25 00 00 00" },
        { "00001", "00 50 25 FE A0 72" },
    };
    EXPECT_EQ(form.MacView->text(), "00 50 25 00 00 00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serialNumber);
        plug("DUSKMARE", c.serialNumber);
        form.DeviceChange();
        EXPECT_EQ(form.MacView->text(), c.mac);
        adapters.unplug(c.serialNumber);
        form.DeviceChange();
        EXPECT_EQ(form.MacView->text(), c.mac);
    }
}

TEST_F(DetectionTest, RemovalOfTheLastAdapterRestoresThePlaceholders)
{
    ScriptedNorvexDevice& behind = plug("Norvex", "00123");
    // A distinctive rate shows that Edit1 was filled from this device.
    behind.settings.rate = 25;
    form.DeviceChange();
    EXPECT_EQ(form.Panel16->text(), "Ver. 0.40");
    const QString mac = form.MacView->text();

    adapters.unplug("00123");
    form.DeviceChange();
    expectPlaceholders();
    // The number falls to 0, while the MAC, Edit1 and the status keep the last read.
    EXPECT_EQ(form.currentDeviceNumber(), 0);
    EXPECT_EQ(form.MacView->text(), mac);
    EXPECT_EQ(form.Edit1->text(), "25");
    EXPECT_EQ(form.CommandInfo->text(), Success);

    // With no adapter accepted, the read opens the first adapter there is.
    ScriptedNorvexDevice& next = plug("Norvex", "00321");
    // Clearing the log makes the counts below come only from the click.
    adapters.clearCalls();
    form.Button2Click();
    EXPECT_EQ(opensBy(Operation::Open), 1u);
    EXPECT_EQ(opensBy(Operation::OpenBySerialNumber), 0u);
    EXPECT_FALSE(next.received().empty());
}

TEST_F(DetectionTest, RemovalBesideAnotherAdapterChangesNothingAndTheDeviceIsNotReadAgain)
{
    // A foreign adapter with no device behind it keeps the bus from becoming empty.
    plug("FT232R USB UART", "A5XK3", false);
    ScriptedNorvexDevice& behind = plug("Norvex", "00123");
    form.DeviceChange();
    ASSERT_EQ(form.SerNum->text(), "00123");

    adapters.unplug("00123");
    form.DeviceChange();
    EXPECT_EQ(form.SerNum->text(), "00123");
    EXPECT_EQ(form.Panel16->text(), "Ver. 0.40");
    EXPECT_TRUE(form.Button5->isEnabled());
    EXPECT_EQ(form.currentDeviceNumber(), 123);

    // The same device is plugged in again and is not re-read, because an adapter stayed on the bus
    // throughout.
    adapters.plug("Norvex", "00123", &behind);
    behind.clearReceived();
    form.DeviceChange();
    EXPECT_TRUE(behind.received().empty());
}

TEST_F(DetectionTest, FiveFailedReadsAndTheDeviceIsNotReadAgainUntilNoAdapterIsLeft)
{
    form.DeviceChange();
    expectPlaceholders();
    ScriptedNorvexDevice& behind = plug("Norvex", "00123");
    // Fifty silent answers cover five reads of ten attempts each.
    behind.on("FL_READ_VERSION").times(50).silent();
    // On the simulated clock this totals 5 × (10 × 600 + 1000) = 35000 ms.
    const std::uint64_t start = clock.nowMs();
    form.DeviceChange();
    EXPECT_EQ(std::ranges::count(behind.received(), "FL_READ_VERSION$"), 50);
    // Ten attempts of 500 ms read time-out and 100 ms pause per read, 1000 ms after each read.
    EXPECT_EQ(clock.nowMs() - start, 5 * (10 * 600 + 1000));
    // The serial number stays shown, but writing is disabled and the status reports the error.
    EXPECT_EQ(form.SerNum->text(), "00123");
    EXPECT_EQ(form.CommandInfo->text(), "Ошибка чтения версии устройства");
    EXPECT_FALSE(form.Button5->isEnabled());

    behind.clearReceived();
    form.DeviceChange();
    // Once it has failed, the device is skipped on later events.
    EXPECT_TRUE(behind.received().empty());

    // Unplugging the only adapter clears that state, and the replugged device reads fine because
    // its 50 silent answers are used up.
    adapters.unplug("00123");
    form.DeviceChange();
    adapters.plug("Norvex", "00123", &behind);
    form.DeviceChange();
    EXPECT_EQ(form.CommandInfo->text(), Success);
    EXPECT_TRUE(form.Button5->isEnabled());
}

TEST_F(DetectionTest, AReadThatSucceedsOnALaterAttemptEnablesWriting)
{
    form.Button5->setEnabled(false);
    plug("Norvex", "00123");
    // Two opens fail and the third succeeds within the same detection.
    adapters.fail(Operation::OpenBySerialNumber, 2);
    form.DeviceChange();
    EXPECT_EQ(opensBy(Operation::OpenBySerialNumber), 3u);
    EXPECT_EQ(form.CommandInfo->text(), Success);
    EXPECT_TRUE(form.Button5->isEnabled());
}

TEST_F(DetectionTest, EachAcceptedAdapterIsTheOneRead)
{
    // A foreign adapter at index 0 with something behind it that would answer.
    ScriptedNorvexDevice& foreign = plug("FT232R USB UART", "A5XK3");
    ScriptedNorvexDevice& first = plug("Norvex", "00001");
    ScriptedNorvexDevice& second = plug("DUSKMARE", "00002");
    first.settings.rate = 11;
    second.settings.rate = 22;
    form.DeviceChange();
    EXPECT_TRUE(foreign.received().empty());
    EXPECT_EQ(testing_support::firstOf(first.received()), "FL_READ_VERSION$");
    EXPECT_EQ(testing_support::firstOf(second.received()), "FL_READ_VERSION$");
    // The last accepted adapter read wins the display, showing 00002 and its rate 22.
    EXPECT_EQ(form.SerNum->text(), "00002");
    EXPECT_EQ(form.currentDeviceNumber(), 2);
    EXPECT_EQ(form.Edit1->text(), "22");
    // Adapters are opened by serial number, not by index.
    EXPECT_EQ(opensBy(Operation::Open), 0u);

    // Button2 reads the device shown.
    first.clearReceived();
    second.clearReceived();
    form.Button2Click();
    EXPECT_TRUE(first.received().empty());
    EXPECT_FALSE(second.received().empty());
}

TEST_F(DetectionTest, FailedQueries)
{
    plug("Norvex", "00123");
    form.Button5->setEnabled(true);

    // A failed description query ends the enumeration; a failed serial-number query skips.
    for (const Operation operation : { Operation::ListDescription, Operation::ListSerialNumber }) {
        SCOPED_TRACE(testing::Message() << operation);
        adapters.fail(operation, 1);
        form.DeviceChange();
        EXPECT_EQ(form.SerNum->text(), "Номер");
        // A failed query leaves Button5 as it was, unlike the full placeholder state.
        EXPECT_TRUE(form.Button5->isEnabled());
        EXPECT_EQ(form.currentDeviceNumber(), 0);
    }

    // With no failure queued, the same adapter is read and gives 123.
    form.DeviceChange();
    EXPECT_EQ(form.currentDeviceNumber(), 123);
    // A count that cannot be had counts as no adapter.
    adapters.fail(Operation::ListCount, 1);
    form.DeviceChange();
    expectPlaceholders();
    EXPECT_EQ(form.currentDeviceNumber(), 0);
}

// The window open, a device plugged in later: the device-change event alone reads it.
TEST_F(DetectionTest, HotPluggedDeviceIsReadWithoutAClick)
{
    // Runs the detection queued at start-up, which finds the emptied bus.
    QCoreApplication::processEvents();
    expectPlaceholders();

    ScriptedNorvexDevice& behind = plug("Norvex", "00123");
    behind.settings.rate = 42;
    // Queued like a device-change event, so only the event loop runs the detection.
    QMetaObject::invokeMethod(&form, &TGpsConfForm::DeviceChange, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.SerNum->text(), "00123");
    EXPECT_EQ(form.Panel16->text(), "Ver. 0.40");
    EXPECT_TRUE(form.Button5->isEnabled());
    EXPECT_EQ(form.Edit1->text(), "42");
    EXPECT_EQ(form.CommandInfo->text(), Success);
    // Switches to the tabs captured in the screenshot.
    form.PageControl2->tabOf(form.TabSheet11)->click();
    form.PageControl1->tabOf(form.TabSheet5)->click();
    testing_support::saveScreenshot(&form, dir.path(), "tarnel-read-device");

    adapters.unplug("00123");
    QMetaObject::invokeMethod(&form, &TGpsConfForm::DeviceChange, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    expectPlaceholders();
    testing_support::saveScreenshot(&form, dir.path(), "tarnel-read-unplugged");
}

} // namespace
