/*
 * Implements the store's disk and reply calls with POSIX: a positional write that retries,
 * fdatasync, an fsync of a folder, and one socket send. SystemStoreCalls is the shared instance of
 * these default calls.
 */
#include "collector/core/store_calls.h"

#include "platform/file_access.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace brisco {

const StoreCalls SystemStoreCalls;

bool StoreCalls::writeAt(int fd, const std::uint8_t* bytes, std::size_t size, off_t offset) const
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(fd, bytes + done, size - done, offset + done);
        // An interrupted call is retried. A write of zero bytes counts as a failure, so the loop
        // cannot spin without progress.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool StoreCalls::syncData(int fd) const
{
    int result;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool StoreCalls::syncFolder(const std::string& folder) const
{
    const platform::FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle && ::fsync(handle.get()) == 0;
}

void StoreCalls::reply(const platform::TcpSocket& socket, const char* bytes, std::size_t n) const
{
    socket.send(bytes, n);
}

} // namespace brisco
