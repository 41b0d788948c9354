#include "collector/core/day_file_lock.h"

#include <cerrno>
#include <sys/stat.h>

namespace brisco {

namespace {
    // Each attempt follows a deletion by the upload, which takes a whole server exchange.
    constexpr int MaxOpenAttempts = 3;

    bool isLinkedAt(const struct stat& open, const std::string& path)
    {
        struct stat named { };
        return open.st_nlink > 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
            && open.st_ino == named.st_ino;
    }
}

std::function<void(const std::string& path)> betweenDayFileOpenAndLock;

bool isFileAtPath(const platform::FileHandle& file, const std::string& path)
{
    struct stat open { };
    return ::fstat(file.get(), &open) == 0 && isLinkedAt(open, path);
}

platform::FileHandle openLockedDayFile(const std::string& path, int flags, off_t* length)
{
    for (int attempt = 0; attempt < MaxOpenAttempts; ++attempt) {
        // Every block pays for each look at the path, so the read-only attribute is judged from
        // the look at the open file that the check after the lock needs anyway.
        platform::FileHandle file = platform::openRegularFile(path, flags);
        if (betweenDayFileOpenAndLock)
            betweenDayFileOpenAndLock(path);
        if (!platform::lockExclusive(file))
            return {};
        struct stat open { };
        if (::fstat(file.get(), &open) != 0)
            return {};
        if (platform::isReadOnlyMode(open.st_mode)) {
            file.close();
            errno = EACCES; // refused also to root, as openForWriting does
            return {};
        }
        if (isLinkedAt(open, path)) {
            if (length)
                *length = open.st_size;
            return file;
        }
    }
    return {};
}

} // namespace brisco
