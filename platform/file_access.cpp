#include "platform/file_access.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
    constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
}

bool isReadOnly(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & WriteBits) == 0;
}

bool setReadOnly(const std::string& path, bool readOnly)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~WriteBits) : (mode | S_IWUSR);
    return ::chmod(path.c_str(), mode) == 0;
}

FileHandle::~FileHandle()
{
    close();
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool FileHandle::close()
{
    if (fd_ < 0)
        return true;
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0;
}

FileHandle openForReading(const std::string& path)
{
    return FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

FileHandle openForWriting(const std::string& path, int flags, mode_t mode)
{
    if (isReadOnly(path)) {
        errno = EACCES;
        return FileHandle();
    }
    return FileHandle(::open(path.c_str(), flags | O_CLOEXEC, mode));
}

bool lockExclusive(const FileHandle& file)
{
    return file && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
}

bool lockShared(const FileHandle& file)
{
    return file && ::flock(file.get(), LOCK_SH | LOCK_NB) == 0;
}

} // namespace platform
