#include "collector/ui/device_list_view.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>

namespace brisco {

DeviceListView::DeviceListView(DeviceListModel& model, QWidget* parent)
    : QTreeView(parent)
    , model_(model)
{
    setModel(&model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(MinimumWidths[0]);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column >= 0 && column < static_cast<int>(MinimumWidths.size())
            && size < MinimumWidths[column])
            header()->resizeSection(column, MinimumWidths[column]);
    });
}

void DeviceListView::fitHeaderFont(QFont font)
{
    constexpr int SmallestPixels = 8;
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) + 2;
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        for (int column = 0; column < model_.columnCount(); ++column) {
            const QString caption
                = model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            if (metrics.horizontalAdvance(caption) + margins > columnWidth(column))
                return false;
        }
        return true;
    };
    while (font.pixelSize() > SmallestPixels && !fits())
        font.setPixelSize(font.pixelSize() - 1);
    header()->setFont(font);
}

void DeviceListView::drawRow(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (rowColour_) {
        if (const auto colour = rowColour_(model_.row(index.row()).number))
            painter->fillRect(option.rect, *colour);
    }
    QTreeView::drawRow(painter, option, index);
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
