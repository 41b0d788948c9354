#pragma once

#include "collector/core/device_order.h"

#include <QAbstractTableModel>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace brisco {

// One row of the device list: its device's number, its four texts and what it sorts by.
struct DeviceRow {
    std::uint32_t number;
    std::array<QString, 4> texts;
    DeviceRowKey key;
};

// The rows of the device list, at most one per device number, kept in display order.
class DeviceListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 4;
    static constexpr int NumberRole = Qt::UserRole;

    DeviceListModel(std::array<QString, ColumnCount> captions, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const DeviceRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    std::optional<int> rowOf(std::uint32_t number) const;
    bool contains(std::uint32_t number) const { return rowIndex_.contains(number); }

    void append(std::vector<DeviceRow> rows);
    // Removes every row whose number stale() names.
    void removeIf(const std::function<bool(std::uint32_t)>& stale);
    void setText(int row, int column, const QString& text);
    // Lets change edit every row, then announces all changes at once.
    void updateAll(const std::function<void(DeviceRow&)>& change);
    // Orders the rows by their keys (lvServiceDevicesCompare); selections follow their rows.
    void sortByKeys();

private:
    void reindex();

    std::array<QString, ColumnCount> captions_;
    std::vector<DeviceRow> rows_;
    std::unordered_map<std::uint32_t, int> rowIndex_;
};

} // namespace brisco
