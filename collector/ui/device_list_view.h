#pragma once

#include "collector/ui/device_list_model.h"

#include <QColor>
#include <QTreeView>
#include <array>
#include <functional>
#include <optional>

namespace brisco {

// The report-style list of devices over a DeviceListModel: each row is painted on the background
// its device's state gives, with grid lines, and each column keeps its minimum width. A click on
// a column header changes nothing.
class DeviceListView final : public QTreeView {
    Q_OBJECT
public:
    static constexpr std::array<int, 4> MinimumWidths { 50, 100, 100, 100 };

    DeviceListView(DeviceListModel& model, QWidget* parent);

    DeviceListModel& rows() { return model_; }
    const DeviceListModel& rows() const { return model_; }

    // The background of a row by its number; none keeps the view's own colours.
    void setRowColour(std::function<std::optional<QColor>(std::uint32_t)> rowColour)
    {
        rowColour_ = std::move(rowColour);
    }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;

private:
    DeviceListModel& model_;
    std::function<std::optional<QColor>(std::uint32_t)> rowColour_;
};

} // namespace brisco
