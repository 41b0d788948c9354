#pragma once

#include "collector/core/device_registry.h"
#include "collector/core/listen_process.h"
#include "collector/core/send_to_server.h"
#include "collector/core/upload_link.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QEventLoop;
class QPushButton;
class QWidget;

namespace brisco {

// The main form's side of the upload: btnSendToServerClick starts it, ShowSendStatus writes each
// file's outcome into the device's row, SendFinished ends it with one message box.
class UploadRunner final : public QObject, public UploadLink {
    Q_OBJECT
public:
    struct Form {
        QWidget* window; // owner of the message box
        QPushButton* btnSendToServer;
        // Puts the texts into the columns "Состояние" and "Последний прием" of the device's
        // row, when it has one.
        std::function<void(std::uint32_t device, const QString& state, const QString& time)>
            writeRow;
        // The listener while it runs; none when it never started.
        std::function<TListenProc*()> listener;
    };

    UploadRunner(Form form, DeviceRegistry& registry, UploadTarget target);
    // Stops a running upload and waits for it without running events: a status call still
    // waiting for the main thread is dropped.
    ~UploadRunner() override;

    void btnSendToServerClick();
    bool running() const { return SendToServer != nullptr; }
    // For closing the program: the upload stops at once, whatever it is waiting for (look-up,
    // connection attempt, send or reply), and the thread is waited for while events go on. No
    // message box.
    void stopAndWait();

    // The closing message; tests replace it.
    std::function<void(TSendStatus result)> showResult;
    UploadTimeouts timeouts;

    // Upload thread.
    void ShowSendStatus(std::uint32_t device, TSendStatus status) override;
    void SendFinished() override;

private:
    void finish();

    Form form_;
    DeviceRegistry& registry_;
    const UploadTarget target_;
    std::unique_ptr<TSendToServer> SendToServer;
    QEventLoop* waitLoop_ = nullptr;
    std::atomic<bool> closed_ { false };
    std::atomic<bool> ended_ { false };
};

// The closing message box of an upload run.
void ShowUploadResult(QWidget* parent, TSendStatus result);

} // namespace brisco
