#pragma once

#include <string>

namespace tarnel {

// Where the extension of the path's file name begins: its last "."; npos when the file name has
// none. A "." in a folder name does not count.
std::string::size_type ExtensionDot(const std::string& path);

// A database path as the user or the settings file gives it: one whose file name has no "." is
// taken to lack its extension, and ".nvx" is appended.
std::string CompleteDatabasePath(std::string path);

} // namespace tarnel
