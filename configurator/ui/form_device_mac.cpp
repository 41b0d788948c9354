/*
 * Shows DeviceMac, first set from the device number when positive; otherwise unchanged.
 */
#include "configurator/ui/gps_conf_form.h"

#include <QLabel>

namespace tarnel {

void TGpsConfForm::ShowDeviceMac(std::int32_t deviceNumber)
{
    if (deviceNumber > 0)
        SetDeviceMacNumber(DeviceMac, deviceNumber);
    MacView->setText(QString::fromStdString(FormatMac(DeviceMac)));
}

} // namespace tarnel
