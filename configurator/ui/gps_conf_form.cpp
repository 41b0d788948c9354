#include "configurator/ui/gps_conf_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

namespace tarnel {

TGpsConfForm::TGpsConfForm(const FormServices& services, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    // The program file has no extension on Linux, so nothing is replaced: "tarnel" keeps
    // "tarnel.ini" beside it, and a "." in a folder name stays where it is.
    , IniPath(services.programPath + ".ini")
{
    buildWindow();
    bindTypingRules();
    connectHandlers();
    // Detection runs once as soon as the event loop is up, after the window has been shown.
    QMetaObject::invokeMethod(this, &TGpsConfForm::DeviceChange, Qt::QueuedConnection);
}

TGpsConfForm::~TGpsConfForm() = default;

void TGpsConfForm::DeviceChange()
{
    DetectDevice();
}

void TGpsConfForm::DetectDevice()
{
    // Device detection arrives with the device link.
}

void TGpsConfForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is no new showing.
    if (event->spontaneous())
        return;
    centreOnScreen();
    FormShow();
}

void TGpsConfForm::FormShow()
{
    PageControl2Change();
    NoEncrClick();
    bit64Click();
    AutoIPClick();
}

void TGpsConfForm::centreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace tarnel
