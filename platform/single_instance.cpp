/*
 * Keeps one program copy per user by holding an exclusive flock on a lock file, trying every 10 ms
 * until a deadline. The returned object keeps the open descriptor, and the lock lives as long as
 * that descriptor does.
 */
#include "platform/single_instance.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {
    constexpr std::uint32_t PollMs = 10;
}

std::string SingleInstance::lockFilePath(const std::string& name)
{
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeDir && *runtimeDir)
        return std::string(runtimeDir) + "/" + name + ".lock";
    // Without a runtime directory the shared /tmp is used, so the user id keeps different users'
    // locks apart.
    return "/tmp/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

std::optional<SingleInstance> SingleInstance::acquire(
    const std::string& name, std::uint32_t maxWaitMs, Clock& clock)
{
    FileHandle file(::open(lockFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!file)
        return std::nullopt;
    const std::uint64_t deadline = clock.nowMs() + maxWaitMs;
    for (;;) {
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            return SingleInstance(std::move(file));
        const std::uint64_t now = clock.nowMs();
        if (now >= deadline)
            return std::nullopt;
        // Sleeps no longer than the time left, so the last try falls near the deadline; with
        // maxWaitMs 0 the lock is tried exactly once.
        clock.sleepMs(static_cast<std::uint32_t>(std::min<std::uint64_t>(PollMs, deadline - now)));
    }
}

} // namespace platform
