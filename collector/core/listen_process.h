#pragma once

#include "collector/core/listener_context.h"
#include "platform/stop_signal.h"
#include "platform/tcp_socket.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brisco {

// The device listener: accepts device connections on every local IPv4 address and serves each on
// a thread of its own. It owns those threads, so stop() (or the destructor) ends and joins them
// all.
class TListenProc {
public:
    // Sets up the listening socket and starts accepting; nullptr when the set-up fails (the port
    // is in use, for instance): the collector then runs on without devices and says nothing.
    static std::unique_ptr<TListenProc> start(const ListenerContext& context);
    ~TListenProc();
    TListenProc(const TListenProc&) = delete;
    TListenProc& operator=(const TListenProc&) = delete;

    std::uint16_t port() const { return port_; }

    // Paused, the listener accepts nothing; connections already accepted go on.
    void pause();
    void resume();

    // Ends the accept loop and every connection, and waits for their threads; devices' states
    // stay as they were.
    void stop();

private:
    TListenProc(const ListenerContext& context, platform::TcpSocket listening);
    void Execute();
    void startConnection(platform::TcpSocket socket);
    void connectionEnded(std::uint64_t id);

    const ListenerContext context_;
    platform::TcpSocket listening_;
    const std::uint16_t port_;
    platform::StopSignal stop_;

    std::mutex stateMutex_;
    std::condition_variable resumed_;
    bool paused_ = false;
    bool stopping_ = false;

    std::mutex threadsMutex_;
    std::map<std::uint64_t, std::thread> connections_;
    std::vector<std::uint64_t> ended_;
    std::uint64_t nextId_ = 0;

    std::thread thread_;
};

} // namespace brisco
