/*
 * Drives the vehicle-model form against a temporary program folder and a device registry. Each
 * test fills the registry, may write CarsList.ini in CP1251, then opens the form. It then checks
 * the grid, the file written on close, or the stored window geometry. The helpers open the form
 * over the fixture's folder and read grid cells, so each test shares one temp folder and one
 * registry for the fixture's lifetime.
 */
#include "collector/ui/conf_form.h"
#include "platform/cp1251.h"
#include "platform/profile_file.h"
#include "tests/support/collector/upload_fixture.h"
#include "tests/support/common/screenshot.h"
#include "tests/support/common/temp_dir.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace brisco;
using namespace testing_support;

namespace {

class ConfFormTest : public ::testing::Test {
protected:
    // Ends with a slash so that carsList() and the settings path can append a bare file name;
    // open() passes the same string to the form.
    std::string folder() const { return dir.path().string() + "/"; }
    std::string carsList() const { return folder() + "CarsList.ini"; }

    std::unique_ptr<TConfForm> open()
    {
        auto form = std::make_unique<TConfForm>(registry, folder());
        form->show();
        return form;
    }

    QString cell(TConfForm& form, int row, int column)
    {
        // Dereferences the item without a check, so it expects the form to have created an item
        // for every cell, empty model cells included.
        return form.sgCarsList->item(row, column)->text();
    }

    TempDir dir;
    DeviceRegistry registry;
};

TEST_F(ConfFormTest, GridShowsEveryDeviceWithItsModel)
{
    // Only device 42 gets a model section, written in CP1251, so devices 5 and 100 must show empty
    // model cells.
    setDevices(registry, { 5, 42, 100 });
    writeFile(
        carsList(), "[42]\r\nModel=" + platform::toCp1251(QStringLiteral("Лада Гранта")) + "\r\n");
    auto form = open();
    QTableWidget& grid = *form->sgCarsList;
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("№ NV"));
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Марка/Модель"));
    EXPECT_EQ(cell(*form, 0, 0), "5");
    EXPECT_EQ(cell(*form, 1, 0), "42");
    EXPECT_EQ(cell(*form, 1, 1), QStringLiteral("Лада Гранта"));
    EXPECT_EQ(cell(*form, 2, 1), "");
    // Rows and the header take the font's line height plus 5 pixels; the column widths below are
    // what the grid gets when no model text is wider.
    const int height = QFontMetrics(grid.font()).height() + 5;
    EXPECT_EQ(grid.rowHeight(0), height);
    EXPECT_EQ(grid.horizontalHeader()->height(), height);
    EXPECT_EQ(grid.columnWidth(0), 81);
    EXPECT_EQ(grid.columnWidth(1), 273);
    testing_support::saveScreenshot(form.get(), dir.path(), "brisco_conf_form");
    form->close();
}

TEST_F(ConfFormTest, OnlyALongerModelWidensItsColumn)
{
    setDevices(registry, { 1, 2, 3 });
    // The two ten-letter models leave the width to this one: the model column must be its text
    // advance plus 10 pixels.
    const QString longModel(60, QChar(u'Ш'));
    writeFile(carsList(),
        "[1]\r\nModel=ABCDEFGHIJ\r\n[2]\r\nModel=abcdefghij\r\n[3]\r\nModel="
            + platform::toCp1251(longModel) + "\r\n");
    auto form = open();
    EXPECT_EQ(form->sgCarsList->columnWidth(1),
        QFontMetrics(form->sgCarsList->font()).horizontalAdvance(longModel) + 10);
    testing_support::saveScreenshot(form.get(), dir.path(), "brisco_conf_form_wide");
    form->close();
}

TEST_F(ConfFormTest, EveryCloseSavesOnlyChangedCells)
{
    setDevices(registry, { 5, 42 });
    writeFile(carsList(), "[42]\r\nModel=Old\r\n");
    // Cancel runs first and Ok second over the same file, and each pass opens a fresh form that
    // reads what the previous close wrote, so the final content shows Ok's edit.
    for (QPushButton* TConfForm::*button : { &TConfForm::btnCancel, &TConfForm::btnOk }) {
        auto form = open();
        form->sgCarsList->item(1, 1)->setText(button == &TConfForm::btnOk ? "New" : "Edited");
        (form.get()->*button)->click();
        EXPECT_EQ(
            form->result(), button == &TConfForm::btnOk ? QDialog::Accepted : QDialog::Rejected);
    }
    // The empty cell of device 5 equals its missing key, so no section was written for it.
    EXPECT_EQ(readFile(carsList()), "[42]\r\nModel=New\r\n");
}

TEST_F(ConfFormTest, NoDevicesWritesNothing)
{
    auto form = open();
    // With an empty registry no rows exist, and closing must not create CarsList.ini at all.
    EXPECT_EQ(form->sgCarsList->rowCount(), 0);
    form->close();
    EXPECT_FALSE(std::filesystem::exists(carsList()));
}

TEST_F(ConfFormTest, OnlyTheModelColumnCanBeEdited)
{
    setDevices(registry, { 7 });
    auto form = open();
    QTableWidget& grid = *form->sgCarsList;
    // The edit triggers follow the current cell: on in the model column, off in the number column,
    // so a typed key cannot change the device number.
    grid.setCurrentCell(0, 1);
    EXPECT_NE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    grid.setCurrentCell(0, 0);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    QTest::keyClick(&grid, Qt::Key_9);
    EXPECT_EQ(cell(*form, 0, 0), "7");
    form->close();
}

TEST_F(ConfFormTest, GeometryIsKeptFromTheFirstClose)
{
    {
        auto form = open();
        EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 0));
        form->close();
    }
    // The first close wrote VISUAL/Config in Brisco.ini. It is then overwritten with
    // 30,40,420,500, which the form reads as top, left, height and width, giving QRect(40, 30,
    // 500, 420).
    platform::ProfileFile settings(folder() + "Brisco.ini");
    ASSERT_TRUE(settings.valueExists("VISUAL", "Config"));
    settings.writeString("VISUAL", "Config", "30,40,420,500");
    {
        auto form = open();
        EXPECT_EQ(form->frameGeometry(), QRect(40, 30, 500, 420));
        form->close();
    }
    // The second close leaves the stored value as it was written.
    EXPECT_EQ(settings.readString("VISUAL", "Config", ""), "30,40,420,500");
}

} // namespace
