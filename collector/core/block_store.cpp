#include "collector/core/block_store.h"

#include "collector/core/day_file_lock.h"
#include "collector/core/device_folder.h"
#include "collector/core/wall_clock.h"
#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace brisco {

namespace {

    bool readAllAt(int fd, std::uint8_t* buffer, std::size_t size, off_t offset)
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(fd, buffer + done, size - done, offset + done);
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    // Whether a and b hold the same record; inline, since a 32 KB block has some 2,700 places
    // to try and a library call for each cost more than the whole file access.
    bool sameRecord(const std::uint8_t* a, const std::uint8_t* b)
    {
        std::uint64_t headA, headB;
        std::uint32_t tailA, tailB;
        std::memcpy(&headA, a, sizeof headA);
        std::memcpy(&headB, b, sizeof headB);
        std::memcpy(&tailA, a + sizeof headA, sizeof tailA);
        std::memcpy(&tailB, b + sizeof headB, sizeof tailB);
        return headA == headB && tailA == tailB;
    }

    // How many leading bytes of a data block the file already ends with: the largest k of k0,
    // k0 - 12, ... (k0 always, then while k >= 12) for which the file's last k bytes are the
    // block's first k, where k0 = min(size, length); 0 when none. None when the tail cannot be
    // read, since the block must then not be stored at all.
    std::optional<std::size_t> bytesToSkip(int fd, off_t length, const TConnVars& conn)
    {
        if (length == 0)
            return 0;
        const std::size_t k0 = std::min<std::size_t>(conn.expectedSize, length);
        const std::uint8_t* block = conn.blockBuffer.get();
        // A length can only match where the block holds the file's last record. Fresh blocks
        // match nowhere, so most of the time only those few bytes are read.
        const std::size_t lastLength = std::min(k0, RecordSize);
        std::uint8_t last[RecordSize];
        if (!readAllAt(fd, last, lastLength, length - static_cast<off_t>(lastLength)))
            return std::nullopt;
        std::unique_ptr<std::uint8_t[]> tail; // the file's last k0 bytes, read once needed
        for (std::size_t k = k0;; k -= RecordSize) {
            const std::uint8_t* end = block + k - lastLength;
            if (lastLength == RecordSize ? sameRecord(end, last)
                                         : std::memcmp(end, last, lastLength) == 0) {
                if (!tail) {
                    tail = std::make_unique_for_overwrite<std::uint8_t[]>(k0);
                    if (!readAllAt(fd, tail.get(), k0, length - static_cast<off_t>(k0)))
                        return std::nullopt;
                }
                if (std::memcmp(tail.get() + (k0 - k), block, k) == 0)
                    return k;
            }
            if (k < 2 * RecordSize)
                return 0;
        }
    }

    // A kill in the middle of an append can leave part of a record at the end of a data DayFile;
    // every later record would then be shifted. The device sends that block again, since it got
    // no reply, and the resend restores what is cut.
    bool cutTornRecord(int fd, off_t& length)
    {
        const off_t whole = length - length % static_cast<off_t>(RecordSize);
        if (whole == length)
            return true;
        if (::ftruncate(fd, whole) != 0)
            return false;
        length = whole;
        return true;
    }

    // Appends the block and makes it durable; a new file's folder entry too. On a failure the
    // file is cut back, since part of a block left in it would shift every later record.
    bool append(const ListenerContext& context, int fd, off_t length, const TConnVars& conn,
        const std::string& folder)
    {
        const StoreCalls& calls = *context.storeCalls;
        const bool created = length == 0;
        std::size_t skip = 0;
        if (conn.blockType == DataBlock) {
            if (conn.expectedSize % RecordSize != 0 || !cutTornRecord(fd, length))
                return false;
            const auto skipped = bytesToSkip(fd, length, conn);
            if (!skipped)
                return false;
            skip = *skipped;
        }
        // Also when nothing is written: a resent block may match bytes that a store killed
        // before its sync left behind.
        const std::size_t count = conn.expectedSize - skip;
        if ((count == 0 || calls.writeAt(fd, conn.blockBuffer.get() + skip, count, length))
            && calls.syncData(fd) && (!created || calls.syncFolder(folder)))
            return true;
        [[maybe_unused]] const int truncated = ::ftruncate(fd, length);
        return false;
    }

} // namespace

bool StoreDeviceBlock(
    const ListenerContext& context, const platform::TcpSocket& socket, const TConnVars& conn)
{
    const bool data = conn.blockType == DataBlock;
    const std::string folder = deviceFolderPath(context.dataFolder, conn.deviceNumber);
    const std::string path = folder + "/"
        + dayFileName(conn.deviceNumber, currentWallClock().date(), data ? "bin" : "log");
    // A read-only DayFile is made writable; looked at only when the open is refused, since
    // every block pays for each look at the path. The exclusive lock stands for Windows'
    // share-read-only open: a second store into this file, or the upload reading it, fails
    // instead of waiting.
    off_t length = 0;
    platform::FileHandle file = openLockedDayFile(path, O_RDWR | O_CREAT, &length);
    if (!file && errno == EACCES && platform::isReadOnly(path)
        && platform::setReadOnly(path, false))
        file = openLockedDayFile(path, O_RDWR | O_CREAT, &length);
    if (!file || !append(context, file.get(), length, conn, folder))
        return false;
    context.storeCalls->reply(socket, data ? DataReply : ConfigurationReply, ReplyLength);
    return true;
}

} // namespace brisco
