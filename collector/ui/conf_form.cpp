/*
 * A dialog that lists every device in the registry with an editable make/model, read from and
 * written back to a profile file in the program folder, and that remembers its own window frame in
 * the settings file. The constructor only builds the widgets. The first show sets the minimum
 * size, restores the stored frame into kept_ and fills the grid. Every close writes the model
 * cells that changed. Destruction writes the frame only when it differs from kept_, which stays
 * all zeros when nothing was stored.
 */
#include "collector/ui/conf_form.h"

#include "collector/core/settings.h"
#include "collector/core/vehicle_names.h"
#include "platform/cp1251.h"
#include "platform/profile_file.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace brisco {

namespace {
    constexpr const char* ModelKey = "Model";
    constexpr const char* VisualSection = "VISUAL";
    constexpr const char* ConfigKey = "Config";
    // Client-area size for the first resize(); the minimum sizes below are whole-window sizes with
    // the frame, so FormShow subtracts the frame from them.
    constexpr int DesignedClientWidth = 390;
    constexpr int DesignedClientHeight = 363;
    constexpr int MinimumWindowWidth = 380;
    constexpr int MinimumWindowHeight = 390;
    // Starting widths of the two grid columns; FillVehicleGrid can only widen the model column,
    // never narrow it.
    constexpr int NumberColumnWidth = 81;
    constexpr int ModelColumnWidth = 273;
    constexpr int RowPadding = 5;
    constexpr int ColumnPadding = 10;

    // The device number is the section name and both directions go through CP1251; a missing
    // section or key gives an empty string.
    QString modelOf(const platform::ProfileText& cars, const QString& section)
    {
        return platform::fromCp1251(
            cars.readString(platform::toCp1251(section), ModelKey, std::string()));
    }
}

// Every widget has the dialog as an ancestor, so Qt deletes it with the dialog; the grid stays
// empty until the first show.
TConfForm::TConfForm(DeviceRegistry& registry, std::string programFolder, QWidget* parent)
    : QDialog(parent)
    , registry_(registry)
    , programFolder_(std::move(programFolder))
{
    setWindowTitle(QStringLiteral("Настройки"));
    setFont(QFont(QStringLiteral("Tahoma")));

    PageControl1 = new QTabWidget(this);
    CarsList = new QWidget;
    PageControl1->addTab(CarsList, QStringLiteral("Список транспорта"));
    sgCarsList = new QTableWidget(0, 2, CarsList);
    sgCarsList->verticalHeader()->hide();
    sgCarsList->setShowGrid(true);
    sgCarsList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgCarsList->horizontalHeader()->setStretchLastSection(false);
    sgCarsList->setColumnWidth(0, NumberColumnWidth);
    sgCarsList->setColumnWidth(1, ModelColumnWidth);
    sgCarsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgCarsList->setSelectionMode(QAbstractItemView::SingleSelection);
    // currentCellChanged passes the new row and column before the previous ones; only the new
    // column is used.
    connect(sgCarsList, &QTableWidget::currentCellChanged, this,
        [this](int, int column) { sgCarsListSelectCell(column); });
    auto* page = new QVBoxLayout(CarsList);
    page->setContentsMargins(4, 4, 4, 4);
    page->addWidget(sgCarsList);

    btnOk = new QPushButton(QStringLiteral("ОК"), this);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    // accept and reject both end in the overridden done(), so both paths save the grid.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    resize(DesignedClientWidth, DesignedClientHeight);
    // The designed place: the screen's top left corner until VISUAL/Config exists.
    move(0, 0);
}

TConfForm::~TConfForm()
{
    // Geometry's defaulted == compares all four fields, so an unmoved and unresized window writes
    // nothing.
    if (currentGeometry() != kept_)
        SaveConfGeometry();
}

void TConfForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // shown_ limits FormShow to the first show, so showing the dialog again keeps its grid and its
    // place.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TConfForm::FormShow()
{
    // The smallest window counts its frame, which is known only once the window is shown.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    // For example, a frame that adds 16 pixels across and 39 down gives a minimum client area of
    // 364 by 351.
    setMinimumSize(
        MinimumWindowWidth - frameExtra.width(), MinimumWindowHeight - frameExtra.height());
    try {
        // Any exception from reading the settings leaves the designed place and size; the grid is
        // still filled after the try.
        const platform::ProfileFile settings(SettingsPath(programFolder_));
        if (settings.valueExists(VisualSection, ConfigKey)) {
            // The value holds top, left, height and width, in the order SaveConfGeometry writes
            // them; sscanf fills kept_ directly, so it becomes the reference the destructor
            // compares with.
            const std::string value = settings.readString(VisualSection, ConfigKey, "");
            // Fields that do not scan stay 0, as the C library leaves them.
            std::sscanf(
                value.c_str(), "%i,%i,%u,%u", &kept_.top, &kept_.left, &kept_.height, &kept_.width);
            applyGeometry(kept_);
        }
    } catch (...) {
    }
    FillVehicleGrid();
}

TConfForm::Geometry TConfForm::currentGeometry() const
{
    const QRect frame = frameGeometry();
    // Frame coordinates, title bar and borders included, so the values match what move() takes.
    return { frame.top(), frame.left(), static_cast<unsigned>(frame.height()),
        static_cast<unsigned>(frame.width()) };
}

// move() takes the frame's position but resize() takes the client size, so a stored frame width of
// 400 with a 16-pixel frame becomes resize(384, ...); each part is set only when it differs.
void TConfForm::applyGeometry(const Geometry& stored)
{
    const Geometry now = currentGeometry();
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    if (stored.top != now.top || stored.left != now.left)
        move(stored.left, stored.top);
    if (stored.height != now.height || stored.width != now.width)
        resize(static_cast<int>(stored.width) - frameExtra.width(),
            static_cast<int>(stored.height) - frameExtra.height());
}

void TConfForm::FillVehicleGrid()
{
    // Parsed once: the grid reads one section per device.
    const platform::ProfileText cars
        = platform::ProfileFile(programFolder_ + VehicleNamesFileName).snapshot();
    // The numbers are collected first so the row count is set once before any item is placed.
    std::vector<std::uint32_t> numbers;
    for (const auto& entry : registry_.current())
        numbers.push_back(entry->number);

    sgCarsList->setRowCount(static_cast<int>(numbers.size()));
    sgCarsList->setHorizontalHeaderLabels(
        { QStringLiteral("№ NV"), QStringLiteral("Марка/Модель") });
    const QFontMetrics metrics(sgCarsList->font());
    // The font height plus 5 pixels is used for every row and for the header.
    const int rowHeight = metrics.height() + RowPadding;
    sgCarsList->horizontalHeader()->setFixedHeight(rowHeight);

    QString longest;
    for (int row = 0; row < static_cast<int>(numbers.size()); ++row) {
        sgCarsList->setRowHeight(row, rowHeight);
        const QString number = QString::number(numbers[static_cast<std::size_t>(row)]);
        sgCarsList->setItem(row, 0, new QTableWidgetItem(number));
        const QString model = modelOf(cars, number);
        sgCarsList->setItem(row, 1, new QTableWidgetItem(model));
        // The longest caption is chosen by character count, not by pixel width; only that one
        // string is measured.
        if (model.size() > longest.size())
            longest = model;
    }
    if (!longest.isEmpty()) {
        const int width = metrics.horizontalAdvance(longest) + ColumnPadding;
        // The model column keeps at least its 273-pixel starting width.
        if (sgCarsList->columnWidth(1) < width)
            sgCarsList->setColumnWidth(1, width);
    }
}

// Edit triggers belong to the whole view, so they are switched each time the current cell moves to
// another column.
void TConfForm::sgCarsListSelectCell(int column)
{
    // Only the make/model column may be edited; the device numbers stay as they are.
    sgCarsList->setEditTriggers(column == 0
            ? QAbstractItemView::NoEditTriggers
            : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void TConfForm::done(int result)
{
    // Every close saves the grid, Cancel and the close box too.
    SaveVehicleList();
    QDialog::done(result);
}

void TConfForm::SaveVehicleList()
{
    // Each row is compared with the file as it is now; if no row differs, the file is not touched
    // at all.
    platform::ProfileFile cars(programFolder_ + VehicleNamesFileName);
    const platform::ProfileText stored = cars.snapshot();
    std::vector<std::pair<std::string, std::string>> changed;
    for (int row = 0; row < sgCarsList->rowCount(); ++row) {
        const std::string section = platform::toCp1251(sgCarsList->item(row, 0)->text());
        const std::string model = platform::toCp1251(sgCarsList->item(row, 1)->text());
        if (stored.readString(section, ModelKey, std::string()) != model)
            changed.emplace_back(section, model);
    }
    if (changed.empty())
        return;
    // One replacement of the file for all rows; when it fails, every row stays as it was.
    try {
        // update hands the parsed text to the callback; any failure is swallowed so that closing
        // the dialog never throws.
        cars.update([&](platform::ProfileText& text) {
            for (const auto& [section, model] : changed)
                text.writeString(section, ModelKey, model);
        });
    } catch (...) {
    }
}

void TConfForm::SaveConfGeometry()
{
    const Geometry now = currentGeometry();
    char value[64];
    // 64 bytes hold four 32-bit values with signs and three commas (at most 47 characters).
    std::snprintf(value, sizeof value, "%i,%i,%u,%u", now.top, now.left, now.height, now.width);
    try {
        // A failed write is ignored; the next run then opens at the designed place and size.
        platform::ProfileFile(SettingsPath(programFolder_))
            .writeString(VisualSection, ConfigKey, value);
    } catch (...) {
    }
}

} // namespace brisco
