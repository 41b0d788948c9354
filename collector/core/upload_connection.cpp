/*
 * Wraps the server socket together with a stop signal. The signal is passed into the connect and
 * into every send or read wait, so an abort from another thread ends whichever of them is under
 * way. Nothing shown here clears the signal.
 */
#include "collector/core/upload_connection.h"

#include <cerrno>

namespace brisco {

bool UploadConnection::connect(const std::string& host, std::uint16_t port)
{
    close();
    platform::TcpSocket socket = platform::TcpSocket::connectTo(host, port, &aborted_);
    socket_ = std::move(socket);
    // A connection that completes just as the abort is raised is closed, so connect reports
    // failure after an abort.
    if (socket_ && aborted_.isRaised())
        socket_.close();
    return static_cast<bool>(socket_);
}

bool UploadConnection::sendWhole(
    const std::uint8_t* bytes, std::size_t size, std::chrono::milliseconds stall)
{
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = socket_.sendWithoutWaiting(bytes + sent, size - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        // Only a full send buffer leads to a wait; any other error, or a zero return, fails the
        // send.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        // The bound counts from the last byte taken: a slow server may take its time.
        if (socket_.waitWritable(static_cast<int>(stall.count()), &aborted_)
            != platform::TcpSocket::Wait::Ready)
            return false;
    }
    return true;
}

bool UploadConnection::waitReadable(std::chrono::milliseconds timeout)
{
    // The bound runs from the moment of the call.
    return socket_.waitReadable(static_cast<int>(timeout.count()), &aborted_)
        == platform::TcpSocket::Wait::Ready;
}

void UploadConnection::close()
{
    if (!socket_)
        return;
    socket_.shutdownBoth();
    socket_.close();
}

void UploadConnection::abort()
{
    aborted_.raise();
}

} // namespace brisco
