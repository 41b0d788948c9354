/*
 * Plays the device end of one upload connection to a loopback port. send pushes a whole packet
 * through partial sends, and receiveReply collects one reply of fixed length. closedWithoutReply
 * and endSending check or cause the end of the connection.
 */
#include "tests/support/collector/device_uploader.h"

#include <sys/socket.h>

namespace testing_support {

namespace {
    // Replies are read up to this many bytes, so bytes beyond one reply are left unread.
    constexpr std::size_t ReplyLength = 13;
}

DeviceUploader::DeviceUploader(std::uint16_t port)
    : socket_(platform::TcpSocket::connectTo("127.0.0.1", port))
{
}

bool DeviceUploader::send(const std::string& packet)
{
    std::size_t done = 0;
    while (done < packet.size()) {
        const ssize_t sent = socket_.send(packet.data() + done, packet.size() - done);
        // Zero or a negative result ends sending; bytes already sent stay sent.
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

std::string DeviceUploader::receiveReply(int timeoutMs)
{
    std::string reply;
    char buffer[ReplyLength];
    while (reply.size() < ReplyLength
        && socket_.waitReadable(timeoutMs) == platform::TcpSocket::Wait::Ready) {
        // Asking only for the missing count keeps the next reply's bytes out of this one.
        const ssize_t got = socket_.receive(buffer, ReplyLength - reply.size());
        if (got <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    return reply;
}

bool DeviceUploader::closedWithoutReply(int timeoutMs)
{
    char byte;
    return socket_.waitReadable(timeoutMs) == platform::TcpSocket::Wait::Ready
        && socket_.receive(&byte, 1) <= 0; // a reset counts as closed too
}

// SHUT_WR ends only the sending side, so replies can still be read.
void DeviceUploader::endSending() const
{
    ::shutdown(socket_.fd(), SHUT_WR);
}

} // namespace testing_support
