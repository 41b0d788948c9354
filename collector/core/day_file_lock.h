#pragma once

#include "platform/file_access.h"

#include <functional>
#include <string>
#include <sys/types.h>

namespace brisco {

// Whether the open file is still the one at path: linked, same device and inode.
bool isFileAtPath(const platform::FileHandle& file, const std::string& path);

// Opens the DayFile at path (openForWriting flags; a regular file only, without waiting) and
// takes its exclusive lock without waiting; length, when given, receives the file's length under
// that lock.
// The upload deletes an accepted file while it still holds that lock, so a store that opened the
// file before the deletion may win the lock after it: it then opens the file now at the path
// instead, and no block is written into a file that is gone. Invalid when the lock is held.
platform::FileHandle openLockedDayFile(const std::string& path, int flags, off_t* length = nullptr);

// Test seam: when set, runs between each open of openLockedDayFile and its lock.
extern std::function<void(const std::string& path)> betweenDayFileOpenAndLock;

} // namespace brisco
