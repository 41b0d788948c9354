#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tarnel {

// The database path in the settings file. A path that Windows-1251 holds, and that the file keeps
// as it stands, is stored in Windows-1251 as always. Any other path is stored as UTF8Marker and
// UTF-8 text in which "%" and the bytes that the file would change (controls, blanks, quotes) are
// written as "%" and two hexadecimal digits. No value stored before this form begins with the
// marker: the program stored absolute paths, which begin with "/" (on Windows, with a drive).
inline constexpr std::string_view UTF8Marker = "utf-8:";

std::string StoredDatabasePath(const QString& path);
// A value in the marker's form is read as such, every other value as Windows-1251.
QString DatabasePathFromStored(std::string_view stored);

} // namespace tarnel
