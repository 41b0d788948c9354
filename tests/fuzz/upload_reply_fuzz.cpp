// What an upload server sends back, through ReceiveReply over a real loopback connection. A reply
// taken is exactly the bytes its length field counts, and everything behind it stays unread.
#include "collector/core/upload_reply.h"
#include "platform/tcp_socket.h"

#include <cstring>
#include <string>

namespace {

struct Server {
    Server()
        : listener(platform::TcpSocket::listenOnAnyAddress(0, 4))
    {
        if (!listener)
            std::abort();
    }
    platform::TcpSocket listener;
};

// The bytes left in the connection up to the server's close.
std::string rest(brisco::UploadConnection& connection)
{
    std::string bytes;
    std::uint8_t buffer[4096];
    ssize_t got;
    while ((got = connection.receive(buffer, sizeof buffer)) > 0)
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Server server;
    brisco::UploadConnection connection;
    if (!connection.connect("127.0.0.1", server.listener.localPort()))
        std::abort();
    {
        platform::TcpSocket peer = server.listener.accept();
        for (std::size_t sent = 0; sent < size;) {
            const ssize_t n = peer.send(data + sent, size - sent);
            if (n <= 0)
                std::abort();
            sent += static_cast<std::size_t>(n);
        }
        peer.shutdownBoth();
    }
    // The server has closed: every wait ends at once, so the time-outs never run out.
    const auto reply
        = brisco::ReceiveReply(connection, { std::chrono::seconds(5), std::chrono::seconds(5) });
    if (reply) {
        if (reply->size() < brisco::ReplyLengthFieldSize
            || reply->size() >= brisco::ReplyLengthLimit || reply->size() > size
            || std::memcmp(reply->data(), data, reply->size()) != 0)
            __builtin_trap();
        const std::uint32_t length
            = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
        if (length != reply->size()
            || rest(connection)
                != std::string(reinterpret_cast<const char*>(data) + length, size - length))
            __builtin_trap();
    }
    connection.close();
    return 0;
}
