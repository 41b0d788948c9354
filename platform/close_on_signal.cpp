#include "platform/close_on_signal.h"

#include "platform/exception.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

    constexpr std::array<int, 3> CloseSignals { SIGTERM, SIGINT, SIGHUP };

    // Shared with the handler, which may use only async-signal-safe calls.
    int pipeEnds[2] = { -1, -1 };
    std::atomic<bool> signalSeen { false };
    static_assert(std::atomic<bool>::is_always_lock_free);

    void onSignal(int number)
    {
        if (signalSeen.exchange(true)) {
            // The second signal: the user will not wait for the close.
            ::signal(number, SIG_DFL);
            ::raise(number);
            return;
        }
        const int saved = errno;
        const char byte = static_cast<char>(number);
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
        errno = saved;
    }

    void setHandler(void (*handler)(int))
    {
        struct sigaction action { };
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        // Device reads and file writes that a signal interrupts carry on.
        action.sa_flags = SA_RESTART;
        for (const int number : CloseSignals)
            ::sigaction(number, &action, nullptr);
    }

    // A modal window waits for a person, who may not be there: each is cancelled, the innermost
    // first, so that whatever opened it goes on as after a cancel.
    void closeModalWindows()
    {
        QWidget* previous = nullptr;
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal == previous)
                break; // it refuses to close
            previous = modal;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

} // namespace

CloseOnSignal::CloseOnSignal(std::function<void()> closeMainWindow, QObject* parent)
    : QObject(parent)
    , closeMainWindow_(std::move(closeMainWindow))
{
    if (pipeEnds[0] >= 0)
        throw Exception("Signals already have their close");
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Exception("No pipe for the signals' close");
    signalSeen = false;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &CloseOnSignal::signalled);
    setHandler(onSignal);
}

CloseOnSignal::~CloseOnSignal()
{
    setHandler(SIG_DFL);
    notifier_.reset();
    for (int& end : pipeEnds)
        ::close(std::exchange(end, -1));
}

void CloseOnSignal::signalled()
{
    char bytes[8];
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) { }
    if (closeRequested_)
        return;
    closeRequested_ = true;
    closeModalWindows();
    closeMainWindow_();
}

} // namespace platform
