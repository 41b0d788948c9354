#pragma once

#include "platform/clock.h"
#include "platform/file_access.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A named mutex for one copy of a program per user session: a lock file held with flock in
// $XDG_RUNTIME_DIR (else /tmp, with the user id in the name). The lock goes with the process, like
// an abandoned mutex.
class SingleInstance {
public:
    // Waits for the lock at most maxWaitMs; none when another process holds it or it cannot be had.
    static std::optional<SingleInstance> acquire(
        const std::string& name, std::uint32_t maxWaitMs, Clock& clock);

    static std::string lockFilePath(const std::string& name);

private:
    explicit SingleInstance(FileHandle file)
        : file_(std::move(file))
    {
    }

    FileHandle file_;
};

} // namespace platform
