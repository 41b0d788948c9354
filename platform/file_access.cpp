#include "platform/file_access.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
    constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

    bool writeAll(int fd, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Renaming over a symbolic link would replace the link instead of the file it names.
    std::filesystem::path resolvedTarget(const std::string& path)
    {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real)
            return std::filesystem::absolute(path);
        std::filesystem::path result(real);
        std::free(real);
        return result;
    }

    // Makes the rename itself survive a crash; where the folder cannot be synced the data is
    // still complete, so this is best effort.
    void syncFolder(const std::filesystem::path& folder)
    {
        FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (handle)
            ::fsync(handle.get());
    }

    // A hidden name after the target's with a fixed ending, so a half-written file never looks
    // like a database to a folder scan; the target's name is shortened where the whole would not
    // fit the folder's limit on names.
    std::string temporaryName(const std::filesystem::path& target)
    {
        constexpr std::string_view Ending = ".XXXXXX.tmp";
        const long limit = ::pathconf(target.parent_path().c_str(), _PC_NAME_MAX);
        const std::size_t room
            = (limit > 0 ? std::size_t(limit) : std::size_t(NAME_MAX)) - 1 - Ending.size();
        return "." + target.filename().string().substr(0, room) + std::string(Ending);
    }

    // The rename over a file needs only its folder's permission: the file's own must allow this
    // user to write it, as opening it for writing would ask (the real user, as access(2) asks).
    bool mayReplace(const std::filesystem::path& target, mode_t mode)
    {
        return !isReadOnlyMode(mode) && ::access(target.c_str(), W_OK) == 0;
    }

    // The owner of a replaced file, which the new file keeps where this user may hand it over
    // (root may); elsewhere the rename makes this user the owner, as it always does, and the
    // group alone stays where this user belongs to it.
    struct Owner {
        uid_t user;
        gid_t group;
    };

    // Writes a complete new file beside target, then puts it in place: rename replaces what is
    // there, link refuses to.
    bool putInPlace(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
        bool replace, std::optional<Owner> owner = std::nullopt)
    {
        std::string temporary = (target.parent_path() / temporaryName(target)).string();
        FileHandle file(::mkostemps(temporary.data(), 4, O_CLOEXEC));
        if (!file)
            return false;
        // Before the mode: a change of owner clears the set-id bits. Handing over both fails as a
        // whole where only the group may be given.
        if (owner && ::fchown(file.get(), owner->user, owner->group) != 0)
            std::ignore = ::fchown(file.get(), static_cast<uid_t>(-1), owner->group);
        const bool written = ::fchmod(file.get(), mode) == 0 && writeAll(file.get(), bytes)
            && ::fsync(file.get()) == 0 && file.close()
            && (replace ? ::rename(temporary.c_str(), target.c_str())
                        : ::link(temporary.c_str(), target.c_str()))
                == 0;
        const int error = errno;
        if (!written || !replace)
            ::unlink(temporary.c_str());
        errno = error;
        if (written)
            syncFolder(target.parent_path());
        return written;
    }
}

bool isReadOnlyMode(mode_t mode)
{
    return (mode & WriteBits) == 0;
}

bool isReadOnly(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && isReadOnlyMode(st.st_mode);
}

bool setReadOnly(const std::string& path, bool readOnly)
{
    struct stat st { };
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

FileHandle openRegularFile(const std::string& path, int flags, mode_t mode)
{
    // Without O_NONBLOCK, opening a FIFO waits for its other end for good, and a serial device
    // for its carrier. Regular files ignore the flag.
    FileHandle file(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode));
    struct stat st { };
    if (file && (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        file.close();
        errno = error;
    }
    return file;
}

FileHandle openForReading(const std::string& path)
{
    return openRegularFile(path, O_RDONLY);
}

FileHandle openForWriting(const std::string& path, int flags, mode_t mode)
{
    if (isReadOnly(path)) {
        errno = EACCES;
        return FileHandle();
    }
    return openRegularFile(path, flags, mode);
}

bool lockExclusive(const FileHandle& file)
{
    return file && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
}

bool lockShared(const FileHandle& file)
{
    return file && ::flock(file.get(), LOCK_SH | LOCK_NB) == 0;
}

std::optional<std::string> readToEnd(const FileHandle& file)
{
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    const FileHandle file = openForReading(path);
    if (!file)
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    return readToEnd(file);
}

bool replaceFile(const std::string& path, std::string_view bytes, mode_t newMode)
{
    const std::filesystem::path target = resolvedTarget(path);
    mode_t mode = newMode;
    std::optional<Owner> owner;
    struct stat st { };
    if (::stat(target.c_str(), &st) == 0) {
        if (!mayReplace(target, st.st_mode)) {
            errno = EACCES;
            return false;
        }
        mode = st.st_mode & 07777;
        owner = Owner { st.st_uid, st.st_gid };
    }
    return putInPlace(target, bytes, mode, true, owner);
}

bool replaceEntry(const std::string& path, std::string_view bytes, mode_t mode)
{
    return putInPlace(std::filesystem::absolute(path), bytes, mode, true);
}

bool createFile(const std::string& path, std::string_view bytes, mode_t mode)
{
    return putInPlace(std::filesystem::absolute(path), bytes, mode, false);
}

} // namespace platform
