#pragma once

#include "collector/core/window_link.h"

#include <QObject>
#include <atomic>
#include <functional>

namespace brisco {

// WindowLink through queued calls onto the thread of a context object (the main form). A blocking
// call gives up when the link is closed, so a worker can be joined while the main thread no longer
// runs its event loop.
class QueuedWindowLink final : public WindowLink {
public:
    QueuedWindowLink(
        QObject& context, std::function<void()> listRefresh, std::function<void()> dirTimer);

    void requestListRefresh() override;
    void enableDirTimer() override;

    // From now on calls do nothing and waiting callers return.
    void close() { closed_ = true; }

private:
    QObject& context_;
    std::function<void()> listRefresh_;
    std::function<void()> dirTimer_;
    std::atomic<bool> closed_ { false };
};

} // namespace brisco
