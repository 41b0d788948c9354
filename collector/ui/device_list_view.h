#pragma once

#include "collector/core/device_order.h"

#include <QColor>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <optional>

namespace brisco {

// A row of the device list; rows sort by the key of their last refresh.
class DeviceRow final : public QTreeWidgetItem {
public:
    explicit DeviceRow(const QStringList& texts)
        : QTreeWidgetItem(texts, UserType)
    {
    }
    DeviceRowKey key { 0, std::nullopt };

    bool operator<(const QTreeWidgetItem& other) const override
    {
        return lvServiceDevicesCompare(key, static_cast<const DeviceRow&>(other).key) < 0;
    }
};

// The report-style list of devices: each row carries its device number as item data, is painted
// on the background its device's state gives, and each column keeps its minimum width.
class DeviceListView final : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int NumberRole = Qt::UserRole;
    static constexpr std::array<int, 4> MinimumWidths { 50, 100, 100, 100 };

    explicit DeviceListView(QWidget* parent);

    // The background of a row by its number; none keeps the view's own colours.
    void setRowColour(std::function<std::optional<QColor>(std::uint32_t)> rowColour)
    {
        rowColour_ = std::move(rowColour);
    }

    static std::uint32_t numberOf(const QTreeWidgetItem& row)
    {
        return row.data(0, NumberRole).toUInt();
    }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

private:
    std::function<std::optional<QColor>(std::uint32_t)> rowColour_;
};

} // namespace brisco
