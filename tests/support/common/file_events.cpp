/*
 * Counts inotify events by reading the non-blocking descriptor until it is empty, so each count
 * uses up every event queued before it.
 */
#include "tests/support/common/file_events.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace testing_support {

FileEvents::FileEvents(const std::string& path, std::uint32_t mask)
    : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , watching_(inotify_ && ::inotify_add_watch(inotify_.get(), path.c_str(), mask) >= 0)
{
}

int FileEvents::count(std::uint32_t kind, const std::string& name) const
{
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    // Once nothing is queued the non-blocking read fails, which ends the loop; events have
    // variable length, a header followed by len bytes of name, so at steps past both.
    for (ssize_t length; (length = ::read(inotify_.get(), buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & kind) && (name.empty() || (event->len > 0 && name == event->name)))
                ++count;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return count;
}

} // namespace testing_support
