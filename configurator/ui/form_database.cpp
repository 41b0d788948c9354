#include "configurator/ui/gps_conf_form.h"

namespace tarnel {

void TGpsConfForm::OpenLastClick()
{
    // Loading the remembered database arrives with the database open and save.
}

} // namespace tarnel
