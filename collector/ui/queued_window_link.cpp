/*
 * Implements WindowLink by running its two callbacks on the thread of the context object.
 * requestListRefresh posts its call and returns at once. enableDirTimer runs its callback directly
 * on that thread, and from any other thread posts it and waits. Both do nothing once closed_ is
 * set, and a waiting call checks closed_ every 20 ms.
 */
#include "collector/ui/queued_window_link.h"

#include <QThread>
#include <chrono>
#include <future>
#include <memory>

namespace brisco {

namespace {
    constexpr std::chrono::milliseconds ClosedCheck { 20 };
}

QueuedWindowLink::QueuedWindowLink(
    QObject& context, std::function<void()> listRefresh, std::function<void()> dirTimer)
    : context_(context)
    , listRefresh_(std::move(listRefresh))
    , dirTimer_(std::move(dirTimer))
{
}

void QueuedWindowLink::requestListRefresh()
{
    if (!closed_)
        QMetaObject::invokeMethod(&context_, listRefresh_, Qt::QueuedConnection);
}

void QueuedWindowLink::enableDirTimer()
{
    if (closed_)
        return;
    // On the context's own thread the callback runs at once; posting it and waiting would block
    // forever, since the event loop cannot run while this thread waits.
    if (QThread::currentThread() == context_.thread()) {
        dirTimer_();
        return;
    }
    // The promise is shared because the posted call can outlive this function once the wait gives
    // up, and the callback is copied for the same reason.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    QMetaObject::invokeMethod(
        &context_,
        [done, call = dirTimer_] {
            call();
            done->set_value();
        },
        Qt::QueuedConnection);
    // A call dropped with its context breaks the promise, which ends the wait too.
    while (ran.wait_for(ClosedCheck) != std::future_status::ready)
        if (closed_)
            return;
}

} // namespace brisco
