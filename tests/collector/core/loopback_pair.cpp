/*
 * Opens both ends of one loopback TCP connection and reads back what the server end sent. The
 * server sends a one-byte marker after its data, so the client reads until the marker arrives
 * instead of waiting for silence.
 */
#include "tests/collector/core/loopback_pair.h"

#include <stdexcept>

namespace collector_tests {

namespace {
    constexpr char Marker = '|';
}

LoopbackPair::LoopbackPair()
{
    // Port 0 takes any free port, and the backlog of one holds the client's connection until
    // accept takes it.
    const auto listening = platform::TcpSocket::listenOnAnyAddress(0, 1);
    client = platform::TcpSocket::connectTo("127.0.0.1", listening.localPort());
    server = listening.accept();
    if (!client || !server)
        throw std::runtime_error("no loopback connection");
}

std::string LoopbackPair::sentByServer()
{
    server.send(&Marker, 1);
    std::string bytes;
    char buffer[256];
    // A read may end mid-reply, so reading goes on until the last byte held is the marker.
    while (bytes.empty() || bytes.back() != Marker) {
        const ssize_t got = client.receive(buffer, sizeof buffer);
        if (got <= 0)
            throw std::runtime_error("loopback connection lost");
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    bytes.pop_back();
    return bytes;
}

} // namespace collector_tests
