#include "collector/ui/device_list_view.h"

#include <QHeaderView>
#include <QPainter>

namespace brisco {

DeviceListView::DeviceListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setSectionsClickable(true); // a click on a header changes nothing
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(MinimumWidths[0]);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column >= 0 && column < static_cast<int>(MinimumWidths.size())
            && size < MinimumWidths[column])
            header()->resizeSection(column, MinimumWidths[column]);
    });
}

void DeviceListView::drawRow(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (rowColour_) {
        const QModelIndex first = index.siblingAtColumn(0);
        if (const auto colour = rowColour_(first.data(NumberRole).toUInt()))
            painter->fillRect(option.rect, *colour);
    }
    QTreeWidget::drawRow(painter, option, index);
    // Grid lines: under the row and at the right edge of every column.
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    for (int column = 0; column < header()->count(); ++column) {
        const int right
            = header()->sectionViewportPosition(column) + header()->sectionSize(column) - 1;
        painter->drawLine(right, option.rect.top(), right, option.rect.bottom());
    }
    painter->restore();
}

} // namespace brisco
