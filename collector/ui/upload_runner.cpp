/*
 * Runs one upload on a TSendToServer thread while the main thread keeps the interface working.
 * Starting disables the button and pauses the listener. Each status from the upload thread waits
 * until the main thread has written it into the device's row. SendFinished queues finish, which
 * joins the thread, restores the button and listener, and then either shows the result or ends the
 * wait of stopAndWait. The destructor and stopAndWait both end a running upload early.
 */
#include "collector/ui/upload_runner.h"

#include "collector/core/event_time.h"
#include "collector/ui/device_row_texts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <thread>

namespace brisco {

namespace {
    constexpr std::chrono::milliseconds ClosingPoll { 5 };
}

void ShowUploadResult(QWidget* parent, TSendStatus result)
{
    if (result == SendNoConnection)
        QMessageBox::critical(
            parent, QStringLiteral("Brisco"), QString::fromUtf8(SendStatusText(result)));
    else
        QMessageBox::information(
            parent, QStringLiteral("Brisco"), QStringLiteral("Передача данных завершена"));
}

UploadRunner::UploadRunner(Form form, DeviceRegistry& registry, UploadTarget target)
    : showResult([window = form.window](TSendStatus result) { ShowUploadResult(window, result); })
    , form_(std::move(form))
    , registry_(registry)
    , target_(std::move(target))
{
}

UploadRunner::~UploadRunner()
{
    if (!SendToServer)
        return;
    // After this, ShowSendStatus returns at once, so no new blocking calls are posted.
    closed_ = true;
    SendToServer->stop();
    // Deleting a pending blocking call releases the thread that waits for it.
    while (!ended_) {
        // Until SendFinished sets ended_, any status call still queued for this object is deleted
        // so the upload thread can go on to its end.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
        std::this_thread::sleep_for(ClosingPoll);
    }
    SendToServer->join();
}

void UploadRunner::btnSendToServerClick()
{
    if (SendToServer)
        return;
    form_.btnSendToServer->setEnabled(false);
    if (TListenProc* listener = form_.listener())
        listener->pause();
    // Reset before the thread starts; SendFinished sets it from the upload thread.
    ended_ = false;
    SendToServer = std::make_unique<TSendToServer>(registry_, target_, *this, timeouts);
    SendToServer->start();
}

void UploadRunner::ShowSendStatus(std::uint32_t device, TSendStatus status)
{
    if (closed_)
        return;
    // Runs on the upload thread, which waits until the main thread has written the row.
    QMetaObject::invokeMethod(
        this,
        [this, device, status] {
            form_.writeRow(
                device, QString::fromUtf8(SendStatusText(status)), FormatEventTime(EventTimeNow()));
        },
        Qt::BlockingQueuedConnection);
}

void UploadRunner::SendFinished()
{
    ended_ = true;
    // finish is queued rather than called here, because it joins the very thread that calls
    // SendFinished.
    QMetaObject::invokeMethod(
        this, [this] { finish(); }, Qt::QueuedConnection);
}

void UploadRunner::finish()
{
    // Moved out first, so running() is already false while the message box is shown.
    const std::unique_ptr<TSendToServer> finished = std::move(SendToServer);
    finished->join();
    form_.btnSendToServer->setEnabled(true);
    if (TListenProc* listener = form_.listener())
        listener->resume();
    // Inside stopAndWait the message box is skipped and the local loop ends.
    if (waitLoop_) {
        waitLoop_->quit();
        return;
    }
    showResult(finished->result());
}

void UploadRunner::stopAndWait()
{
    if (!SendToServer)
        return;
    SendToServer->stop();
    // The local loop keeps events running, so queued status calls and finish are still served
    // while the program waits.
    QEventLoop loop;
    waitLoop_ = &loop;
    loop.exec();
    waitLoop_ = nullptr;
}

} // namespace brisco
