#include "collector/core/upload_connection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brisco {

namespace {
    bool resolveIpv4(const std::string& host, in_addr& address)
    {
        if (::inet_pton(AF_INET, host.c_str(), &address) == 1)
            return true;
        addrinfo hints {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
            return false;
        address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
        return true;
    }
}

UploadConnection::~UploadConnection()
{
    close();
}

bool UploadConnection::connect(const std::string& host, std::uint16_t port)
{
    close();
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!resolveIpv4(host, address.sin_addr))
        return false;
    {
        std::lock_guard lock(mutex_);
        if (aborted_)
            return false;
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return false;
    }
    // A shutdown from abort() also ends a connect still under way.
    int result;
    do
        result = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool UploadConnection::sendOnce(const std::uint8_t* bytes, std::size_t size)
{
    const ssize_t sent = ::send(fd_, bytes, size, MSG_NOSIGNAL);
    return sent >= 0 && static_cast<std::size_t>(sent) == size;
}

bool UploadConnection::waitReadable(std::chrono::milliseconds timeout)
{
    pollfd entry { fd_, POLLIN, 0 };
    int result;
    do
        result = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    while (result < 0 && errno == EINTR);
    return result > 0;
}

ssize_t UploadConnection::peek(std::uint8_t* into, std::size_t size)
{
    return ::recv(fd_, into, size, MSG_PEEK);
}

ssize_t UploadConnection::receive(std::uint8_t* into, std::size_t size)
{
    return ::recv(fd_, into, size, 0);
}

void UploadConnection::close()
{
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
}

void UploadConnection::abort()
{
    std::lock_guard lock(mutex_);
    aborted_ = true;
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

} // namespace brisco
