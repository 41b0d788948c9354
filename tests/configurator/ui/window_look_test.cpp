#include "configurator/ui/button_page_control.h"
#include "tests/configurator/ui/form_fixture.h"
#include "tests/support/common/screenshot.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {

using tarnel_testing::FormTest;

// A line edit keeps 2 pixels free on either side of its text and needs 1 for the cursor.
constexpr int LineEditTextPadding = 5;

// Every page of both views, each shown in turn so that its controls have their final geometry.
class WindowLookTest : public FormTest {
protected:
    template <typename Visit> void forEveryPage(Visit visit)
    {
        for (QWidget* page : { form.TabSheet12, form.TabSheet13 }) {
            form.PageControl3->setCurrentWidget(page);
            visit(QString("simple-%1").arg(form.PageControl3->indexOf(page) + 1));
        }
        form.PageControl2->tabOf(form.TabSheet11)->click();
        int number = 1;
        for (QWidget* page : { form.TabSheet1, form.TabSheet3, form.TabSheet4, form.TabSheet2,
                 form.TabSheet7, form.TabSheet8, form.TabSheet5 }) {
            form.PageControl1->tabOf(page)->click();
            visit(QString("advanced-%1").arg(number++));
        }
    }

    QList<QComboBox*> visibleDropDowns() const
    {
        QList<QComboBox*> shown;
        for (QComboBox* box : form.findChildren<QComboBox*>())
            if (box->isVisible())
                shown.append(box);
        return shown;
    }
};

// The window with the open list of one drop-down drawn over it where it shows on the screen.
QString saveWithOpenList(
    QWidget& window, QComboBox* box, const std::filesystem::path& folder, const QString& name)
{
    QPixmap picture = window.grab();
    QWidget* list = box->view()->window();
    const QRect listArea(window.mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->size());
    const QRect all = picture.rect().united(listArea);
    QPixmap combined(all.size());
    combined.fill(Qt::darkGray);
    QPainter painter(&combined);
    painter.drawPixmap(-all.topLeft(), picture);
    painter.drawPixmap(listArea.topLeft() - all.topLeft(), list->grab());
    painter.end();
    const QString path = testing_support::screenshotPath(folder, "tarnel-" + name);
    combined.save(path);
    return path;
}

TEST_F(WindowLookTest, EveryItemOfEveryDropDownShowsWhole)
{
    int checked = 0;
    forEveryPage([&](const QString& page) {
        for (QComboBox* box : visibleDropDowns()) {
            const QFontMetrics metrics = box->lineEdit()->fontMetrics();
            ASSERT_GT(box->count(), 0);
            for (int item = 0; item < box->count(); ++item) {
                const QString text = box->itemText(item);
                SCOPED_TRACE(page.toStdString() + " " + text.toStdString());
                EXPECT_GE(box->lineEdit()->width(),
                    metrics.horizontalAdvance(text) + LineEditTextPadding);
            }
            box->showPopup();
            QAbstractItemView* list = box->view();
            EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0))
                << box->itemText(0).toStdString();
            saveWithOpenList(form, box, dir.path(), QString("%1-list-%2").arg(page).arg(checked));
            box->hidePopup();
            ++checked;
        }
    });
    // WriteMethod and the four input boxes in both views; AnalogMethod, Sert, and N/S and E/W of
    // three points in the advanced view.
    EXPECT_EQ(checked, 2 * (1 + 4) + 1 + 1 + 6);
}

// A drop-down that grew for its items must not run under the text of a label beside it.
TEST_F(WindowLookTest, NoDropDownCoversTheTextOfALabelBesideIt)
{
    int labelsLookedAt = 0;
    forEveryPage([&](const QString& page) {
        for (QComboBox* box : visibleDropDowns()) {
            for (QLabel* label :
                box->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (!label->isVisible() || label->wordWrap())
                    continue;
                const QRect text(label->pos(),
                    QSize(label->fontMetrics().horizontalAdvance(label->text()), label->height()));
                EXPECT_FALSE(text.intersects(box->geometry()))
                    << page.toStdString() << " " << label->text().toStdString() << " under "
                    << box->itemText(0).toStdString();
                ++labelsLookedAt;
            }
        }
    });
    EXPECT_GT(labelsLookedAt, 0);
}

int redPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.red() > 180 && pixel.green() < 80 && pixel.blue() < 80;
        }
    return count;
}

TEST_F(WindowLookTest, WriteButtonLooksDisabledWhenDisabledAndRedWhenEnabled)
{
    form.Button5->setEnabled(true);
    EXPECT_GT(redPixels(form.Button5), 20);
    form.Button5->setEnabled(false);
    EXPECT_EQ(redPixels(form.Button5), 0);
    EXPECT_EQ(form.Button5->palette().color(QPalette::Disabled, QPalette::ButtonText),
        QApplication::palette(form.Button5).color(QPalette::Disabled, QPalette::ButtonText));
    testing_support::saveScreenshot(&form, dir.path(), "tarnel-write-disabled");
}

} // namespace
