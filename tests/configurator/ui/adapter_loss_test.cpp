/*
 * Checks how the device window reacts when its USB adapter disappears during a read or a write,
 * and when listing or opening the adapter is refused. The DeviceFormTest fixture supplies a
 * simulated adapter bus, a device that logs and answers commands, and a clock that the form's
 * pauses advance, so durations are checked as exact milliseconds. DeviceChange runs a detection
 * and read, and Button5Click a write.
 */
#include "tests/configurator/ui/device_form_fixture.h"
#include "tests/support/common/screenshot.h"

#include "configurator/ui/button_page_control.h"

#include <QLabel>
#include <QPushButton>

// Adapters that go away in the middle of a sequence, and adapters that this user may not open.
namespace {

using d2xx::Operation;
using tarnel::StatusColor;
using tarnel_testing::DeviceFormTest;

// Shown whenever a list or open query is refused for access; the status line must fit all of it.
const QString AccessDenied
    = "Нет доступа к адаптеру USB: нужны правило udev и группа plugdev (см. README)";

class AdapterLossTest : public DeviceFormTest {
protected:
    void unplugOn(const std::string& command)
    {
        // Unplugs adapter 00123 the moment the device receives the given command, so the step that
        // sent it fails in the middle of the sequence.
        device->on(command).whenReceived([this] { adapters.unplug("00123"); });
    }

    // The event that the removal itself brings.
    void removalEvent() { form.DeviceChange(); }

    void expectPlaceholders()
    {
        EXPECT_EQ(form.SerNum->text(), "Номер");
        EXPECT_EQ(form.Panel16->text(), "Прошивка");
        EXPECT_FALSE(form.Button5->isEnabled());
        EXPECT_EQ(form.currentDeviceNumber(), 0);
    }

    // The status line shows all of its text.
    void expectStatusFits()
    {
        // heightForWidth at the label's current width is the height the wrapped text needs; if it
        // exceeded the label's height, the end of the text would be cut off.
        EXPECT_LE(form.CommandInfo->heightForWidth(form.CommandInfo->width()),
            form.CommandInfo->height());
    }
};

TEST_F(AdapterLossTest, UnpluggedDuringTheReadEndsInBoundedTimeAndTheRemovalShowsPlaceholders)
{
    unplugOn("GSM_GET_PASSWORD$");
    const std::uint64_t start = clock.nowMs();
    form.DeviceChange();
    // The step's ten attempts fail at once, with their pauses; the four later reads find no
    // adapter to open; a pause follows every read.
    EXPECT_EQ(clock.nowMs() - start, 10 * 100 + 5 * 1000);
    EXPECT_EQ(form.CommandInfo->text(), "Ошибка при открытии порта USB");
    EXPECT_EQ(form.statusColor(), StatusColor::Red);
    // The serial number read before the failing step stays on screen until the removal event.
    EXPECT_EQ(form.SerNum->text(), "00123");

    removalEvent();
    expectPlaceholders();
}

TEST_F(AdapterLossTest, UnpluggedDuringTheWriteEndsInBoundedTimeAndTheRemovalShowsPlaceholders)
{
    form.DeviceChange();
    ASSERT_TRUE(form.Button5->isEnabled());
    ASSERT_EQ(form.Edit6->text(), "Pass1234");
    unplugOn("FL_SET_RATE,");
    const std::uint64_t start = clock.nowMs();
    form.Button5Click();
    // Only the failing step's ten attempts with their 100 ms pauses count, 10 × 100 = 1000 ms,
    // since no later step runs.
    EXPECT_EQ(clock.nowMs() - start, 10 * 100);
    EXPECT_EQ(form.CommandInfo->text(), "Ошибка отправки данных устройству");
    EXPECT_EQ(form.statusColor(), StatusColor::Red);
    // The password was never sent, so nothing was stored.
    EXPECT_EQ(form.deviceRecords()->count(), 0u);
    // Every open of the adapter is matched by a close, although the write stopped midway.
    EXPECT_EQ(std::ranges::count(adapters.calls(), Operation::Close),
        std::ranges::count(adapters.calls(), Operation::OpenBySerialNumber));

    removalEvent();
    expectPlaceholders();
}

TEST_F(AdapterLossTest, AdapterThatMayNotBeQueriedSaysHowToAllowIt)
{
    for (const Operation query : { Operation::ListDescription, Operation::ListSerialNumber }) {
        SCOPED_TRACE(testing::Message() << query);
        // Clears the status first, so the message checked below can only come from this detection.
        form.showFinalText("");
        adapters.fail(query, d2xx::SimulatedBus::Always, d2xx::AccessDenied);
        form.DeviceChange();
        EXPECT_EQ(form.CommandInfo->text(), AccessDenied);
        EXPECT_EQ(form.statusColor(), StatusColor::Red);
        expectStatusFits();
        // No command reaches the device while the adapter cannot be queried.
        EXPECT_TRUE(device->received().empty());

        // With the rule in place, plugging the adapter in again reads it.
        adapters.stopFailing(query);
        form.DeviceChange();
        EXPECT_EQ(form.CommandInfo->text(), "Данные успешно считаны из устройства");
        // Unplugging, a detection and a fresh plug give the next query a newly plugged device with
        // an empty log.
        adapters.unplug("00123");
        form.DeviceChange();
        adapters.plug("Norvex", "00123", device);
        device->clearReceived();
    }
}

TEST_F(AdapterLossTest, AdapterThatMayNotBeOpenedSaysHowToAllowIt)
{
    adapters.fail(Operation::OpenBySerialNumber, d2xx::SimulatedBus::Always, d2xx::AccessDenied);
    form.DeviceChange();
    EXPECT_EQ(form.CommandInfo->text(), AccessDenied);
    EXPECT_EQ(form.statusColor(), StatusColor::Red);
    // A second read attempt shows the same message.
    form.Button2Click();
    EXPECT_EQ(form.CommandInfo->text(), AccessDenied);
    expectStatusFits();
    form.PageControl2->tabOf(form.TabSheet11)->click();
    testing_support::saveScreenshot(&form, dir.path(), "tarnel-access-denied");
}

TEST_F(AdapterLossTest, OtherFailuresStaySilentAsBefore)
{
    for (const Operation query : { Operation::ListDescription, Operation::ListSerialNumber }) {
        SCOPED_TRACE(testing::Message() << query);
        form.showFinalText("before");
        // A single I/O error on a list query leaves the earlier status untouched. A device that
        // cannot be opened gets the general port-open error, not the access text.
        adapters.fail(query, 1, d2xx::IoError);
        form.DeviceChange();
        EXPECT_EQ(form.CommandInfo->text(), "before");
    }
    adapters.fail(Operation::OpenBySerialNumber, d2xx::SimulatedBus::Always, d2xx::DeviceNotOpened);
    form.DeviceChange();
    EXPECT_EQ(form.CommandInfo->text(), "Ошибка при открытии порта USB");
}

} // namespace
