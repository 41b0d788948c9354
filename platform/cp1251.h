#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Files and device bytes are Windows-1251; Qt strings are converted only at that boundary. A
// character outside the code page becomes "?", as Windows writes it.
std::string toCp1251(const QString& text);
QString fromCp1251(std::string_view bytes);

} // namespace platform
