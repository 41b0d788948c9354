/*
 * A flat table model over device rows: rows_ keeps them in display order and rowIndex_ maps each
 * device number to its position in rows_. Each change keeps both in step: append adds index
 * entries, while removeIf and sortByKeys rebuild the map through reindex. Views read texts and
 * alignment, and NumberRole gives back the device number behind a view index. Changes are
 * announced with Qt's begin/end and dataChanged signals, so attached views and their selections
 * follow them.
 */
#include "collector/ui/device_list_model.h"

#include <algorithm>
#include <numeric>

namespace brisco {

namespace {
    // The first column is left-aligned and the others right-aligned; headers use the same, so
    // captions line up with their cells.
    Qt::Alignment columnAlignment(int column)
    {
        return (column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    }
}

DeviceListModel::DeviceListModel(std::array<QString, ColumnCount> captions, QObject* parent)
    : QAbstractTableModel(parent)
    , captions_(std::move(captions))
{
}

int DeviceListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children, which keeps the model flat.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DeviceListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DeviceRow& shown = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shown.texts[static_cast<std::size_t>(index.column())];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(index.column()));
    // This lets a caller go from a view index back to its device.
    case NumberRole:
        return shown.number;
    default:
        return {};
    }
}

QVariant DeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return captions_[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columnAlignment(section));
    return {};
}

Qt::ItemFlags DeviceListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

std::optional<int> DeviceListModel::rowOf(std::uint32_t number) const
{
    const auto it = rowIndex_.find(number);
    return it != rowIndex_.end() ? std::optional(it->second) : std::nullopt;
}

// Rebuilt whenever positions shift; a repeated number would map to its last row.
void DeviceListModel::reindex()
{
    rowIndex_.clear();
    for (std::size_t index = 0; index < rows_.size(); ++index)
        rowIndex_[rows_[index].number] = static_cast<int>(index);
}

void DeviceListModel::append(std::vector<DeviceRow> rows)
{
    // An empty batch emits nothing, because beginInsertRows with last below first is not valid; 3
    // rows plus 2 new ones announce rows 3 to 4.
    if (rows.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (auto& added : rows) {
        rowIndex_[added.number] = static_cast<int>(rows_.size());
        rows_.push_back(std::move(added));
    }
    endInsertRows();
}

void DeviceListModel::removeIf(const std::function<bool(std::uint32_t)>& stale)
{
    bool removed = false;
    // From the end, one contiguous run of stale rows at a time.
    for (int last = rowCount() - 1; last >= 0; --last) {
        // Example: stale rows 2, 3 and 5 of 6 are removed as the run 5 and then the run 2 to 3;
        // working from the end keeps the lower positions valid.
        if (!stale(row(last).number))
            continue;
        int first = last;
        while (first > 0 && stale(row(first - 1).number))
            --first;
        beginRemoveRows({}, first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
        removed = true;
        // The loop's decrement then goes on with the row just above the removed run.
        last = first;
    }
    // The map is rebuilt only once, after all runs are gone.
    if (removed)
        reindex();
}

void DeviceListModel::setText(int row, int column, const QString& text)
{
    rows_[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)] = text;
    emit dataChanged(index(row, column), index(row, column), { Qt::DisplayRole });
}

// One dataChanged covers the whole table; an empty model returns early because index(-1, ...)
// would be invalid.
void DeviceListModel::updateAll(const std::function<void(DeviceRow&)>& change)
{
    if (rows_.empty())
        return;
    for (auto& each : rows_)
        change(each);
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), { Qt::DisplayRole });
}

void DeviceListModel::sortByKeys()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // A permutation of positions is sorted rather than the rows themselves; the stable sort keeps
    // rows with equal keys in their current order.
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [this](int a, int b) { return lvServiceDevicesCompare(row(a).key, row(b).key) < 0; });
    std::vector<DeviceRow> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRow(rows_.size());
    for (std::size_t index = 0; index < order.size(); ++index) {
        // newRow maps an old position to a new one: order [2, 0, 1] gives newRow[2] = 0, newRow[0]
        // = 1 and newRow[1] = 2.
        newRow[static_cast<std::size_t>(order[index])] = static_cast<int>(index);
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(order[index])]));
    }
    rows_ = std::move(sorted);
    reindex();
    // Persistent indexes such as the selection and the current item are moved between the two
    // layout signals, as Qt requires, so a selection on old row 0 moves to row 1.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRow[static_cast<std::size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace brisco
