#pragma once

#include "collector/core/device_registry.h"

#include <QDialog>
#include <string>

class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace brisco {

// The vehicle-name dialog: one make/model cell per known device, kept in CarsList.ini; its own
// place and size are kept in Brisco.ini, VISUAL/Config.
class TConfForm final : public QDialog {
    Q_OBJECT
public:
    // programFolder ends in "/".
    TConfForm(DeviceRegistry& registry, std::string programFolder, QWidget* parent = nullptr);
    ~TConfForm() override; // FormDestroy

    void FillVehicleGrid();
    void SaveVehicleList();

    QTabWidget* PageControl1;
    QWidget* CarsList;
    QTableWidget* sgCarsList;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Every ending of the dialog (OK, Cancel, Esc, the close box) passes here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void sgCarsListSelectCell(int column);
    void SaveConfGeometry();

    struct Geometry {
        int top = 0;
        int left = 0;
        unsigned height = 0;
        unsigned width = 0;
        bool operator==(const Geometry&) const = default;
    };
    Geometry currentGeometry() const;
    void applyGeometry(const Geometry& stored);

    DeviceRegistry& registry_;
    const std::string programFolder_;
    Geometry kept_;
    bool shown_ = false;
};

} // namespace brisco
