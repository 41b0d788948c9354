/*
 * Wraps an IPv4 TCP descriptor with move-only ownership, plus helpers for listening, connecting,
 * waiting and transfer. A connect runs non-blocking only while it is pending. Meanwhile it polls
 * the socket beside the stop signal's eventfd, then turns blocking again. Waits use the same
 * two-entry poll and map its outcome onto Wait. Calls that may be interrupted are retried through
 * resumed while they fail with EINTR.
 */
#include "platform/tcp_socket.h"

#include "platform/name_lookup.h"
#include "platform/stop_signal.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

    // Repeats the call while it returns a negative value with errno EINTR. The result type comes
    // from the call, so the helper serves int and ssize_t alike.
    template <typename Call> auto resumed(Call call)
    {
        decltype(call()) result;
        do
            result = call();
        while (result < 0 && errno == EINTR);
        return result;
    }

    // Non-blocking, so that a raised stop abandons the attempt; otherwise the attempt ends on
    // the system's own connect time-out.
    TcpSocket connectToAddress(in_addr address, std::uint16_t port, const StopSignal* stop)
    {
        TcpSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!socket)
            return socket;
        sockaddr_in peer {};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        peer.sin_addr = address;
        if (::connect(socket.fd(), reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
            // EINPROGRESS means the connect goes on in the background, and EINTR leaves it running
            // too, so both cases wait below for the outcome.
            if (errno != EINPROGRESS && errno != EINTR)
                return TcpSocket();
            // With no stop, the poll count of one leaves out the second entry and its -1
            // descriptor.
            pollfd entries[2]
                = { { socket.fd(), POLLOUT, 0 }, { stop ? stop->fd() : -1, POLLIN, 0 } };
            int error = 0;
            socklen_t length = sizeof error;
            // The poll has no time-out. Writability means the connect has ended, and SO_ERROR then
            // gives its result, where 0 is success. A raised stop fails the attempt even when the
            // socket is ready at the same moment.
            if (resumed([&] { return ::poll(entries, stop ? 2 : 1, -1); }) < 1
                || (stop && (entries[1].revents & POLLIN))
                || ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0
                || error != 0)
                return TcpSocket();
        }
        // Clears O_NONBLOCK, so later receives and sends block as the class's other calls expect.
        const int flags = ::fcntl(socket.fd(), F_GETFL);
        if (flags < 0 || ::fcntl(socket.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            return TcpSocket();
        return socket;
    }

} // namespace

TcpSocket::~TcpSocket()
{
    close();
}

TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept
{
    if (this != &other) {
        // Closes the current descriptor before taking the other's. The other is left at -1, so its
        // destructor closes nothing.
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void TcpSocket::close()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

TcpSocket TcpSocket::listenOnAnyAddress(std::uint16_t port, int backlog)
{
    TcpSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return socket;
    // Linux takes the option as an int; Windows accepted a single byte.
    const int reuse = 1;
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(socket.fd(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::listen(socket.fd(), backlog) != 0)
        return TcpSocket();
    return socket;
}

std::uint16_t TcpSocket::localPort() const
{
    sockaddr_in local {};
    socklen_t length = sizeof local;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

TcpSocket TcpSocket::accept() const
{
    return TcpSocket(resumed([&] { return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }));
}

bool TcpSocket::setNonBlocking()
{
    const int flags = ::fcntl(fd_, F_GETFL);
    return flags >= 0 && ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0;
}

TcpSocket TcpSocket::connectTo(const std::string& host, std::uint16_t port, const StopSignal* stop)
{
    in_addr address {};
    // inet_pton returns 1 only for a valid dotted address, which is then used as it stands; any
    // other host is looked up by name.
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1)
        return connectToAddress(address, port, stop);
    const std::optional<in_addr> found = lookUpIpv4(host, stop);
    if (!found)
        return TcpSocket();
    return connectToAddress(*found, port, stop);
}

TcpSocket::Wait TcpSocket::waitFor(short events, int timeoutMs, const StopSignal* stop) const
{
    pollfd entries[2] = { { fd_, events, 0 }, { stop ? stop->fd() : -1, POLLIN, 0 } };
    const int ready = resumed([&] { return ::poll(entries, stop ? 2 : 1, timeoutMs); });
    if (ready < 0)
        return Wait::Failed;
    if (ready == 0)
        return Wait::TimedOut;
    // A raised stop wins over a socket that became ready in the same poll.
    if (stop && (entries[1].revents & POLLIN))
        return Wait::Stopped;
    // A closed or failed socket counts as ready: the receive or send then tells what happened.
    return (entries[0].revents & POLLNVAL) ? Wait::Failed : Wait::Ready;
}

TcpSocket::Wait TcpSocket::waitReadable(int timeoutMs, const StopSignal* stop) const
{
    return waitFor(POLLIN, timeoutMs, stop);
}

TcpSocket::Wait TcpSocket::waitWritable(int timeoutMs, const StopSignal* stop) const
{
    return waitFor(POLLOUT, timeoutMs, stop);
}

ssize_t TcpSocket::receive(void* buffer, std::size_t size) const
{
    return resumed([&] { return ::recv(fd_, buffer, size, 0); });
}

ssize_t TcpSocket::peek(void* buffer, std::size_t size) const
{
    return resumed([&] { return ::recv(fd_, buffer, size, MSG_PEEK); });
}

ssize_t TcpSocket::send(const void* data, std::size_t size) const
{
    // With MSG_NOSIGNAL, a send to a closed peer fails with EPIPE instead of raising SIGPIPE.
    return resumed([&] { return ::send(fd_, data, size, MSG_NOSIGNAL); });
}

ssize_t TcpSocket::sendWithoutWaiting(const void* data, std::size_t size) const
{
    return resumed([&] { return ::send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT); });
}

bool TcpSocket::shutdownBoth() const
{
    return ::shutdown(fd_, SHUT_RDWR) == 0;
}

} // namespace platform
