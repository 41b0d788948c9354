#include "configurator/ui/gps_conf_form.h"

#include "platform/application.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

namespace tarnel {

TGpsConfForm::TGpsConfForm(const FormServices& services, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    // The program file has no extension on Linux, so nothing is replaced: "tarnel" keeps
    // "tarnel.ini" beside it, and a "." in a folder name stays where it is.
    , AdapterLink(services.adapters, services.clock)
    , IniPath(services.programPath + ".ini")
{
    buildWindow();
    bindTypingRules();
    connectHandlers();
    setUpDatabaseAndWrite();
    // Detection runs once as soon as the event loop is up, after the window has been shown.
    QMetaObject::invokeMethod(this, &TGpsConfForm::DeviceChange, Qt::QueuedConnection);
}

TGpsConfForm::~TGpsConfForm()
{
    // The class library shows an error of the destroy event, and the program still ends.
    try {
        FormDestroy();
    } catch (...) {
        platform::reportCurrentException(services_.reporter);
    }
}

void TGpsConfForm::DeviceChange()
{
    if (sequenceHoldsLink_) {
        detectionDeferred_ = true;
        return;
    }
    DetectDevice();
}

void TGpsConfForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is no new showing.
    // Nor is a window shown again from code: the settings file is read once.
    if (event->spontaneous() || formShown_)
        return;
    formShown_ = true;
    centreOnScreen();
    FormShow();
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
