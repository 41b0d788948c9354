/*
 * Tests the about dialog TAboutForm, built from a version triple and a shell-open object that here
 * only records what it was asked to open. The tests show the form and check its texts, and which
 * mouse buttons open its two link labels. They also check its placement and heading font, the
 * hover look of the links, and the keys and button that accept it.
 */
#include "collector/ui/about_form.h"
#include "tests/support/common/screenshot.h"
#include "tests/support/common/temp_dir.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace brisco;

namespace {

TEST(AboutFormTest, ShowsTheVersionAndOpensBothLinks)
{
    platform::RecordingShellOpen shell;
    // The version {1, 0, 1} appears as 1.0.1, both in the label and in the mail link's subject.
    TAboutForm form({ 1, 0, 1 }, shell);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(form.VersionLabel->text(), QStringLiteral("Версия 1.0.1"));
    QTest::mouseClick(form.KsLabel, Qt::LeftButton);
    QTest::mouseClick(form.EM1Label, Qt::LeftButton);
    // Both links are opened in click order: the web address first, then the mail link.
    EXPECT_EQ(shell.opened,
        QStringList({ "www.norvex.example",
            "mailto:support@norvex.example?subject=\"Norvex - Brisco v1.0.1\"" }));
    testing_support::TempDir dir;
    testing_support::saveScreenshot(&form, dir.path(), "brisco_about_form");
}

TEST(AboutFormTest, OnlyTheLeftButtonOpensALink)
{
    platform::RecordingShellOpen shell;
    TAboutForm form({ 1, 0, 1 }, shell);
    form.show();
    for (QLabel* link : { form.KsLabel, form.EM1Label })
        for (Qt::MouseButton button : { Qt::RightButton, Qt::MiddleButton })
            QTest::mouseClick(link, button);
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST(AboutFormTest, StandsInTheMiddleOfTheScreenWithAHeadingThatIsNotBold)
{
    platform::RecordingShellOpen shell;
    QWidget mainWindow;
    mainWindow.setGeometry(10, 10, 300, 200);
    mainWindow.show();
    // The parent window sits at 10,10 and is only 300 by 200, yet the form's frame is centred on
    // the primary screen rather than on its parent.
    TAboutForm form({ 1, 0, 1 }, shell, &mainWindow);
    form.show();
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_EQ(form.frameGeometry().center(), centre);
    EXPECT_FALSE(form.ProductNameLabel->font().bold());
    EXPECT_EQ(form.ProductNameLabel->font().pixelSize(), 29);
}

TEST(AboutFormTest, HoverTurnsALinkBlueAndUnderlinedUntilTheMouseLeaves)
{
    platform::RecordingShellOpen shell;
    TAboutForm form({ 1, 0, 1 }, shell);
    for (QLabel* link : { form.KsLabel, form.EM1Label }) {
        // The enter and leave events go straight to each label, so the form need not be shown.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(link, &enter);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), TAboutForm::HoverColour);
        EXPECT_TRUE(link->font().underline());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), TAboutForm::HotLightColour);
        EXPECT_FALSE(link->font().underline());
    }
}

TEST(AboutFormTest, EnterEscAndOkCloseIt)
{
    platform::RecordingShellOpen shell;
    // Key 0 means clicking the OK button instead of pressing a key. Each case uses a fresh form.
    for (int key : { int(Qt::Key_Return), int(Qt::Key_Escape), 0 }) {
        TAboutForm form({ 2, 5, 0 }, shell);
        form.show();
        if (key)
            QTest::keyClick(&form, static_cast<Qt::Key>(key));
        else
            form.OKButton->click();
        EXPECT_FALSE(form.isVisible()) << key;
        EXPECT_EQ(form.result(), QDialog::Accepted) << key;
    }
}

} // namespace
