#pragma once

#include <string>

namespace tarnel {

// A database path as the user or the settings file gives it: one without any "." (a folder's
// counts too) is taken to lack its extension, and ".nvx" is appended.
std::string CompleteDatabasePath(std::string path);

} // namespace tarnel
