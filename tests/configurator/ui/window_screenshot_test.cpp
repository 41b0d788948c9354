/*
 * Saves a screenshot of every page of the form so each can be checked by eye. It first shows the
 * two pages of PageControl3 through setCurrentWidget. It then clicks the TabSheet11 tab of
 * PageControl2 and clicks through the seven pages of PageControl1, checking that each click made
 * its page active before the shot. Numbering restarts at 1 for each group.
 */
#include "configurator/ui/button_page_control.h"
#include "tests/configurator/ui/form_fixture.h"
#include "tests/support/common/screenshot.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

using tarnel_testing::FormTest;

// Every page of both views, for looking at: each caption readable, nothing cut off.
TEST_F(FormTest, ScreenshotsOfEveryPage)
{
    int shot = 1;
    for (QWidget* page : { form.TabSheet12, form.TabSheet13 }) {
        form.PageControl3->setCurrentWidget(page);
        testing_support::saveScreenshot(&form, dir.path(), QString("tarnel-simple-%1").arg(shot++));
    }
    form.PageControl2->tabOf(form.TabSheet11)->click();
    shot = 1;
    for (QWidget* page : { form.TabSheet1, form.TabSheet3, form.TabSheet4, form.TabSheet2,
             form.TabSheet7, form.TabSheet8, form.TabSheet5 }) {
        form.PageControl1->tabOf(page)->click();
        EXPECT_EQ(form.PageControl1->activePage(), page);
        testing_support::saveScreenshot(&form, dir.path(), QString("tarnel-advanced-%1").arg(shot++));
    }
}

} // namespace
