#pragma once

#include <string>

namespace tarnel {

// Puts bytes into the file at path without ever leaving it half written: they go into a new file
// beside it (a name that does not end in "nvx", so the collector never reads it), every write, the
// flush to disk and the close are checked, and only then does it take the old file's place.
// False, with the old file untouched, when any step fails, when the file is read-only, or when
// its folder has no write permission (the same for root as for anybody else).
bool ReplaceFileContents(const std::string& path, const std::string& bytes);

} // namespace tarnel
