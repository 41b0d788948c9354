#pragma once

#include "platform/exception.h"
#include "tests/configurator/ui/form_fixture.h"
#include "tests/support/configurator/scripted_norvex_device.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace tarnel_testing {

// The window with detection counted instead of run, and the firmware version set as a read-all
// sets it.
class WritingForm final : public tarnel::TGpsConfForm {
public:
    using TGpsConfForm::setFirmwareVersion;
    using TGpsConfForm::TGpsConfForm;
    int detections = 0;

protected:
    void DetectDevice() override { ++detections; }
};

// Outlives the bus it is plugged into.
struct NorvexDeviceHolder {
    testing_support::ScriptedNorvexDevice device;
};

// Device 00001 attached; at start-up the user names a new database file in the open dialog.
class WriteAllTest : public testing::Test, protected NorvexDeviceHolder, protected FormEnvironment {
protected:
    static constexpr const char* Serial = "00001";

    WriteAllTest()
        : form(services())
    {
        adapters.plug("Norvex", Serial, &device);
        dialogs.choose(databasePath());
        form.show();
        // The detection posted at start-up.
        QCoreApplication::processEvents();
        form.detections = 0;
        readDevice(40);
    }

    QString databasePath() const { return QString::fromStdString(dir.file("devices.nvx")); }

    // What detection and a read-all of device 00001 leave in the window.
    void readDevice(int version)
    {
        form.SerNum->setText(Serial);
        form.ShowDeviceMac(1);
        form.setFirmwareVersion(version);
        device.settings.version = "WIFI-0." + std::to_string(version);
        form.AutoIP->setChecked(true);
        form.Sert->setCurrentIndex(0);
        form.WiFiName->setText("NorvexNet");
        form.NoEncr->setChecked(true);
        form.port->setText("5000");
        form.ip->setText("192.168.0.10");
        form.Edit1->setText("10");
        form.Edit2->setText("60");
        form.AnalogTime->setText("60");
        form.CounterTime->setText("3600");
        form.CounterTime34->setText("1");
        form.Edit6->setText("Pass1234");
        form.WriteMethod->setCurrentIndex(0);
        form.Ain1->setText("100");
        form.Usr1->setText("5");
        form.Ain2->setText("1023");
        form.Usr2->setText("16");
        form.GPRS1->setChecked(true);
        form.CheckBox2->setChecked(true);
        form.TempBox3->setChecked(true);
        form.InputBox4->setCurrentIndex(1);
        form.Point1Latd->setText("55");
        form.Point1Latm->setText("45");
        form.Point1Latmm->setText("5");
        form.Point1Lond->setText("37");
        form.Point1Lonm->setText("36");
        form.Point1Lonmm->setText("12345");
        form.Point1Rad->setText("50");
        form.Point2Rad->setText("50");
        form.Point3Rad->setText("50");
        form.Point1InGPRS->setChecked(true);
        form.Button5->setEnabled(true);
    }

    // Runs the write as the button does, keeping a conversion error's text.
    void write()
    {
        device.clearReceived();
        adapters.clearCalls();
        try {
            form.Button5Click();
        } catch (const platform::Exception& error) {
            conversionError = error.what();
        }
    }

    bool linkOpen() const { return adapters.isOpen(Serial); }
    // The last command the device received; empty when it received none.
    std::string lastSent() const
    {
        return device.received().empty() ? std::string() : device.received().back();
    }
    bool linkWasOpened() const
    {
        const auto& calls = adapters.calls();
        return std::find(calls.begin(), calls.end(), d2xx::Operation::OpenBySerialNumber)
            != calls.end()
            || std::find(calls.begin(), calls.end(), d2xx::Operation::Open) != calls.end();
    }

    WritingForm form;
    std::string conversionError;
};

// "7B 64 14" as bytes.
inline std::string hexBytes(const std::string& text)
{
    std::string bytes;
    std::istringstream in(text);
    unsigned value;
    while (in >> std::hex >> value)
        bytes += static_cast<char>(value);
    return bytes;
}

// The 21-byte write form of an input record from its 5 meaningful bytes.
inline std::string inputRecord(const std::string& fiveBytes)
{
    return hexBytes(fiveBytes) + std::string(16, '\0');
}

} // namespace tarnel_testing
