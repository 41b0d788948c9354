#pragma once

#include "platform/tcp_socket.h"

#include <cstdint>

namespace testing_support {

// A loopback listener that accepts nothing and whose queue is full: the kernel drops every
// further connection attempt, which then waits for the system's connect time-out of minutes.
class FullListener {
public:
    FullListener();

    std::uint16_t port() const { return listening_.localPort(); }

private:
    platform::TcpSocket listening_;
    platform::TcpSocket fillers_[2];
};

} // namespace testing_support
