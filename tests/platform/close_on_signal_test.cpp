/*
 * Tests CloseOnSignal, which catches SIGTERM, SIGINT and SIGHUP for the process, cancels any open
 * modal dialogs and then runs the close callback it was given. Only one may exist at a time, and
 * destroying it gives the signals back their default handling. catchesCloseSignals asks the test
 * support code whether this process catches all three.
 */
#include "platform/close_on_signal.h"
#include "platform/exception.h"
#include "tests/support/common/signal_handlers.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

bool catchesCloseSignals()
{
    return testing_support::catchesSignals(::getpid(), { SIGTERM, SIGINT, SIGHUP });
}

} // namespace

// The signal reaches the loop of the modal dialogs; both are cancelled, the inner first, and then
// the main window's close runs, once.
TEST(CloseOnSignal, SignalCancelsTheModalDialogsThenClosesTheMainWindow)
{
    QDialog outer;
    QDialog inner(&outer);
    std::vector<std::string> steps;
    platform::CloseOnSignal closeOnSignal(
        [&] { steps.push_back(QApplication::activeModalWidget() ? "modal left" : "main window"); });
    EXPECT_TRUE(catchesCloseSignals());
    QObject::connect(&inner, &QDialog::rejected, [&] { steps.push_back("inner"); });
    QObject::connect(&outer, &QDialog::rejected, [&] { steps.push_back("outer"); });
    // The inner dialog is opened from inside the outer dialog's loop, and the signal is raised
    // from a timer inside the inner loop, so both loops are running when it arrives.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { ::raise(SIGINT); });
        inner.exec();
    });
    outer.exec();
    EXPECT_EQ(steps, (std::vector<std::string> { "inner", "outer", "main window" }));
    EXPECT_TRUE(closeOnSignal.closeRequested());
}

TEST(CloseOnSignal, OnePerProcessAndTheDefaultsComeBack)
{
    {
        platform::CloseOnSignal first([] {});
        EXPECT_THROW(platform::CloseOnSignal([] {}), platform::Exception);
        EXPECT_TRUE(catchesCloseSignals());
    }
    // Each signal is checked on its own, so none of the three may still be caught.
    EXPECT_FALSE(testing_support::catchesSignals(::getpid(), { SIGTERM }));
    EXPECT_FALSE(testing_support::catchesSignals(::getpid(), { SIGINT }));
    EXPECT_FALSE(testing_support::catchesSignals(::getpid(), { SIGHUP }));
    platform::CloseOnSignal again([] {});
    EXPECT_TRUE(catchesCloseSignals());
}
