/*
 * Tests the switch between the simple and advanced views, made by clicking PageControl2's tabs.
 * Each switch moves the shared groups Panel1–Panel4 and the AnalogTime field to other pages, with
 * new tops and, for Panel3, a new height. Field values and left positions must survive the switch.
 * Each Placement row states where one widget must be in a view, and expectPlacements checks every
 * row. The other tests check that the shorter simple-view Panel3 hides two check boxes without
 * clearing them, and that a page change made from code moves nothing until PageControl2Change
 * runs.
 */
#include "configurator/ui/button_page_control.h"
#include "tests/configurator/ui/form_fixture.h"

#include <QImage>

namespace {

using tarnel_testing::FormTest;

// The expected state of one moved widget in one view: its parent page, its y and its height.
struct Placement {
    QWidget* group;
    QWidget* page;
    int top;
    int height;
};

void expectPlacements(const std::vector<Placement>& placements)
{
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.top);
        EXPECT_EQ(p.group->parentWidget(), p.page);
        EXPECT_EQ(p.group->y(), p.top);
        EXPECT_EQ(p.group->height(), p.height);
        // A group that changed its parent is shown again.
        EXPECT_FALSE(p.group->isHidden());
    }
}

TEST_F(FormTest, ViewSwitchMovesTheSharedGroupsAndCopiesNoValue)
{
    // These values are set before any switch, so the final checks show that the moves neither
    // reset nor copy them.
    form.Edit1->setText("7");
    form.ip->setText("10.0.0.1");
    form.RadioButton6->setChecked(true);
    form.StaticBox->setChecked(true);
    form.CheckBox3->setChecked(true);
    form.AnalogTime->setText("60");
    // The left edges are recorded now, because a switch may change only the parent, top and
    // height.
    const int left[] = { form.Panel2->x(), form.Panel3->x(), form.Panel4->x(), form.Panel1->x(),
        form.AnalogTime->x() };

    // Only Panel3's height differs between the views: 137 here and 87 in the simple view. The
    // other heights are read before any switch and must stay the same.
    const std::vector<Placement> advanced = {
        { form.Panel2, form.TabSheet1, 8, form.Panel2->height() },
        { form.Panel3, form.TabSheet4, 8, 137 },
        { form.Panel4, form.TabSheet3, 8, form.Panel4->height() },
        { form.Panel1, form.TabSheet2, 8, form.Panel1->height() },
        { form.AnalogTime, form.TabSheet7, 211, form.AnalogTime->height() },
    };
    const std::vector<Placement> simple = {
        { form.Panel2, form.TabSheet12, 20, form.Panel2->height() },
        { form.Panel3, form.TabSheet12, 140, 87 },
        { form.Panel4, form.TabSheet12, 260, form.Panel4->height() },
        { form.Panel1, form.TabSheet13, 8, form.Panel1->height() },
        { form.AnalogTime, form.TabSheet13, 240, form.AnalogTime->height() },
    };
    // The window starts in the simple view.
    expectPlacements(simple);
    // Two rounds check that repeated switches put every widget back in the same places.
    for (int round = 0; round < 2; ++round) {
        form.PageControl2->tabOf(form.TabSheet11)->click();
        expectPlacements(advanced);
        form.PageControl2->tabOf(form.TabSheet10)->click();
        expectPlacements(simple);
    }
    const int leftAfter[] = { form.Panel2->x(), form.Panel3->x(), form.Panel4->x(),
        form.Panel1->x(), form.AnalogTime->x() };
    // All five left edges must match the ones recorded before the switches.
    EXPECT_TRUE(std::equal(std::begin(left), std::end(left), std::begin(leftAfter)));
    EXPECT_EQ(form.Edit1->text(), "7");
    EXPECT_EQ(form.ip->text(), "10.0.0.1");
    EXPECT_TRUE(form.RadioButton6->isChecked());
    EXPECT_TRUE(form.StaticBox->isChecked());
    EXPECT_TRUE(form.CheckBox3->isChecked());
    EXPECT_EQ(form.AnalogTime->text(), "60");
}

// The two check boxes below the recording group's simple height show nothing there, but keep
// their states; the advanced view shows them.
TEST_F(FormTest, SimpleViewHidesTheLowerRecordingOptions)
{
    // The group is grabbed with and without the two boxes, and different images mean the boxes
    // draw inside its visible area. The boxes are shown again afterwards, so the check leaves the
    // widgets as it found them.
    auto optionsShowInTheGroup = [this] {
        const QImage with = form.Panel3->grab().toImage();
        form.StaticBox->hide();
        form.WideWrite->hide();
        const QImage without = form.Panel3->grab().toImage();
        form.StaticBox->show();
        form.WideWrite->show();
        return with != without;
    };
    form.StaticBox->setChecked(true);
    // At the simple height the boxes draw nothing, yet StaticBox keeps its checked state.
    EXPECT_FALSE(optionsShowInTheGroup());
    EXPECT_TRUE(form.StaticBox->isChecked());
    EXPECT_FALSE(form.WideWrite->isChecked());

    // Panel3 lives on TabSheet4 in the advanced view, so that page is brought forward before the
    // grab.
    form.PageControl2->tabOf(form.TabSheet11)->click();
    form.PageControl1->tabOf(form.TabSheet4)->click();
    EXPECT_TRUE(optionsShowInTheGroup());
    EXPECT_TRUE(form.StaticBox->isVisible());
    EXPECT_TRUE(form.WideWrite->isVisible());
}

TEST_F(FormTest, SettingTheViewFromCodeRunsNoSwitch)
{
    // setActivePage only changes the page. Panel3 stays on TabSheet12 until PageControl2Change is
    // called directly.
    form.PageControl2->setActivePage(form.TabSheet11);
    EXPECT_EQ(form.Panel3->parentWidget(), form.TabSheet12);
    form.PageControl2Change();
    EXPECT_EQ(form.Panel3->parentWidget(), form.TabSheet4);
}

} // namespace
