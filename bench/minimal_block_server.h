#pragma once

#include "platform/stop_signal.h"
#include "platform/tcp_socket.h"

#include <cstdint>
#include <thread>
#include <vector>

// The least a stop-and-wait block server can do: one thread per connection that receives one
// packet and answers 13 bytes, nothing checked or stored. The yardstick for the collector.
class MinimalBlockServer {
public:
    MinimalBlockServer();
    ~MinimalBlockServer();

    std::uint16_t port() const { return port_; }

private:
    void acceptLoop();

    platform::TcpSocket listening_;
    std::uint16_t port_;
    platform::StopSignal stop_;
    std::vector<std::thread> connections_;
    std::thread thread_;
};
