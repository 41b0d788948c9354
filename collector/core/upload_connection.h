#pragma once

#include "platform/tcp_socket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace brisco {

// The upload's one connection to the server at a time. Another thread may shut it down to end
// every wait on it at once.
class UploadConnection {
public:
    // host: a dotted IPv4 address, or else a name whose first IPv4 address is taken.
    bool connect(const std::string& host, std::uint16_t port);
    // One send call; true when it reports the whole length sent.
    bool sendOnce(const std::uint8_t* bytes, std::size_t size);
    // True when the socket became readable within the time (also at the peer's close).
    bool waitReadable(std::chrono::milliseconds timeout);
    ssize_t peek(std::uint8_t* into, std::size_t size) { return socket_.peek(into, size); }
    ssize_t receive(std::uint8_t* into, std::size_t size) { return socket_.receive(into, size); }

    // Shuts the connection down in both directions and closes it.
    void close();
    // Shuts the connection down in both directions; any thread. A connection made afterwards is
    // shut down at once.
    void abort();

private:
    std::mutex mutex_;
    platform::TcpSocket socket_;
    bool aborted_ = false;
};

} // namespace brisco
