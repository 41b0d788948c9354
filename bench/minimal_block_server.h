#pragma once

#include "platform/stop_signal.h"
#include "platform/tcp_socket.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// The least a stop-and-wait block server can do: one thread per connection that receives a whole
// packet and answers 13 bytes, nothing checked. Without a folder nothing is stored; with one, the
// decoded payload of each block is appended to one file per device there with write and
// fdatasync before the reply. The yardsticks for the collector.
class MinimalBlockServer {
public:
    explicit MinimalBlockServer(std::string folder = {});
    ~MinimalBlockServer();

    std::uint16_t port() const { return port_; }

private:
    void acceptLoop();
    void serve(platform::TcpSocket socket) const;

    const std::string folder_;
    platform::TcpSocket listening_;
    std::uint16_t port_;
    platform::StopSignal stop_;
    std::vector<std::thread> connections_;
    std::thread thread_;
};
