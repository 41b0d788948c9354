/*
 * Checks that an exception thrown while a Qt event is handled goes to an exception reporter
 * without stopping later deliveries, and that the entry-point handler reports whatever exception
 * is current. ThrowingObject counts user events and runs a thrower the test sets. sendUserEvent
 * sends one such event through deliverReportingExceptions, and a RecordingExceptionReporter keeps
 * each message that would be shown.
 */
#include "platform/application.h"
#include "platform/exception.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// An object whose event handler throws what the test gives it, once per event.
class ThrowingObject final : public QObject {
public:
    std::function<void()> thrower;
    int handled = 0;
    // Only QEvent::User is counted and may throw; any other event type goes on to QObject, so Qt's
    // own events behave as usual.
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // The count rises before the thrower runs, so an event that throws still counts as
        // handled.
        ++handled;
        if (thrower)
            thrower();
        return true;
    }
};

bool sendUserEvent(platform::RecordingExceptionReporter& reporter, ThrowingObject& target)
{
    QEvent event(QEvent::User);
    return platform::deliverReportingExceptions(
        reporter, [&] { return QCoreApplication::sendEvent(&target, &event); });
}

TEST(ApplicationTest, ExceptionInHandlerIsShownAndDeliveryGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> thrower;
        QString message;
    };
    // Only a platform::Exception brings its own text to the reporter; a standard exception or any
    // other thrown object is still reported once, with an empty message.
    const Case cases[] = {
        { "class library exception",
            [] { throw platform::Exception("'x' is not a valid integer value"); },
            "'x' is not a valid integer value" },
        { "standard exception", [] { throw std::runtime_error("not shown"); }, QString() },
        { "any other object", [] { throw 42; }, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RecordingExceptionReporter reporter;
        ThrowingObject target;
        target.thrower = c.thrower;
        EXPECT_FALSE(sendUserEvent(reporter, target));
        ASSERT_EQ(reporter.shown.size(), 1);
        EXPECT_EQ(reporter.shown.front(), c.message);

        // With the thrower cleared, the same target must take a second event: delivery now reports
        // true, both events are counted, and nothing more is shown.
        target.thrower = nullptr;
        EXPECT_TRUE(sendUserEvent(reporter, target));
        EXPECT_EQ(target.handled, 2);
        EXPECT_EQ(reporter.shown.size(), 1);
    }
}

TEST(ApplicationTest, EntryPointHandlerShowsTheCurrentException)
{
    platform::RecordingExceptionReporter reporter;
    try {
        throw platform::Exception("Unable to write to /x/tarnel.ini");
    } catch (...) {
        platform::reportCurrentException(reporter);
    }
    try {
        throw "text";
    } catch (...) {
        platform::reportCurrentException(reporter);
    }
    EXPECT_EQ(reporter.shown, QStringList({ "Unable to write to /x/tarnel.ini", QString() }));
}

} // namespace
