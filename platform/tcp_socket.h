#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace platform {

class StopSignal;

// An owned IPv4 TCP socket over POSIX sockets, standing in for Windows Sockets. Every call works
// on a blocking socket; sends never raise SIGPIPE; interrupted calls are resumed.
class TcpSocket {
public:
    enum class Wait { Ready, TimedOut, Failed, Stopped };

    TcpSocket() = default;
    explicit TcpSocket(int fd)
        : fd_(fd)
    {
    }
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void close();

    // A listening socket on every local IPv4 address (INADDR_ANY) with SO_REUSEADDR set before the
    // bind; port 0 takes a free port. Invalid when the socket, bind or listen fails.
    static TcpSocket listenOnAnyAddress(std::uint16_t port, int backlog);
    // The local port this socket is bound to; 0 when unknown.
    std::uint16_t localPort() const;
    // The next connection of a listening socket, without the peer's address; invalid on failure.
    // The listening socket may be non-blocking (setNonBlocking); the accepted one is blocking.
    TcpSocket accept() const;
    bool setNonBlocking();

    // A connection to host (dotted IPv4, else a name looked up through getaddrinfo) at port;
    // invalid when the look-up or the connect fails. The attempt keeps the system's own time-out;
    // a raised stop abandons the look-up or the attempt at once, and the result is then invalid.
    static TcpSocket connectTo(
        const std::string& host, std::uint16_t port, const StopSignal* stop = nullptr);

    // Waits at most timeoutMs (negative: no limit) until the socket is readable, or stop is raised.
    Wait waitReadable(int timeoutMs, const StopSignal* stop = nullptr) const;
    // As waitReadable, until the socket can take more bytes.
    Wait waitWritable(int timeoutMs, const StopSignal* stop = nullptr) const;
    // One recv of at most size bytes: the count, 0 when the peer closed, -1 on an error.
    ssize_t receive(void* buffer, std::size_t size) const;
    // As receive, leaving the bytes in the socket (MSG_PEEK).
    ssize_t peek(void* buffer, std::size_t size) const;
    // One send (MSG_NOSIGNAL): the count sent, -1 on an error.
    ssize_t send(const void* data, std::size_t size) const;
    // As send, taking only what fits without waiting: -1 with EAGAIN when nothing fits.
    ssize_t sendWithoutWaiting(const void* data, std::size_t size) const;
    // Shuts down both directions; wakes a thread blocked on the socket.
    bool shutdownBoth() const;

private:
    Wait waitFor(short events, int timeoutMs, const StopSignal* stop) const;

    int fd_ = -1;
};

} // namespace platform
