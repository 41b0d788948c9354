#pragma once

#include <QIcon>

namespace tarnel {

// Tarnel's window icon: a device sending over Wi-Fi, drawn rather than shipped as a picture.
QIcon makeWindowIcon();

} // namespace tarnel
