/*
 * A tree view shown as a flat multi-column list of devices over a DeviceListModel. A header
 * subclass elides captions that are too long. drawRow paints a background chosen by a callback
 * from the device number, then the usual row, then grid lines. A sectionResized handler puts any
 * column narrower than its MinimumWidths entry back to that width.
 */
#include "collector/ui/device_list_view.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace brisco {

namespace {
    // A caption wider than its column ends in "...", as in the list view of Windows, rather
    // than being clipped.
    class ElidingHeader final : public QHeaderView {
    public:
        explicit ElidingHeader(QWidget* parent)
            : QHeaderView(Qt::Horizontal, parent)
        {
        }

    protected:
        // The text must fit inside the header margins on both sides; a 100-pixel section with a
        // 4-pixel margin leaves 92 pixels.
        void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
        {
            QHeaderView::initStyleOptionForIndex(option, logicalIndex);
            const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
            option->text = option->fontMetrics.elidedText(
                option->text, Qt::ElideRight, sectionSize(logicalIndex) - 2 * margin);
        }
    };
}

DeviceListView::DeviceListView(DeviceListModel& model, QWidget* parent)
    : QTreeView(parent)
    , model_(model)
{
    setHeader(new ElidingHeader(this));
    setModel(&model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setStretchLastSection(false);
    // Qt takes only one minimum for all columns, so the first entry is used here and the larger
    // ones are enforced by the handler below.
    header()->setMinimumSectionSize(MinimumWidths[0]);
    // Resizing inside the handler fires sectionResized again with the minimum size, which passes
    // the check, so the loop ends there.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column >= 0 && column < static_cast<int>(MinimumWidths.size())
            && size < MinimumWidths[column])
            header()->resizeSection(column, MinimumWidths[column]);
    });
}

void DeviceListView::drawRow(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The fill comes before the base drawing so that text and selection paint over it; with no
    // callback, or with nullopt, the view's own background stays.
    if (rowColour_) {
        if (const auto colour = rowColour_(model_.row(index.row()).number))
            painter->fillRect(option.rect, *colour);
    }
    QTreeView::drawRow(painter, option, index);
    // Grid lines: under the row and at the right edge of every column.
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    // Each vertical line is drawn at the last pixel of its column: viewport position plus width
    // minus 1.
    for (int column = 0; column < header()->count(); ++column) {
        const int right
            = header()->sectionViewportPosition(column) + header()->sectionSize(column) - 1;
        painter->drawLine(right, option.rect.top(), right, option.rect.bottom());
    }
    painter->restore();
}

} // namespace brisco
