#include "tests/configurator/ui/form_fixture.h"

#include <QLabel>
#include <QPushButton>

#include <cstdlib>

namespace {

// Runs only against a real device: NORVEX_FTDI_SERIAL=<serial number of its adapter>, with the
// udev rule of packaging/ installed so that the adapter can be opened without root.
class HardwareReadTest : public testing::Test, protected tarnel_testing::FormEnvironment { };

TEST_F(HardwareReadTest, DetectionReadsTheDeviceOnTheNamedAdapter)
{
    const char* serial = std::getenv("NORVEX_FTDI_SERIAL");
    if (!serial || !*serial)
        GTEST_SKIP() << "NORVEX_FTDI_SERIAL names no adapter";
    platform::SteadyClock steady;
    const auto ftdi = d2xx::makeFtdiLibrary();
    tarnel::TGpsConfForm form({ steady, sound, shell, dialogs, *ftdi, protection, reporter,
        QString::fromStdString(programPath) });
    form.show();
    form.DeviceChange();
    EXPECT_EQ(form.currentDeviceNumber(), std::atol(serial));
    EXPECT_TRUE(form.Panel16->text().startsWith("Ver. "));
    EXPECT_TRUE(form.Button5->isEnabled());
    EXPECT_EQ(form.statusColor(), tarnel::StatusColor::Black);
}

} // namespace
