#include "collector/core/upload_connection.h"

namespace brisco {

bool UploadConnection::connect(const std::string& host, std::uint16_t port)
{
    close();
    platform::TcpSocket socket = platform::TcpSocket::connectTo(host, port);
    std::lock_guard lock(mutex_);
    socket_ = std::move(socket);
    if (socket_ && aborted_)
        socket_.shutdownBoth();
    return static_cast<bool>(socket_);
}

bool UploadConnection::sendOnce(const std::uint8_t* bytes, std::size_t size)
{
    const ssize_t sent = socket_.send(bytes, size);
    return sent >= 0 && static_cast<std::size_t>(sent) == size;
}

bool UploadConnection::waitReadable(std::chrono::milliseconds timeout)
{
    return socket_.waitReadable(static_cast<int>(timeout.count()))
        == platform::TcpSocket::Wait::Ready;
}

void UploadConnection::close()
{
    std::lock_guard lock(mutex_);
    if (!socket_)
        return;
    socket_.shutdownBoth();
    socket_.close();
}

void UploadConnection::abort()
{
    std::lock_guard lock(mutex_);
    aborted_ = true;
    if (socket_)
        socket_.shutdownBoth();
}

} // namespace brisco
