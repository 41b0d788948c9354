#include "collector/ui/about_form.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace brisco;

namespace {

TEST(AboutFormTest, ShowsTheVersionAndOpensBothLinks)
{
    platform::RecordingShellOpen shell;
    TAboutForm form({ 1, 0, 1 }, shell);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(form.VersionLabel->text(), QStringLiteral("Версия 1.0.1"));
    QTest::mouseClick(form.KsLabel, Qt::LeftButton);
    QTest::mouseClick(form.EM1Label, Qt::LeftButton);
    EXPECT_EQ(shell.opened,
        QStringList({ "www.norvex.example",
            "mailto:support@norvex.example?subject=\"Norvex - Brisco v1.0.1\"" }));
    form.grab().save("/tmp/brisco_about_form.png");
}

TEST(AboutFormTest, HoverTurnsALinkBlueAndUnderlinedUntilTheMouseLeaves)
{
    platform::RecordingShellOpen shell;
    TAboutForm form({ 1, 0, 1 }, shell);
    for (QLabel* link : { form.KsLabel, form.EM1Label }) {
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
