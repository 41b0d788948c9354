#include "configurator/ui/button_page_control.h"
#include "tests/configurator/ui/form_fixture.h"

#include <QTest>

namespace {

using tarnel_testing::FormTest;

class FocusChainTest : public FormTest {
protected:
    FocusChainTest()
    {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Every control that the Tab key reaches from `start`, in order, once round the window.
    QList<QWidget*> tabChainFrom(QWidget* start)
    {
        start->setFocus();
        QList<QWidget*> chain { QApplication::focusWidget() };
        for (int step = 0; step < 200; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            if (!next || next == chain.front())
                break;
            chain.append(next);
        }
        return chain;
    }
};

TEST_F(FocusChainTest, SimpleViewTabSkipsTheOptionsItCutsOff)
{
    const QList<QWidget*> chain = tabChainFrom(form.Edit1);
    ASSERT_GT(chain.size(), 3);
    EXPECT_TRUE(chain.contains(form.Edit2));
    EXPECT_TRUE(chain.contains(form.WriteMethod));
    EXPECT_TRUE(chain.contains(form.Edit6));
    // Out of sight but reachable, as in the window description.
    EXPECT_TRUE(chain.contains(form.Button2));
    EXPECT_FALSE(chain.contains(form.StaticBox));
    EXPECT_FALSE(chain.contains(form.WideWrite));
    for (QWidget* reached : chain)
        EXPECT_TRUE(reached->isVisible()) << reached->metaObject()->className();

    // Space after the last field of the group toggles nothing out of sight.
    form.Edit2->setFocus();
    QTest::keyClick(form.Edit2, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(form.StaticBox->isChecked());
    EXPECT_FALSE(form.WideWrite->isChecked());
}

TEST_F(FocusChainTest, AdvancedViewTabReachesBothOptions)
{
    form.PageControl2->tabOf(form.TabSheet11)->click();
    form.PageControl1->tabOf(form.TabSheet4)->click();
    const QList<QWidget*> chain = tabChainFrom(form.Edit1);
    EXPECT_TRUE(chain.contains(form.StaticBox));
    EXPECT_TRUE(chain.contains(form.WideWrite));

    // Back in the simple view an option that had the focus gives it up.
    form.WideWrite->setFocus();
    form.PageControl2->tabOf(form.TabSheet10)->click();
    EXPECT_FALSE(form.WideWrite->hasFocus());
    EXPECT_FALSE(tabChainFrom(form.Edit1).contains(form.WideWrite));
}

} // namespace
