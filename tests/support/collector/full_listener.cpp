/*
 * Makes a loopback listener whose connection queue is already full. It listens with a backlog of 0
 * and never accepts, and two non-blocking sockets connect to it and are kept open in fillers_ so
 * that they hold the queue.
 */
#include "tests/support/collector/full_listener.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace testing_support {

FullListener::FullListener()
    : listening_(platform::TcpSocket::listenOnAnyAddress(0, 0))
{
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(listening_.localPort());
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (auto& filler : fillers_) {
        // A non-blocking connect returns at once, so the constructor does not hang on the queue it
        // is filling.
        filler = platform::TcpSocket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        ::connect(filler.fd(), reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    }
    // Time for the handshakes that fill the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace testing_support
