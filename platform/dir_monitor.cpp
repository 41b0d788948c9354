/*
 * Keeps one inotify watch per folder of a tree, and a thread that waits on it. start opens the
 * inotify and eventfd handles, watches the tree, and only then starts run. run polls both handles
 * and calls onChange once for each batch in which handleEvents finds a signalling event.
 * handleEvents adds watches for folders that appear and drops those the kernel ends. The caller's
 * thread touches folders_ only before the thread starts and after stop has joined it.
 */
#include "platform/dir_monitor.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {
    // IN_ONLYDIR makes a watch fail on anything but a folder, and IN_DONT_FOLLOW keeps a symbolic
    // link from being watched as its target.
    constexpr std::uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
        | IN_ATTRIB | IN_ONLYDIR | IN_DONT_FOLLOW;
    constexpr std::uint32_t NameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
}

DirMonitor::DirMonitor(std::function<void()> onChange)
    : onChange_(std::move(onChange))
{
}

DirMonitor::~DirMonitor()
{
    stop();
}

bool DirMonitor::start(const std::string& folder)
{
    // A second start while the thread runs keeps the first folder and reports success.
    if (thread_.joinable())
        return true;
    inotify_ = FileHandle(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    wake_ = FileHandle(::eventfd(0, EFD_CLOEXEC));
    folders_.clear();
    // The result of watchTree does not matter here: an empty tree still starts. Only a root that
    // cannot be watched, or a handle that failed to open, leaves folders_ empty.
    if (inotify_ && wake_)
        watchTree(folder);
    if (folders_.empty()) {
        inotify_.close();
        wake_.close();
        return false;
    }
    thread_ = std::thread(&DirMonitor::run, this);
    return true;
}

void DirMonitor::stop()
{
    if (!thread_.joinable())
        return;
    // Any write makes the eventfd readable, which run takes as the order to return.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
    thread_.join();
    inotify_.close();
    wake_.close();
    folders_.clear();
}

bool DirMonitor::watchTree(const std::string& folder)
{
    const int wd = ::inotify_add_watch(inotify_.get(), folder.c_str(), WatchedEvents);
    if (wd < 0)
        return false;
    folders_[wd] = folder;
    bool holdsFiles = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code typeError;
        if (entry.is_directory(typeError) && !entry.is_symlink(typeError))
            holdsFiles |= watchTree(entry.path().string());
        else
            holdsFiles = true;
    }
    return holdsFiles;
}

// Reads all pending events; true when one of them is a change that signals.
bool DirMonitor::handleEvents()
{
    alignas(inotify_event) std::array<char, 16384> buffer;
    bool signalled = false;
    for (;;) {
        const ssize_t length = ::read(inotify_.get(), buffer.data(), buffer.size());
        // The descriptor is non-blocking, so once nothing is pending the read gives -1 and the
        // gathered result is returned.
        if (length <= 0)
            return signalled;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // Each record is the fixed header followed by len bytes of name, which may include
            // padding.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Events were lost, so a change is reported without knowing which one.
            if (event->mask & IN_Q_OVERFLOW) {
                signalled = true;
                continue;
            }
            if (event->mask & IN_IGNORED) {
                // The kernel has ended this watch, so its folder leaves the map.
                folders_.erase(event->wd);
                continue;
            }
            const bool isFolder = event->mask & IN_ISDIR;
            if (isFolder && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                // Files may land in a new folder before its watch exists: they count as changes.
                const auto it = folders_.find(event->wd);
                // A folder made or moved in gets its own watches, and it signals only when
                // watchTree finds a file in it. For example, mkdir a, then touch a/f before the
                // watch exists, signals once from here.
                if (it != folders_.end() && watchTree(it->second + "/" + event->name))
                    signalled = true;
            }
            // Attribute changes signal for files and folders alike; name events signal only for
            // files.
            if ((event->mask & IN_ATTRIB) || (!isFolder && (event->mask & NameEvents)))
                signalled = true;
        }
    }
}

void DirMonitor::run()
{
    std::array<pollfd, 2> fds { pollfd { inotify_.get(), POLLIN, 0 },
        pollfd { wake_.get(), POLLIN, 0 } };
    for (;;) {
        // The wait has no time limit. An interrupting signal restarts it, and any other poll
        // failure ends the thread.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake is checked first, so pending inotify events after stop are dropped rather than
        // reported.
        if (fds[1].revents)
            return;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return;
        if (handleEvents())
            onChange_();
    }
}

} // namespace platform
