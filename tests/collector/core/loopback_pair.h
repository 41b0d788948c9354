#pragma once

#include "platform/tcp_socket.h"

#include <string>

namespace collector_tests {

// Both ends of one loopback TCP connection, for driving the packet checks by hand.
class LoopbackPair {
public:
    LoopbackPair();

    // Everything the server end has sent since the last call: a marker sent after it tells
    // where it ends, so no wait decides that nothing came.
    std::string sentByServer();

    platform::TcpSocket server;
    platform::TcpSocket client;
};

} // namespace collector_tests
