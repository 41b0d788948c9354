#include "collector/core/listen_process.h"

#include "collector/core/device_connection.h"

#include <cerrno>
#include <sys/socket.h>
#include <system_error>

namespace brisco {

namespace {
    constexpr int AcceptBackOffMs = 100;

    bool isOutOfResources(int error)
    {
        return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
    }
}

std::unique_ptr<TListenProc> TListenProc::start(const ListenerContext& context)
{
    auto listening = platform::TcpSocket::listenOnAnyAddress(context.port, SOMAXCONN);
    // Non-blocking, so that a connection that vanished before accept cannot block the loop
    // while it holds the pause lock.
    if (!listening || !listening.setNonBlocking())
        return nullptr;
    try {
        return std::unique_ptr<TListenProc>(new TListenProc(context, std::move(listening)));
    } catch (const std::system_error&) {
        return nullptr; // no thread or no stop signal: ends as silently as a failed bind
    }
}

TListenProc::TListenProc(const ListenerContext& context, platform::TcpSocket listening)
    : context_(context)
    , listening_(std::move(listening))
    , port_(listening_.localPort())
    , thread_([this] { Execute(); })
{
}

TListenProc::~TListenProc()
{
    stop();
}

void TListenProc::pause()
{
    std::lock_guard lock(stateMutex_);
    paused_ = true;
}

void TListenProc::resume()
{
    {
        std::lock_guard lock(stateMutex_);
        paused_ = false;
    }
    resumed_.notify_all();
}

void TListenProc::stop()
{
    {
        std::lock_guard lock(stateMutex_);
        stopping_ = true;
    }
    resumed_.notify_all();
    stop_.raise();
    if (thread_.joinable())
        thread_.join();
    listening_.close();

    std::map<std::uint64_t, std::thread> connections;
    {
        std::lock_guard lock(threadsMutex_);
        connections.swap(connections_);
        ended_.clear();
    }
    for (auto& [id, thread] : connections)
        thread.join();
}

void TListenProc::Execute()
{
    using Wait = platform::TcpSocket::Wait;
    for (;;) {
        {
            std::unique_lock lock(stateMutex_);
            resumed_.wait(lock, [this] { return !paused_ || stopping_; });
            if (stopping_)
                return;
        }
        const Wait wait = listening_.waitReadable(-1, &stop_);
        if (wait == Wait::Stopped)
            return;
        if (wait != Wait::Ready)
            continue;
        platform::TcpSocket connection;
        int error = 0;
        {
            // Under the lock, so that once pause() returns no accept happens.
            std::lock_guard lock(stateMutex_);
            if (paused_)
                continue;
            connection = listening_.accept();
            error = connection ? 0 : errno;
        }
        if (connection) {
            startConnection(std::move(connection));
        } else if (isOutOfResources(error)) {
            // The waiting connection stays ready, so trying again at once would spin at a full
            // core until a connection ends. Other failures are tried again at once.
            if (stop_.waitRaised(AcceptBackOffMs))
                return;
        }
    }
}

void TListenProc::startConnection(platform::TcpSocket socket)
{
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(threadsMutex_);
        for (const std::uint64_t id : ended_) {
            finished.push_back(std::move(connections_[id]));
            connections_.erase(id);
        }
        ended_.clear();
        const std::uint64_t id = nextId_++;
        try {
            connections_.emplace(id, std::thread([this, id, socket = std::move(socket)]() mutable {
                DeviceConnectionProc(context_, std::move(socket), stop_);
                connectionEnded(id);
            }));
        } catch (const std::system_error&) {
            // No thread: the socket went with the function object and is closed.
        }
    }
    for (std::thread& thread : finished)
        thread.join();
}

void TListenProc::connectionEnded(std::uint64_t id)
{
    std::lock_guard lock(threadsMutex_);
    ended_.push_back(id);
}

} // namespace brisco
