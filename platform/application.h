#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <exception>

namespace platform {

// Where an exception that escaped an event handler or the entry point is shown.
class ExceptionReporter {
public:
    virtual ~ExceptionReporter() = default;
    virtual void showException(const QString& message) = 0;
};

// The class library's exception box: the application's title over the message, with a stop icon.
class MessageBoxReporter final : public ExceptionReporter {
public:
    void showException(const QString& message) override;
};

// A close that nobody may be there to watch (one that a signal asked for): the message goes to
// standard error, after the application's name.
class StandardErrorReporter final : public ExceptionReporter {
public:
    void showException(const QString& message) override;
};

// Tests: keeps what would have been shown.
class RecordingExceptionReporter final : public ExceptionReporter {
public:
    void showException(const QString& message) override { shown.append(message); }
    QStringList shown;
};

// platform::Exception gives its message; any other thrown object an empty one.
QString exceptionMessage(std::exception_ptr error);

// Runs deliver(); an exception escaping it is shown through reporter and counts as not handled.
template <typename Deliver>
bool deliverReportingExceptions(ExceptionReporter& reporter, Deliver&& deliver)
{
    try {
        return deliver();
    } catch (...) {
        reporter.showException(exceptionMessage(std::current_exception()));
        return false;
    }
}

// The application object: an exception escaping an event handler is shown and the event loop goes
// on, as the class library's loop does.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // Tests record instead of opening a modal box; nullptr restores the message box.
    void setExceptionReporter(ExceptionReporter* reporter);
    // Shows through whichever reporter is set at the time.
    ExceptionReporter& exceptionReporter() { return current_; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    class CurrentReporter final : public ExceptionReporter {
    public:
        explicit CurrentReporter(Application& application)
            : application_(application)
        {
        }
        void showException(const QString& message) override
        {
            application_.reporter_->showException(message);
        }

    private:
        Application& application_;
    };

    MessageBoxReporter messageBox_;
    ExceptionReporter* reporter_ = &messageBox_;
    CurrentReporter current_ { *this };
};

// The entry point's own handler: shows the exception being handled; call it inside a catch block.
void reportCurrentException(ExceptionReporter& reporter);

} // namespace platform
