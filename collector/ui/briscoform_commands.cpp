/*
 * Wires up the main window's commands. The upload runner gets the send button, a callback that
 * writes a device's state and time into its row, and a getter for the listener, and its target is
 * taken from the settings when it is built. The settings and about dialogs run modally on the
 * stack. Their pointer members mark a dialog that is open, so a second request raises it or does
 * nothing.
 */
#include "collector/ui/about_form.h"
#include "collector/ui/briscoform.h"
#include "collector/ui/conf_form.h"

#include <QAction>
#include <QPushButton>

namespace brisco {

namespace {
    constexpr int StateColumn = 2;
    constexpr int TimeColumn = 3;
}

void TBriscoForm::connectCommands()
{
    shellOpen = std::make_unique<platform::DesktopShellOpen>();
    const BriscoSettings& settings = core_->settings();
    upload_ = std::make_unique<UploadRunner>(
        UploadRunner::Form { this, btnSendToServer,
            [this](std::uint32_t device, const QString& state, const QString& time) {
                // A device that has no row is skipped; columns 2 and 3 hold the state and the last
                // receive time.
                if (const std::optional<int> row = rows().rowOf(device)) {
                    rows().setText(*row, StateColumn, state);
                    rows().setText(*row, TimeColumn, time);
                }
            },
            [this] { return core_->listener(); } },
        core_->registry(),
        UploadTarget { settings.DataFolder, settings.ServerIp, settings.ServerPort });
    connect(btnSendToServer, &QPushButton::clicked, this, &TBriscoForm::btnSendToServerClick);
    connect(mnSettings, &QAction::triggered, this, &TBriscoForm::mnSettingsClick);
    connect(mnAbout, &QAction::triggered, this, &TBriscoForm::mnAboutClick);
}

void TBriscoForm::btnSendToServerClick()
{
    upload_->btnSendToServerClick();
}

void TBriscoForm::mnSettingsClick()
{
    if (ConfForm) {
        ConfForm->raise();
        ConfForm->activateWindow();
        return;
    }
    int result;
    {
        TConfForm dialog(core_->registry(), core_->ProgramFolder(), this);
        ConfForm = &dialog;
        result = dialog.exec();
        // Reset before the dialog leaves scope, so the pointer never outlives it.
        ConfForm = nullptr;
    }
    // Only OK brings the names in at once; Cancel saved them for the next reload.
    if (result == QDialog::Accepted) {
        // Order matters: the captions read the names that this reload has just set in the
        // registry.
        core_->LoadVehicleNames();
        UpdateItemCaptions();
    }
}

void TBriscoForm::mnAboutClick()
{
    if (AboutForm)
        return;
    TAboutForm dialog(CurrentProgramVersion(), *shellOpen, this);
    AboutForm = &dialog;
    dialog.exec();
    AboutForm = nullptr;
}

} // namespace brisco
