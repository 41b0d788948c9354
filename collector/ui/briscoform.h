#pragma once

#include "collector/core/brisco_core.h"
#include "collector/core/main_geometry.h"
#include "collector/ui/device_list_view.h"
#include "collector/ui/queued_window_link.h"
#include "collector/ui/upload_runner.h"
#include "platform/shell_open.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QPushButton;

namespace brisco {

class TAboutForm;
class TConfForm;

// Brisco's one main window: the device list, the exit and upload buttons, the menu, and the core
// with the settings, the device registry and the worker threads.
class TBriscoForm final : public QMainWindow {
    Q_OBJECT
public:
    // programFolder ends in "/"; it holds Brisco.ini, CarsList.ini, Devices.txt and DBF/.
    explicit TBriscoForm(const std::string& programFolder, QWidget* parent = nullptr);
    ~TBriscoForm() override; // FormDestroy

    BriscoCore& core() { return *core_; }

    // Rows in line with the current list: stale rows go, new ones are appended; no sort.
    void RefreshDeviceView();
    void RemoveStaleItems();
    void AddNewItems();
    bool HasListItem(const TGSMEntry& entry) const;
    // Row captions from the vehicle names, after the vehicle-name dialog ended with OK.
    void UpdateItemCaptions();
    // The rows of the list; the upload's status display writes into the row of a device
    // (rows().rowOf, rows().setText).
    DeviceListModel& rows() { return *rows_; }

    void UpdateListTimerTimer();
    void DirTimerTimer();
    void EnableDirTimer();
    // The close rule: true allows the close.
    bool FormCloseQuery();
    // Closes as the user's close does, without the close question: the close was requested
    // (a signal), so nobody need be there to answer it. A question open already is cancelled by
    // then, and the close goes on without its answer.
    void closeWithoutQuestion();
    bool AllDevicesFinished() { return core_->AllDevicesFinished(); }

    // Asks whether to quit with devices unfinished; tests replace it.
    std::function<bool()> askQuitUnfinished;

    // The upload and the two dialogs (briscoform_commands.cpp).
    void btnSendToServerClick();
    void mnSettingsClick();
    void mnAboutClick();
    UploadRunner& upload() { return *upload_; }
    // Opens the about box's links; tests replace it.
    std::unique_ptr<platform::ShellOpen> shellOpen;
    TConfForm* ConfForm = nullptr;
    TAboutForm* AboutForm = nullptr;

    // The window's place, size and column widths in the terms of VISUAL/Main.
    WindowGeometry currentGeometry() const;
    WindowGeometry MainGeometry;

    DeviceListView* lvServiceDevices;
    QPushButton* btnExit;
    QPushButton* btnSendToServer;
    QTimer* DirTimer;
    QTimer* UpdateListTimer;
    QAction* mnExit;
    QAction* mnSettings;
    QAction* mnAbout;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeControls(const QSize& client);
    void FormShow();
    void LoadMainGeometry();
    void SaveMainGeometry();
    std::optional<QColor> lvServiceDevicesCustomDrawItem(std::uint32_t number);
    void connectCommands();
    void btnExitClick() { close(); }
    void mnExitClick() { close(); }

    bool shown_ = false;
    bool closeRequested_ = false;
    DeviceListModel* rows_;
    QueuedWindowLink link_;
    std::unique_ptr<BriscoCore> core_;
    std::unique_ptr<UploadRunner> upload_;
};

} // namespace brisco
