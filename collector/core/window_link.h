#pragma once

namespace brisco {

// How worker threads reach the main window: the form implements it with queued calls onto the
// main thread. No worker thread touches a widget or a timer itself.
class WindowLink {
public:
    virtual ~WindowLink() = default;
    // Switches UpdateListTimer on (a connection booked an event); returns at once.
    virtual void requestListRefresh() = 0;
    // Switches DirTimer on (the database folder changed); waits until the main thread has done it.
    virtual void enableDirTimer() = 0;
};

} // namespace brisco
