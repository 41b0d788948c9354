#pragma once

#include "platform/tcp_socket.h"

#include <cstdint>
#include <string>

namespace testing_support {

// The device side of the upload protocol over loopback TCP: send a packet, read the reply.
class DeviceUploader {
public:
    explicit DeviceUploader(std::uint16_t port);

    bool connected() const { return static_cast<bool>(socket_); }
    // Sends every byte of packet.
    bool send(const std::string& packet);
    // Up to 13 reply bytes that arrive within timeoutMs; fewer when the connection closed or the
    // wait ran out.
    std::string receiveReply(int timeoutMs = 10000);
    // True when the collector closed the connection within timeoutMs without sending anything.
    bool closedWithoutReply(int timeoutMs = 10000);
    // Tells the collector that nothing more comes; it closes once it has read everything.
    void endSending() const;
    void close() { socket_.close(); }

private:
    platform::TcpSocket socket_;
};

} // namespace testing_support
