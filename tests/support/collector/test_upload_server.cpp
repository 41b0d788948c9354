/*
 * Runs a loopback TCP server on its own thread that stands in for the receiving end of an upload,
 * one connection at a time. Each connection sends a 26-byte identification header and gets a
 * reply, then sends a data record whose little-endian length is in its first four bytes and gets a
 * second reply. answer() sets how each reply misbehaves. The answers, the delay, the connection
 * limit and the recorded uploads are shared with the test thread under mutex_. Construction opens
 * the port and starts serving; destruction stops the loop and joins it.
 */
#include "tests/support/collector/test_upload_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {
    constexpr std::size_t HeaderSize = 26;
    // The serving loop waits at most this long, so it checks stopping_ at least this often.
    constexpr int PollSliceMs = 20;
    // The amount read from a record before a failure mode cuts the connection.
    constexpr std::size_t PartOfRecord = 1 << 20;

    bool receiveExactly(int fd, std::uint8_t* into, std::size_t size)
    {
        std::size_t have = 0;
        while (have < size) {
            const ssize_t n = ::recv(fd, into + have, size - have, 0);
            // A signal interrupting recv is retried; an end or any other error means the bytes
            // cannot all arrive.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            have += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool sendAll(int fd, const std::vector<std::uint8_t>& bytes)
    {
        // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE; success means the
        // whole buffer went in this one call.
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
            == static_cast<ssize_t>(bytes.size());
    }

    std::vector<std::uint8_t> reply(std::uint32_t length, const std::string& word)
    {
        // The buffer is at least 4 bytes so the length always fits, even when length is below 4.
        std::vector<std::uint8_t> bytes(std::max<std::size_t>(length, 4), 0);
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<std::uint8_t>(length >> (8 * i));
        // The word starts at offset 26 and is cut to the buffer; reply(20, {}) has no room for any
        // word.
        for (std::size_t i = 0; i < word.size() && HeaderSize + i < bytes.size(); ++i)
            bytes[HeaderSize + i] = static_cast<std::uint8_t>(word[i]);
        return bytes;
    }

    std::vector<std::uint8_t> accepting(const std::string& word)
    {
        // The announced length counts header and word: "DATA_ACCEPT" gives 26 + 11 = 37.
        return reply(static_cast<std::uint32_t>(HeaderSize + word.size()), word);
    }
}

TestUploadServer::TestUploadServer(bool keepPayloads, int receiveBuffer)
    : keepPayloads_(keepPayloads)
{
    // Binding port 0 on loopback (the zeroed address) lets the system choose the port, which
    // getsockname then reads back.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Set before listen, so every connection starts with this window.
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0
        || ::listen(listener_, SOMAXCONN) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("test upload server cannot listen");
    port_ = ntohs(address.sin_port);
    // The thread starts only after port_ is set, so serve sees a listening socket.
    thread_ = std::thread([this] { serve(); });
}

TestUploadServer::~TestUploadServer()
{
    // The loop sees the flag within one poll slice and then ends, and only then can join return.
    stopping_ = true;
    thread_.join();
    // The listener may already be closed and set to -1 by the connection limit.
    if (listener_ >= 0)
        ::close(listener_);
}

// A connection copies the two answers when it starts, so changes apply to connections that begin
// later; the delay is read again at each reply.
void TestUploadServer::answer(Answer identification, Answer data, std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    identification_ = identification;
    data_ = data;
    delay_ = delay;
}

void TestUploadServer::refuseConnectionsAfter(int connections)
{
    std::lock_guard lock(mutex_);
    // With 2, the second connection closes the listener and is still served, and the third is
    // refused.
    connectionLimit_ = connections;
}

std::vector<TestUploadServer::Upload> TestUploadServer::uploads() const
{
    std::lock_guard lock(mutex_);
    return uploads_;
}

void TestUploadServer::serve()
{
    while (!stopping_ && listener_ >= 0) {
        pollfd entry { listener_, POLLIN, 0 };
        // A time-out or poll error just loops back to check the stop flag again.
        if (::poll(&entry, 1, PollSliceMs) <= 0)
            continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard lock(mutex_);
            if (++connections_ == connectionLimit_) {
                // Closed before this connection is answered, so the client's next connect,
                // which follows the answer, is refused.
                ::close(listener_);
                listener_ = -1;
            }
        }
        // Connections are served inline, one at a time; later ones wait in the listen queue.
        serveConnection(fd);
        ::close(fd);
    }
}

void TestUploadServer::serveConnection(int fd)
{
    Answer identification, data;
    {
        std::lock_guard lock(mutex_);
        identification = identification_;
        data = data_;
        // The entry is added before anything is read, so a connection that sends nothing still
        // shows as an upload.
        uploads_.emplace_back();
    }
    std::vector<std::uint8_t> header(HeaderSize);
    if (!receiveExactly(fd, header.data(), HeaderSize))
        return;
    bytes_ += HeaderSize;
    {
        std::lock_guard lock(mutex_);
        uploads_.back().identification = header;
    }
    // A false answer ends the connection before the data record is read.
    if (!answerRecord(fd, identification, "DEVICE_ACCEPT"))
        return;

    // The failure modes of the data phase act before the record header is read.
    if (failWhileReceiving(fd, data))
        return;
    if (!receiveExactly(fd, header.data(), HeaderSize))
        return;
    std::uint32_t length = 0;
    std::memcpy(&length, header.data(), 4); // little-endian host
    std::vector<std::uint8_t> record = header;
    std::vector<std::uint8_t> chunk(1 << 18);
    // A stated length of 26 or less means a header only; length 1000 leaves 974 payload bytes,
    // read in pieces of at most 262144.
    for (std::size_t left = length > HeaderSize ? length - HeaderSize : 0; left > 0;) {
        const std::size_t piece = std::min(left, chunk.size());
        if (!receiveExactly(fd, chunk.data(), piece))
            return;
        // Without keepPayloads_ the payload is still read to stay in step, but only the header is
        // kept.
        if (keepPayloads_)
            record.insert(record.end(), chunk.begin(), chunk.begin() + piece);
        left -= piece;
    }
    // The count includes a full header even when the stated length is shorter.
    bytes_ += std::max<std::uint32_t>(length, HeaderSize);
    {
        std::lock_guard lock(mutex_);
        uploads_.back().data = std::move(record);
    }
    answerRecord(fd, data, "DATA_ACCEPT");
}

// Returns true when the connection should end without reading the record or replying.
bool TestUploadServer::failWhileReceiving(int fd, Answer data)
{
    switch (data) {
    case Answer::CloseMidRecord:
    case Answer::ResetMidRecord: {
        std::vector<std::uint8_t> part(PartOfRecord);
        // A single recv, which may take less than the full part.
        [[maybe_unused]] const ssize_t taken = ::recv(fd, part.data(), part.size(), 0);
        if (data == Answer::ResetMidRecord) {
            // Linger on with a zero time makes the caller's close send a reset instead of an
            // orderly end.
            const linger reset { 1, 0 };
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        return true; // the caller closes
    }
    case Answer::NeverRead: {
        std::chrono::milliseconds delay;
        {
            std::lock_guard lock(mutex_);
            delay = delay_;
        }
        const auto until = std::chrono::steady_clock::now() + delay;
        // The connection is held without reading until the delay passes or the server stops, so
        // the client's data piles up in the buffers.
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(PollSliceMs));
        return true;
    }
    default:
        return false;
    }
}

// Returns whether serveConnection may read on after this reply; each misbehaving reply decides
// that for itself.
bool TestUploadServer::answerRecord(int fd, Answer answer, const char* word)
{
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(mutex_);
        delay = delay_;
    }
    switch (answer) {
    case Answer::Accept:
        return sendAll(fd, accepting(word));
    case Answer::AcceptWithTail:
        // "DATA_ACCEPT" becomes "DATA_ACCEPTED_FULLY", with the length covering the whole longer
        // word.
        return sendAll(fd, accepting(std::string(word) + "ED_FULLY"));
    case Answer::Refuse:
        // Any failure to send is ignored and reading goes on.
        sendAll(fd, accepting("NOT_ACCEPTED"));
        return true;
    case Answer::TooShortForWord:
        // The stated length of 20 is shorter than the 26-byte header, so no word follows it.
        sendAll(fd, reply(20, {}));
        return true;
    case Answer::TinyReply:
        // Only two bytes, fewer than the four of the length field.
        sendAll(fd, { 39, 0 });
        return false;
    case Answer::OversizeLength:
        // The word is present, but the stated length runs far beyond it.
        sendAll(fd, reply(256, word));
        return true;
    case Answer::CutShort: {
        std::vector<std::uint8_t> bytes = reply(40, word);
        // The reply states 40 bytes, but only 30 are sent before the connection closes.
        bytes.resize(30);
        sendAll(fd, bytes);
        return false;
    }
    case Answer::Slow:
        std::this_thread::sleep_for(delay);
        return sendAll(fd, accepting(word));
    case Answer::SplitLength: {
        std::vector<std::uint8_t> bytes = accepting(word);
        // The length field arrives in two parts separated by the delay.
        sendAll(fd, { bytes.begin(), bytes.begin() + 2 });
        std::this_thread::sleep_for(delay);
        return sendAll(fd, { bytes.begin() + 2, bytes.end() });
    }
    // These send no reply at all.
    case Answer::Close:
    case Answer::CloseMidRecord:
    case Answer::ResetMidRecord:
    case Answer::NeverRead:
        return false;
    }
    return false;
}

} // namespace testing_support
