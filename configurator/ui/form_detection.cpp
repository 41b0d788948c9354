#include "configurator/core/device_number.h"
#include "configurator/ui/gps_conf_form.h"

#include "platform/clock.h"
#include "platform/d2xx.h"

#include <QLabel>
#include <QPushButton>

// Detection: which Norvex device sits on the FTDI adapters, shown and read once per device.
namespace tarnel {

namespace {
    constexpr int ReadAttempts = 5;
    constexpr std::uint32_t ReadRetryPauseMs = 1000;
    constexpr int ShownDigits = 5;

    void showNoDevice(TGpsConfForm& form)
    {
        form.SerNum->setText("Номер");
        form.Panel16->setText("Прошивка");
        form.Button5->setEnabled(false);
    }
}

// Without the udev rule or the group, nothing but this line tells the user why a plugged
// adapter is not read. At the line's first size the text would need a third line, so it takes
// the 12 points of the not-configured text, which stay as they do after that text.
void TGpsConfForm::showAdapterAccessDenied()
{
    setStatusLargeFont();
    showErrorText("Нет доступа к адаптеру USB: нужны правило udev и группа plugdev (см. README)");
}

// A device stays current, and is not read again even after failed reads, until an enumeration
// finds no adapter at all. Every adapter is looked at, past an accepted one.
void TGpsConfForm::DetectDevice()
{
    d2xx::Library& adapters = services_.adapters;
    std::uint32_t count = 0;
    // A count that cannot be had is taken for no adapter.
    if (adapters.listCount(count) != d2xx::Ok)
        count = 0;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::string description;
        if (const d2xx::Status status = adapters.listDescription(index, description);
            status != d2xx::Ok) {
            if (status == d2xx::AccessDenied)
                showAdapterAccessDenied();
            break;
        }
        if (!IsNorvexAdapter(description))
            continue;
        std::string serialNumber;
        if (const d2xx::Status status = adapters.listSerialNumber(index, serialNumber);
            status != d2xx::Ok) {
            if (status == d2xx::AccessDenied)
                showAdapterAccessDenied();
            continue;
        }
        const std::optional<std::int32_t> number = DeviceNumberOfSerial(serialNumber);
        if (!number) {
            showNoDevice(*this);
            continue;
        }
        if (*number == CurrentDeviceNumber)
            continue;

        SerNum->setText(QString("%1").arg(*number, ShownDigits, 10, QChar('0')));
        CurrentDeviceNumber = *number;
        ShowDeviceMac(*number);
        // The read opens the adapter shown, whatever its place in the enumeration.
        AdapterLink.setAcceptedSerialNumber(serialNumber);
        for (int attempt = 1; attempt <= ReadAttempts; ++attempt) {
            if (Button1Click()) {
                Button5->setEnabled(true);
                break;
            }
            services_.clock.sleepMs(ReadRetryPauseMs);
        }
    }
    if (count == 0) {
        CurrentDeviceNumber = 0;
        AdapterLink.setAcceptedSerialNumber({});
        showNoDevice(*this);
    }
}

} // namespace tarnel
