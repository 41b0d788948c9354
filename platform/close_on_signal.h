#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// SIGTERM, SIGINT and SIGHUP (logging out, shutting down, Ctrl+C, a service manager) close the
// program as its user would. The handler only writes to a pipe; the event loop that runs at the
// time, a modal dialog's too, reads it, closes every modal window and then calls closeMainWindow.
// A second signal ends the process at once, as the signal's default does. One per process.
class CloseOnSignal final : public QObject {
public:
    explicit CloseOnSignal(std::function<void()> closeMainWindow, QObject* parent = nullptr);
    // The signals' default actions come back.
    ~CloseOnSignal() override;
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

    // True once a signal's close has run.
    bool closeRequested() const { return closeRequested_; }

private:
    void signalled();

    std::function<void()> closeMainWindow_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool closeRequested_ = false;
};

} // namespace platform
