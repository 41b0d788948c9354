/*
 * Serves a stop-and-wait block protocol. The constructor opens a listening socket on a free port
 * and starts the accept thread, which starts one thread per accepted connection running serve.
 * Each serve call gathers bytes until a whole packet is buffered, stores its decoded payload when
 * a folder was given, and then replies. The destructor raises the shared stop signal, which ends
 * the accept wait and every connection's wait, and then joins all threads.
 */
#include "bench/minimal_block_server.h"

#include "collector/core/hex_decode.h"
#include "platform/file_access.h"

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t HeaderLength = 26;
constexpr std::size_t ReceiveSize = 65535;

// Reads the payload length from four hex pairs at header offsets 17 to 24, least significant
// first: "10000000" gives 0x10, 0, 0, 0, so 16 bytes. A pair that does not decode counts as 0.
std::size_t payloadSize(const char* header)
{
    std::size_t size = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = brisco::HexPairToByte(header[17 + 2 * i], header[18 + 2 * i]);
        size |= static_cast<std::size_t>(byte.value_or(0)) << (8 * i);
    }
    return size;
}

// Loops because write may take fewer bytes than asked; a return of 0 or an error stops it with
// false.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

MinimalBlockServer::MinimalBlockServer(std::string folder)
    : folder_(std::move(folder))
    , listening_(platform::TcpSocket::listenOnAnyAddress(0, SOMAXCONN))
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
            connections_.emplace_back(
                [this, socket = std::move(socket)]() mutable { serve(std::move(socket)); });
    }
}

void MinimalBlockServer::serve(platform::TcpSocket socket) const
{
    std::vector<char> packet(ReceiveSize);
    std::vector<std::uint8_t> block;
    platform::FileHandle file; // of the device of the first packet
    std::size_t have = 0;
    // A one-second timeout only repeats the wait; only the stop signal ends it.
    while (socket.waitReadable(1000, &stop_) != platform::TcpSocket::Wait::Stopped) {
        // Keeps ReceiveSize bytes free past the buffered data, so the receive below cannot
        // overrun.
        if (packet.size() - have < ReceiveSize)
            packet.resize(have + ReceiveSize);
        const ssize_t got = socket.receive(packet.data() + have, ReceiveSize);
        if (got <= 0)
            return;
        have += static_cast<std::size_t>(got);
        // One receive may hold several packets, or only part of one, so this loop handles every
        // whole packet and keeps the rest.
        for (;;) {
            if (have < HeaderLength)
                break;
            const std::size_t size = payloadSize(packet.data());
            // Each payload byte arrives as two hex characters after the 26-byte header.
            const std::size_t length = HeaderLength + 2 * size;
            if (have < length)
                break;
            if (!folder_.empty()) {
                // Opened once per connection; the name comes from the five characters at offset 2
                // of the first packet.
                if (!file)
                    file = platform::FileHandle(
                        ::open((folder_ + "/" + std::string(packet.data() + 2, 5) + ".bin").c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
                block.resize(size);
                // A failed decode, write or sync drops the connection without a reply.
                if (!brisco::decodeHexPairs(packet.data() + HeaderLength, block.data(), size)
                    || !writeAll(file.get(), block.data(), size) || ::fdatasync(file.get()) != 0)
                    return;
            }
            socket.send("DATA ACCEPT\r\n", 13);
            std::memmove(packet.data(), packet.data() + length, have - length);
            have -= length;
        }
    }
}
