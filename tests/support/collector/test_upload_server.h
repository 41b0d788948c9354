#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The server side of the upload records on a free loopback port: reads each record whole and
// answers it as told.
class TestUploadServer {
public:
    enum class Answer {
        Accept, // the right word
        AcceptWithTail, // the right word followed by further letters
        Refuse, // another word
        TooShortForWord, // a whole reply of 20 bytes
        TinyReply, // 2 bytes, then the connection is closed
        OversizeLength, // L of 256, and 256 bytes
        CutShort, // announces 40 bytes, sends 30, closes
        Slow, // the right word after `delay`
        SplitLength, // 2 bytes, `delay`, then the rest of an accepting reply
        Close, // closes without a word
        // Data record only, while it arrives:
        CloseMidRecord, // takes part of the record, then closes
        ResetMidRecord, // takes part of the record, then resets the connection
        NeverRead, // reads nothing of it for `delay` (or until the server ends), then closes
    };

    struct Upload {
        std::vector<std::uint8_t> identification;
        std::vector<std::uint8_t> data; // empty when the data record did not come
    };

    // keepPayloads false keeps only the first 26 bytes of each data record (for large runs).
    // receiveBuffer: the connections' receive buffer, small for a server that stops reading.
    explicit TestUploadServer(bool keepPayloads = true, int receiveBuffer = 4 << 20);
    ~TestUploadServer();
    TestUploadServer(const TestUploadServer&) = delete;
    TestUploadServer& operator=(const TestUploadServer&) = delete;

    std::uint16_t port() const { return port_; }

    void answer(Answer identification, Answer data, std::chrono::milliseconds delay = {});
    // After this many connections the server stops listening: later connections are refused.
    void refuseConnectionsAfter(int connections);

    std::vector<Upload> uploads() const;
    std::uint64_t bytesReceived() const { return bytes_; }

private:
    void serve();
    void serveConnection(int fd);
    bool answerRecord(int fd, Answer answer, const char* word);
    // The send-side failures of the data record; true when `data` is one of them.
    bool failWhileReceiving(int fd, Answer data);

    const bool keepPayloads_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_ { false };
    std::atomic<std::uint64_t> bytes_ { 0 };
    mutable std::mutex mutex_;
    Answer identification_ = Answer::Accept;
    Answer data_ = Answer::Accept;
    std::chrono::milliseconds delay_ {};
    int connectionLimit_ = -1;
    int connections_ = 0;
    std::vector<Upload> uploads_;
    std::thread thread_;
};

} // namespace testing_support
