#pragma once

#include "platform/tcp_socket.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace brisco {

// The calls by which the block store puts a block on disk and answers it, and by which new
// folder entries are made durable. A test may put its own in between to see their order.
class StoreCalls {
public:
    virtual ~StoreCalls() = default;
    // pwrite until every byte is written; false on a failure or a write that makes no progress.
    virtual bool writeAt(int fd, const std::uint8_t* bytes, std::size_t size, off_t offset) const;
    // fdatasync.
    virtual bool syncData(int fd) const;
    // fsync of the folder, so that the entries created in it survive a power cut.
    virtual bool syncFolder(const std::string& folder) const;
    // One send of the reply; its outcome does not matter.
    virtual void reply(const platform::TcpSocket& socket, const char* bytes, std::size_t n) const;
};

extern const StoreCalls SystemStoreCalls;

} // namespace brisco
