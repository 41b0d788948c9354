// Stands in for the person at a real program's window. The program loads it as a Qt plugin when
// told to (QT_QPA_GENERIC_PLUGINS=windowuser, its folder in QT_PLUGIN_PATH). A line "close" on
// the program's standard input closes the main window as its close button does; each message box
// that comes up writes its text to standard output, on one line.

#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

class WindowUser final : public QObject {
public:
    WindowUser()
        : input_(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&input_, &QSocketNotifier::activated, this, &WindowUser::readInput);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                std::printf("%s\n", box->text().replace('\n', ' ').toUtf8().constData());
                std::fflush(stdout);
            }
        return false;
    }

private:
    void readInput()
    {
        char bytes[256];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            input_.setEnabled(false); // nobody writes any more
            return;
        }
        lines_.append(bytes, count);
        for (qsizetype end = lines_.indexOf('\n'); end >= 0; end = lines_.indexOf('\n')) {
            const QByteArray line = lines_.left(end);
            lines_.remove(0, end + 1);
            if (line == "close")
                closeMainWindow();
        }
    }

    // Queued, as a click would be: the close may open a question that waits for its answer.
    static void closeMainWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(window) && window->isVisible())
                QTimer::singleShot(0, window, [window] { window->close(); });
    }

    QSocketNotifier input_;
    QByteArray lines_;
};

} // namespace

class WindowUserPlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_user.json")
public:
    QObject* create(const QString&, const QString&) override { return new WindowUser; }
};

#include "window_user.moc"
