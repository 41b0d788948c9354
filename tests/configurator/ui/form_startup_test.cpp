/*
 * Checks the window as it comes up: its title, fixed size and flags, the pages and controls it
 * starts with, and the settings-file path taken from the program path. It also checks when device
 * detection first runs and how Tab moves around hidden controls. Most tests use FormTest, whose
 * fixture builds and shows the window. Tests that need another program path or an overridden
 * detection use FormEnvironment alone and build their own form from its recording services.
 */
#include "configurator/ui/button_page_control.h"
#include "tests/configurator/ui/form_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using tarnel_testing::FormTest;

// Counts detections instead of running one.
class CountingForm final : public tarnel::TGpsConfForm {
public:
    using TGpsConfForm::TGpsConfForm;
    // Number of DetectDevice calls so far. The override only counts, so no adapter is touched.
    int detections = 0;
    // Whether Panel2 already sat in TabSheet12 when detection first ran, that is, whether the
    // simple view was laid out before detection.
    bool simpleViewAtFirstDetection = false;

protected:
    void DetectDevice() override
    {
        // The post-increment tests the old count, so only the first call, with count 0, samples
        // the layout. Later calls only add to the count.
        if (detections++ == 0)
            simpleViewAtFirstDetection = Panel2->parentWidget() == TabSheet12;
    }
};

TEST_F(FormTest, WindowIsFixedCentredAndMinimisableOnly)
{
    EXPECT_EQ(form.windowTitle(), "Tarnel 0.9");
    EXPECT_EQ(form.size(), QSize(365, 537));
    // Equal minimum and maximum sizes leave the user nothing to resize.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form.windowIcon().isNull());
    const QRect screen = form.screen()->availableGeometry();
    // Only the horizontal centre is compared, with one pixel of tolerance for halving an odd
    // difference in width.
    EXPECT_LE(std::abs(form.frameGeometry().center().x() - screen.center().x()), 1);
}

TEST_F(FormTest, StartsWithTheSimpleViewAndTheDependentControlsSet)
{
    EXPECT_EQ(form.PageControl2->activePage(), form.TabSheet10);
    EXPECT_EQ(form.PageControl3->currentWidget(), form.TabSheet12);
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet1);
    EXPECT_EQ(form.Panel3->parentWidget(), form.TabSheet12);
    // The C-style casts give the initializer list a single element type, QWidget*.
    for (QWidget* disabled :
        { (QWidget*)form.WiFiKey, (QWidget*)form.bit64, (QWidget*)form.RadioButton7,
            (QWidget*)form.DevIP, (QWidget*)form.Netmask, (QWidget*)form.DefGW })
        EXPECT_FALSE(disabled->isEnabled());
    EXPECT_EQ(form.WiFiLabel->text(), "Ключ сети (5 символов)");
    EXPECT_EQ(form.ip->text(), "192.168.0.10");
    // No database remembered and its dialog cancelled.
    EXPECT_EQ(form.CommandInfo->text(), "Файл не открыт");
    EXPECT_EQ(form.DbFileName->text(), "...");
    EXPECT_EQ(form.firmwareVersion(), 0);
    EXPECT_EQ(form.currentDeviceNumber(), 0);
    EXPECT_TRUE(form.databasePath().isEmpty());
}

// No window is built in the fixture, so each case can construct a form with its own program path.
class FormIniPathTest : public testing::Test, protected tarnel_testing::FormEnvironment { };

TEST_F(FormIniPathTest, SettingsFileIsTheProgramPathWithIni)
{
    const QString folder = QString::fromStdString(dir.path().string());
    // The dotted folder names show that ".ini" is appended to the whole path and that no dot
    // inside a folder name is taken for an extension.
    const std::pair<QString, QString> cases[] = {
        { "/tarnel", "/tarnel.ini" },
        { "/norvex.tools/tarnel", "/norvex.tools/tarnel.ini" },
        { "/v1.2/bin.d/tarnel", "/v1.2/bin.d/tarnel.ini" },
    };
    for (const auto& [program, ini] : cases) {
        tarnel::TGpsConfForm form(services(folder + program));
        EXPECT_EQ(form.iniPath(), folder + ini);
    }
}

class FormDeviceChangeTest : public testing::Test, protected tarnel_testing::FormEnvironment { };

TEST_F(FormDeviceChangeTest, StartUpPostsOneDetectionThatRunsAfterTheWindowIsShown)
{
    CountingForm form(services());
    form.show();
    // Detection is posted rather than run in the constructor or in show(), so nothing has run
    // before the event queue is processed.
    EXPECT_EQ(form.detections, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.detections, 1);
    EXPECT_TRUE(form.simpleViewAtFirstDetection);

    // Every later device-change event, arrival or removal alike, runs detection once.
    form.DeviceChange();
    // Two calls before the queue is drained bring the total to 3. Merging the calls into one would
    // give 2.
    form.DeviceChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.detections, 3);
}

TEST_F(FormTest, HiddenButtonIsReachedWithTabAndPressedWithSpace)
{
    // Makes the form the active window, so that focus moved by Tab is what focusWidget reports.
    QApplication::setActiveWindow(&form);
    form.Button5->setFocus();
    QSignalSpy pressed(form.Button2, &QPushButton::clicked);
    QTest::keyClick(form.Button5, Qt::Key_Tab);
    // The hidden Button2 still sits in the Tab chain between Button5 and Open, and Space presses
    // it.
    EXPECT_EQ(QApplication::focusWidget(), (QWidget*)form.Button2);
    QTest::keyClick(form.Button2, Qt::Key_Space);
    EXPECT_EQ(pressed.count(), 1);
    QTest::keyClick(form.Button2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), (QWidget*)form.Open);
}

TEST_F(FormTest, HiddenControlPointControlsAreSkippedByTab)
{
    // Clicking the page tabs as a user would brings up TabSheet11 and, within it, the
    // control-point page TabSheet8.
    form.PageControl2->tabOf(form.TabSheet11)->click();
    form.PageControl1->tabOf(form.TabSheet8)->click();
    QApplication::setActiveWindow(&form);
    form.Point1Rad->setFocus();
    QTest::keyClick(form.Point1Rad, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), (QWidget*)form.Point1InGPRS);
    QTest::keyClick(form.Point1InGPRS, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), (QWidget*)form.Point1OutGPRS);
    // These controls are hidden, which is why Tab went straight from Point1Rad to Point1InGPRS and
    // on to Point1OutGPRS.
    for (QWidget* hidden : { (QWidget*)form.Point1Tel, (QWidget*)form.Point2InOut,
             (QWidget*)form.Point3OutOut2, (QWidget*)form.Point1InSMS })
        EXPECT_FALSE(hidden->isVisible());
}

} // namespace
