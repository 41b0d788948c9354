/*
 * Shows exceptions that escape event delivery or the entry point. notify wraps the library's
 * delivery so that a throw reaches whichever reporter is set, and exceptionMessage turns any
 * thrown object into the text shown.
 */
#include "platform/application.h"

#include "platform/exception.h"

#include <QMessageBox>
#include <cstdio>

namespace platform {

void MessageBoxReporter::showException(const QString& message)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

void StandardErrorReporter::showException(const QString& message)
{
    // The whole line goes out in one UTF-8 write and is flushed at once.
    const QByteArray line = (QApplication::applicationName() + ": " + message + "\n").toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

QString exceptionMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QString();
    }
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

void Application::setExceptionReporter(ExceptionReporter* reporter)
{
    // This keeps reporter_ non-null, so CurrentReporter can call through it without a check.
    reporter_ = reporter ? reporter : &messageBox_;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    return deliverReportingExceptions(
        *reporter_, [&] { return QApplication::notify(receiver, event); });
}

void reportCurrentException(ExceptionReporter& reporter)
{
    reporter.showException(exceptionMessage(std::current_exception()));
}

} // namespace platform
