#pragma once

#include "platform/stop_signal.h"
#include "platform/tcp_socket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace brisco {

// The upload's one connection to the server at a time. Another thread may abort it, which ends
// the name look-up, the connection attempt and every wait on it at once, for good.
class UploadConnection {
public:
    // host: a dotted IPv4 address, or else a name whose first IPv4 address is taken. False also
    // once aborted.
    bool connect(const std::string& host, std::uint16_t port);
    // Sends the whole record; false when the connection fails, is aborted, or takes no byte for
    // the whole of `stall`.
    bool sendWhole(const std::uint8_t* bytes, std::size_t size, std::chrono::milliseconds stall);
    // True when the socket became readable within the time (also at the peer's close).
    bool waitReadable(std::chrono::milliseconds timeout);
    ssize_t peek(std::uint8_t* into, std::size_t size) { return socket_.peek(into, size); }
    ssize_t receive(std::uint8_t* into, std::size_t size) { return socket_.receive(into, size); }

    // Shuts the connection down in both directions and closes it.
    void close();
    // Any thread.
    void abort();

private:
    platform::TcpSocket socket_;
    platform::StopSignal aborted_;
};

} // namespace brisco
