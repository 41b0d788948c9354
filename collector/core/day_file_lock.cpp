#include "collector/core/day_file_lock.h"

#include <sys/stat.h>

namespace brisco {

namespace {
    // Each attempt follows a deletion by the upload, which takes a whole server exchange.
    constexpr int MaxOpenAttempts = 3;
}

bool isFileAtPath(const platform::FileHandle& file, const std::string& path)
{
    struct stat open {
    }, named {};
    return ::fstat(file.get(), &open) == 0 && open.st_nlink > 0 && ::stat(path.c_str(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

platform::FileHandle openLockedDayFile(const std::string& path, int flags)
{
    for (int attempt = 0; attempt < MaxOpenAttempts; ++attempt) {
        platform::FileHandle file = platform::openForWriting(path, flags);
        if (!platform::lockExclusive(file))
            return {};
        if (isFileAtPath(file, path))
            return file;
    }
    return {};
}

} // namespace brisco
