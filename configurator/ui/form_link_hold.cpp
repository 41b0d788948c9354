#include "configurator/ui/gps_conf_form.h"

namespace tarnel {

void TGpsConfForm::holdDeviceLink()
{
    sequenceHoldsLink_ = true;
}

// The waiting detection runs from the event loop, after the sequence's handler has returned and
// its last text is in the status line.
void TGpsConfForm::releaseDeviceLink()
{
    sequenceHoldsLink_ = false;
    if (!detectionDeferred_)
        return;
    detectionDeferred_ = false;
    QMetaObject::invokeMethod(this, &TGpsConfForm::DeviceChange, Qt::QueuedConnection);
}

} // namespace tarnel
