#include "platform/name_lookup.h"

#include "platform/stop_signal.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace platform {

namespace {
    // Shared by the caller and the look-up thread; whichever ends last frees it.
    struct PendingLookup {
        std::mutex mutex;
        std::optional<in_addr> address;
        StopSignal done;
    };
}

std::optional<in_addr> resolveIpv4(const std::string& host)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return address;
}

Ipv4Resolver defaultIpv4Resolver = resolveIpv4;

std::optional<in_addr> lookUpIpv4(
    const std::string& host, const StopSignal* stop, const Ipv4Resolver& resolve)
{
    if (!stop)
        return resolve(host);
    const auto pending = std::make_shared<PendingLookup>();
    // The thread owns copies of everything it uses, so it may outlive this call.
    try {
        std::thread([pending, host, resolve] {
            const std::optional<in_addr> address = resolve(host);
            {
                std::lock_guard lock(pending->mutex);
                pending->address = address;
            }
            pending->done.raise();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the look-up still happens, only it cannot be abandoned.
        return resolve(host);
    }
    pollfd entries[2] = { { pending->done.fd(), POLLIN, 0 }, { stop->fd(), POLLIN, 0 } };
    for (;;) {
        const int ready = ::poll(entries, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0 && (entries[0].revents & POLLIN) && !(entries[1].revents & POLLIN)) {
            std::lock_guard lock(pending->mutex);
            return pending->address;
        }
        return std::nullopt;
    }
}

} // namespace platform
