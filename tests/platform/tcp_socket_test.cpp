/*
 * Tests platform::TcpSocket over loopback. Connection builds a listener on a port the system
 * chooses, a client connected to it and the accepted server end. The tests cover resolving dotted
 * and named hosts, invalid sockets on failure, peeking, waits that end on data, time-out or a
 * raised StopSignal, sending to a closed peer, and shutdown waking a blocked receive.
 */
#include "platform/stop_signal.h"
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <thread>

using platform::StopSignal;
using platform::TcpSocket;
using Wait = TcpSocket::Wait;

namespace {

// Members are initialised in declaration order: the client needs the listener's port, and accept
// needs the client's pending connection. Reordering the three fields would break this.
struct Connection {
    explicit Connection(const std::string& host = "127.0.0.1")
        : listening(TcpSocket::listenOnAnyAddress(0, SOMAXCONN))
        , client(TcpSocket::connectTo(host, listening.localPort()))
        , server(listening.accept())
    {
    }
    TcpSocket listening;
    TcpSocket client;
    TcpSocket server;
};

std::string receive(const TcpSocket& socket, std::size_t size)
{
    // The buffer is sized first so that receive can write into it; it is then cut to the byte
    // count actually received.
    std::string bytes(size, '\0');
    const ssize_t got = socket.receive(bytes.data(), size);
    // An error (-1) and an orderly end (0) both give an empty string.
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

TEST(TcpSocket, ConnectsByDottedAddressAndByName)
{
    for (const char* host : { "127.0.0.1", "localhost" }) {
        Connection connection(host);
        ASSERT_TRUE(connection.client) << host;
        ASSERT_TRUE(connection.server) << host;
        EXPECT_NE(connection.listening.localPort(), 0);
        EXPECT_EQ(connection.client.send("ping", 4), 4);
        EXPECT_EQ(receive(connection.server, 16), "ping");
    }
}

TEST(TcpSocket, FailuresGiveInvalidSockets)
{
    const auto taken = TcpSocket::listenOnAnyAddress(0, 1);
    EXPECT_FALSE(TcpSocket::listenOnAnyAddress(taken.localPort(), 1)) << "port in use";
    // The probe listener is closed when the lambda returns, so its port is most likely free when
    // the connect below runs.
    const std::uint16_t closedPort = [] {
        const auto probe = TcpSocket::listenOnAnyAddress(0, 1);
        return probe.localPort();
    }();
    EXPECT_FALSE(TcpSocket::connectTo("127.0.0.1", closedPort)) << "nobody listens";
    // A name ending in .invalid does not resolve, so the lookup fails.
    EXPECT_FALSE(TcpSocket::connectTo("no-such-host.invalid", 80)) << "unknown name";
}

TEST(TcpSocket, PeekLeavesTheBytes)
{
    Connection connection;
    connection.client.send("12345", 5);
    ASSERT_EQ(connection.server.waitReadable(5000), Wait::Ready);
    char peeked[3];
    EXPECT_EQ(connection.server.peek(peeked, 3), 3);
    EXPECT_EQ(std::string(peeked, 3), "123");
    // The peek consumed nothing, so a later receive still gets all five bytes.
    EXPECT_EQ(receive(connection.server, 16), "12345");
}

TEST(TcpSocket, WaitsEndOnDataTimeOutOrStop)
{
    Connection connection;
    EXPECT_EQ(connection.server.waitReadable(10), Wait::TimedOut);
    StopSignal stop;
    EXPECT_FALSE(stop.isRaised());
    std::thread raiser([&] { stop.raise(); });
    // A wait with -1 has no time-out; it ends only because the other thread raises the signal.
    EXPECT_EQ(connection.server.waitReadable(-1, &stop), Wait::Stopped);
    raiser.join();
    EXPECT_TRUE(stop.isRaised());
    EXPECT_EQ(connection.server.waitReadable(-1, &stop), Wait::Stopped) << "stays raised";
    connection.client.close();
    // The peer's close makes the socket readable, and receive then returns 0, which gives an empty
    // string.
    EXPECT_EQ(connection.server.waitReadable(5000), Wait::Ready) << "a closed peer is readable";
    EXPECT_EQ(receive(connection.server, 16), "");
}

TEST(TcpSocket, SendToAClosedPeerRaisesNoSignal)
{
    Connection connection;
    connection.client.close();
    const std::string block(65536, 'x');
    ssize_t result = 0;
    // The first send may still be taken; a later one meets the reset.
    for (int i = 0; i < 100 && result >= 0; ++i)
        result = connection.server.send(block.data(), block.size());
    // A loop that ends with -1 rather than the test process dying shows that the failing send
    // raised no SIGPIPE.
    EXPECT_EQ(result, -1);
}

TEST(TcpSocket, ShutdownWakesABlockedReceive)
{
    Connection connection;
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The main thread is already blocked in receive on the client when this shutdown arrives,
        // and the shutdown wakes it with 0 bytes.
        connection.client.shutdownBoth();
    });
    EXPECT_EQ(receive(connection.client, 16), "");
    closer.join();
    EXPECT_EQ(receive(connection.server, 16), "") << "the peer sees the end";
}

} // namespace
