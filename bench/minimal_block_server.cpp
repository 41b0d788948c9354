#include "bench/minimal_block_server.h"

#include <memory>
#include <sys/socket.h>

namespace {

void serve(platform::TcpSocket socket, const platform::StopSignal& stop)
{
    constexpr std::size_t BufferSize = 65536;
    const auto buffer = std::make_unique_for_overwrite<char[]>(BufferSize);
    while (socket.waitReadable(1000, &stop) != platform::TcpSocket::Wait::Stopped) {
        if (socket.receive(buffer.get(), BufferSize - 1) <= 0)
            return;
        socket.send("DATA ACCEPT\r\n", 13);
    }
}

} // namespace

MinimalBlockServer::MinimalBlockServer()
    : listening_(platform::TcpSocket::listenOnAnyAddress(0, SOMAXCONN))
    , port_(listening_.localPort())
    , thread_([this] { acceptLoop(); })
{
}

MinimalBlockServer::~MinimalBlockServer()
{
    stop_.raise();
    thread_.join();
    for (std::thread& connection : connections_)
        connection.join();
}

void MinimalBlockServer::acceptLoop()
{
    while (listening_.waitReadable(-1, &stop_) == platform::TcpSocket::Wait::Ready) {
        if (auto socket = listening_.accept())
            connections_.emplace_back(serve, std::move(socket), std::cref(stop_));
    }
}
