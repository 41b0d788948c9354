/*
 * Tests the device list and window handling of the main window TBriscoForm. This covers how the
 * directory timer builds rows from the device database files, how a refresh fills and sorts them,
 * and their colours. It also covers the quit question and the window geometry kept in the settings
 * file. The fixture writes database files into the DBF folder and opens the form with the quit
 * question counted and answered from quitAnswer_. It changes device states through the core's
 * registry. Tests call the timer slots directly where they need a tick at once, and wait on the
 * timers where the delay itself is checked.
 */
#include "collector/core/event_time.h"
#include "collector/ui/briscoform.h"
#include "collector/ui/timer_switch.h"
#include "platform/profile_file.h"
#include "tests/support/common/screenshot.h"
#include "tests/support/common/temp_dir.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using brisco::TBriscoForm;
using testing_support::readFile;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

class BriscoFormTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder_ + "DBF"); }

    // Without a stand-in the real question box asks.
    TBriscoForm& open(bool standInQuestion = true)
    {
        // The listener takes a free port rather than the collector's default one.
        platform::ProfileFile settings(folder_ + "Brisco.ini");
        // The value is set only when absent, so a test's own settings file keeps its value.
        if (!settings.valueExists("COMMON", "DevicePort"))
            settings.writeInteger("COMMON", "DevicePort", 0);
        form_ = std::make_unique<TBriscoForm>(folder_);
        if (standInQuestion)
            form_->askQuitUnfinished = [this] {
                ++questions_;
                return quitAnswer_;
            };
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        return *form_;
    }

    void writeDevices(const std::string& name, const std::vector<std::string>& numbers)
    {
        // A header with the record count, then one line per number with password pw followed by
        // that number.
        std::string text
            = "Norvex database 1.3\r\n" + std::to_string(numbers.size()) + " records\r\n";
        for (const auto& number : numbers)
            text += number + ":\tPASSWORD=pw" + number + ";\r\n";
        writeFile(folder_ + "DBF/" + name, text);
    }

    void setDevice(
        std::uint32_t number, brisco::TDeviceState state, std::uint32_t bytes = 0, double time = 0)
    {
        // The update must succeed; the entry's state, byte count and last event time are all
        // replaced.
        ASSERT_TRUE(form_->core().registry().update(number, [&](brisco::TGSMEntry& entry) {
            entry.state = state;
            entry.receivedBytes = bytes;
            entry.lastEventTime = time;
        }));
    }

    // A device event as a connection thread books it.
    void refreshFromAnotherThread()
    {
        // The request comes from a thread other than the GUI's. The wait lasts until the list
        // timer it started has fired and stopped, plus 30 ms for the view.
        std::thread([this] { form_->core().windowLink().requestListRefresh(); }).join();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form_->UpdateListTimer->isActive(); }, 1000));
        QTest::qWait(30);
    }

    QStringList row(int index) const
    {
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts << form_->rows().row(index).texts[column];
        return texts;
    }
    QStringList captions() const
    {
        QStringList texts;
        for (int index = 0; index < form_->rows().rowCount(); ++index)
            texts << form_->rows().row(index).texts[0];
        return texts;
    }

    testing_support::TempDir dir_;
    std::string folder_ = dir_.path().string() + "/";
    std::unique_ptr<TBriscoForm> form_;
    int questions_ = 0;
    bool quitAnswer_ = false;
};

} // namespace

TEST_F(BriscoFormTest, TheFirstTickFillsTheRowsInNumberOrder)
{
    writeDevices("fleet.nvx", { "00300", "00042", "00007" });
    writeFile(folder_ + "CarsList.ini", "[300]\r\nModel=\xca\xc0\xcc\xc0\xc7\r\n");
    TBriscoForm& form = open();
    // Right after opening no rows exist; the first directory tick fills them within 2 s and then
    // stops its timer.
    EXPECT_EQ(form.rows().rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.rows().rowCount() == 3; }, 2000));
    EXPECT_FALSE(form.DirTimer->isActive());
    EXPECT_EQ(row(0), (QStringList { "7", "0.00", "Прибор не обнаружен", "не известно" }));
    // Rows are sorted by device number 7, 42, 300, and device 300 shows its vehicle name instead
    // of the number.
    EXPECT_EQ(captions(), (QStringList { "7", "42", "КАМАЗ" }));

    // New rows go to the end, unsorted; a vanished device loses its row.
    writeDevices("fleet.nvx", { "00300", "00042" });
    writeDevices("more.nvx", { "00001" });
    form.DirTimerTimer();
    // Trace: 7 is in no file now and loses its row, 42 and 300 keep their places, and device 1
    // from the new file follows them.
    EXPECT_EQ(captions(), (QStringList { "42", "КАМАЗ", "1" }));

    // After the vehicle-name dialog: names reloaded, captions at once.
    writeFile(folder_ + "CarsList.ini", "[42]\r\nModel=\xcc\xc0\xc7\r\n[300]\r\nModel=\r\n");
    form.core().LoadVehicleNames();
    form.UpdateItemCaptions();
    // Device 42 now has a name, and 300's empty model falls back to its number.
    EXPECT_EQ(captions(), (QStringList { "МАЗ", "300", "1" }));
}

TEST_F(BriscoFormTest, ColumnHeadersTakeTheListsFontCaptionsAndWidths)
{
    TBriscoForm& form = open();
    const QHeaderView* header = form.lvServiceDevices->header();
    EXPECT_EQ(header->font().pixelSize(), 21);
    EXPECT_EQ(header->font(), form.lvServiceDevices->font());
    const QStringList captions { "Номер", "Принято, кБайт", "Состояние", "Последний прием" };
    const int widths[] = { 80, 120, 170, 100 };
    const Qt::Alignment alignments[]
        = { Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight };
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(form.rows().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
            captions[column]);
        EXPECT_EQ(header->sectionSize(column), widths[column]) << column;
        const auto alignment = form.rows()
                                   .headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                                   .value<Qt::Alignment>();
        // Checked with & so that other alignment flags, such as vertical ones, may be set as well.
        EXPECT_TRUE(alignment & alignments[column]) << column;
    }
    testing_support::saveScreenshot(&form, dir_.path(), "brisco_headers");
}

TEST_F(BriscoFormTest, ARebuildWithoutTheListLockIsTriedAgain)
{
    writeDevices("fleet.nvx", { "00001" });
    TBriscoForm& form = open();
    form.DirTimer->stop();
    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    std::thread holder([&] {
        // The other thread holds the list lock until release is set.
        brisco::DeviceListGuard guard(form.core().registry().lock());
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The timer is switched on first, as it is while its tick runs. A tick that cannot take the
    // lock leaves the timer running so that it tries again.
    brisco::SwitchTimerOn(*form.DirTimer);
    form.DirTimerTimer();
    EXPECT_TRUE(form.DirTimer->isActive());
    EXPECT_EQ(form.rows().rowCount(), 0);
    release = true;
    holder.join();
    // Once the lock is released, the timer's retry builds the row within 1.5 s and stops the
    // timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.rows().rowCount() == 1; }, 1500));
    EXPECT_FALSE(form.DirTimer->isActive());
}

TEST_F(BriscoFormTest, ANewDatabaseFileIsKnownAboutHalfASecondAfter)
{
    TBriscoForm& form = open();
    // 600 ms lets the first tick run and stop its timer before the new file appears.
    QTest::qWait(600);
    ASSERT_FALSE(form.DirTimer->isActive());
    EXPECT_EQ(form.rows().rowCount(), 0);
    const auto saved = std::chrono::steady_clock::now();
    writeDevices("new.nvx", { "00005" });
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.rows().rowCount() == 1; }, 3000));
    const auto pickedUp = std::chrono::steady_clock::now() - saved;
    // The 500 ms timer gathers a burst of changes into one rebuild.
    EXPECT_GE(pickedUp, std::chrono::milliseconds(450));
    EXPECT_LT(pickedUp, std::chrono::milliseconds(1400));
    // The rebuild also writes the known numbers to Devices.txt, one per line, each ended by CR LF.
    EXPECT_EQ(readFile(folder_ + "Devices.txt"), "00005\r\n");
}

TEST_F(BriscoFormTest, ARefreshWritesTheTextsAndSortsByStateThenNumber)
{
    writeDevices("fleet.nvx", { "00001", "00002", "00003", "00004", "00005", "00006" });
    TBriscoForm& form = open();
    form.DirTimerTimer();
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9));
    // 1536 bytes show as 1.50 kB. Device 3's 6 bytes show as 0.01 and device 2's 5 bytes as 0.00,
    // since 6 / 1024 is about 0.0059 and 5 / 1024 about 0.0049.
    setDevice(1, brisco::Finished, 1536, brisco::ToEventTime(when));
    setDevice(2, brisco::NotDetected, 5);
    setDevice(3, brisco::Receiving, 6);
    setDevice(4, brisco::LinkLost);
    setDevice(5, brisco::Receiving);
    setDevice(6, brisco::Finished);
    // An upload status put in device 4's state column is overwritten by the refresh with the state
    // text.
    form.rows().setText(*form.rows().rowOf(4), 2, "upload status");
    refreshFromAnotherThread();

    // States come in the order receiving, link lost, not detected, finished, and by number within
    // one state: 3 and 5 first, 1 and 6 last.
    EXPECT_EQ(captions(), (QStringList { "3", "5", "4", "2", "1", "6" }));
    EXPECT_EQ(
        row(4), (QStringList { "1", "1.50", "Прием данных завершен", "05-03-2026 14:07:09" }));
    EXPECT_EQ(row(0), (QStringList { "3", "0.01", "Прием данных", "не известно" }));
    EXPECT_EQ(row(3), (QStringList { "2", "0.00", "Прибор не обнаружен", "не известно" }));
    EXPECT_EQ(row(2), (QStringList { "4", "0.00", "Потеряна связь с прибором", "не известно" }));

    // A header click sorts nothing.
    const QHeaderView* header = form.lvServiceDevices->header();
    // The click lands 10 pixels into the first section.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_EQ(captions(), (QStringList { "3", "5", "4", "2", "1", "6" }));
}

TEST_F(BriscoFormTest, RowsAreColouredByState)
{
    writeDevices("fleet.nvx", { "00001", "00002", "00003", "00004" });
    TBriscoForm& form = open();
    form.DirTimerTimer();
    setDevice(1, brisco::Finished);
    setDevice(2, brisco::NotDetected);
    setDevice(3, brisco::Receiving);
    setDevice(4, brisco::LinkLost);
    form.UpdateListTimerTimer();
    // Clearing the selection and the current item keeps a highlight from covering a row's colour.
    form.lvServiceDevices->clearSelection();
    form.lvServiceDevices->setCurrentIndex({});
    QTest::qWait(20);

    const QImage image = form.lvServiceDevices->viewport()->grab().toImage();
    form.resize(640, 360); // every column in view
    QTest::qWait(20);
    testing_support::saveScreenshot(&form, dir_.path(), "brisco_rows");
    // After sorting, the rows are devices 3, 4, 2 and 1, so these colours belong to receiving,
    // link lost, not detected and finished, in that order.
    const QColor expected[] = { QColor(0, 255, 255), QColor(255, 0, 255), QColor(255, 182, 193),
        QColor(144, 238, 144) };
    for (int index = 0; index < 4; ++index) {
        const QRect rect = form.lvServiceDevices->visualRect(form.rows().index(index, 0));
        // A point in the row's first column right of its short caption.
        const QColor pixel = image.pixelColor(rect.left() + 60 - 5, rect.center().y());
        EXPECT_EQ(pixel, expected[index]) << index;
    }
}

TEST_F(BriscoFormTest, ClosingAsksOnlyWhileADeviceIsUnfinished)
{
    writeDevices("fleet.nvx", { "00001", "00002" });
    TBriscoForm& form = open();
    // With no rows yet, nothing is unfinished, so the form closes without asking.
    EXPECT_TRUE(form.close()); // an empty list
    EXPECT_EQ(questions_, 0);

    form.show();
    form.DirTimerTimer();
    setDevice(1, brisco::Finished);
    setDevice(2, brisco::Receiving);
    // Device 2 is still receiving, so the question is asked and its no keeps the window open.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(questions_, 1);
    EXPECT_TRUE(form.isVisible());
    quitAnswer_ = true;
    form.btnExit->click();
    EXPECT_EQ(questions_, 2);
    EXPECT_FALSE(form.isVisible());

    form.show();
    setDevice(2, brisco::Finished);
    // With every device finished, the menu command closes without asking again.
    form.mnExit->trigger();
    EXPECT_EQ(questions_, 2);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(BriscoFormTest, TheCloseQuestionAsksYesOrNo)
{
    writeDevices("fleet.nvx", { "00001" });
    TBriscoForm& form = open(false);
    form.DirTimerTimer();
    bool asked = false;
    // The zero timer runs inside the question box's modal loop, checks the box and answers No.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = true;
        EXPECT_EQ(box->windowTitle(), "Brisco");
        EXPECT_EQ(box->text(), "Не все приборы передали данные.\nВы действительно хотите выйти?");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        testing_support::saveScreenshot(box, dir_.path(), "brisco_close_question");
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(BriscoFormTest, FirstStartPlacesTheWindowFromTheDefaults)
{
    TBriscoForm& form = open();
    const QRect frame = form.frameGeometry();
    // Without saved geometry, the frame sits at 100,100 and is 400 wide and 520 high.
    EXPECT_EQ(frame.topLeft(), QPoint(100, 100));
    EXPECT_EQ(frame.height(), 520);
    EXPECT_EQ(frame.width(), 400);
    EXPECT_EQ(form.lvServiceDevices->columnWidth(2), 170);
    testing_support::saveScreenshot(&form, dir_.path(), "brisco_first_start");
}

TEST_F(BriscoFormTest, GeometryIsWrittenOnlyWhenItChanged)
{
    const std::string ini = folder_ + "Brisco.ini";
    // The trailing 999 survives only if the line is not rewritten, which shows that an unchanged
    // geometry is not saved.
    writeFile(ini, "[VISUAL]\r\nMain=120,90,500,450,80,120,170,100,999\r\n");
    open();
    form_.reset();
    EXPECT_NE(readFile(ini).find("Main=120,90,500,450,80,120,170,100,999"), std::string::npos);

    open().move(150, 60);
    form_->lvServiceDevices->setColumnWidth(1, 130);
    form_.reset();
    // The saved order is top, left, height, width, then the four column widths: move(150, 60) is
    // written as 60,150, and column 1 becomes 130.
    EXPECT_NE(readFile(ini).find("Main=60,150,500,450,80,130,170,100\r\n"), std::string::npos);
}

TEST_F(BriscoFormTest, AMainValueWithoutANumberLeavesTheMinimums)
{
    const std::string ini = folder_ + "Brisco.ini";
    writeFile(ini, "[VISUAL]\r\nMain=wide\r\n");
    TBriscoForm& form = open();
    // A value that is not a number leaves the default geometry, so the window takes its minimum
    // size of 350 by 300 and the minimum column widths.
    EXPECT_EQ(form.MainGeometry, brisco::WindowGeometry {});
    EXPECT_EQ(form.frameGeometry().size(), QSize(350, 300));
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(form.lvServiceDevices->columnWidth(column),
            brisco::DeviceListView::MinimumWidths[column]);
    testing_support::saveScreenshot(&form, dir_.path(), "brisco_minimum");
    const QPoint place = form.frameGeometry().topLeft();
    form_.reset();
    // The written line follows the same order: y, x, height 300, width 350, then widths 50, 100,
    // 100, 100.
    EXPECT_NE(readFile(ini).find("Main=" + std::to_string(place.y()) + ","
                  + std::to_string(place.x()) + ",300,350,50,100,100,100\r\n"),
        std::string::npos);
}

TEST_F(BriscoFormTest, TheFormShowsItsGeometryOnce)
{
    TBriscoForm& form = open();
    // The saved geometry is applied on the first show only, so a hide and show keep the moved
    // position.
    form.move(300, 200);
    form.hide();
    form.show();
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(300, 200));
}

TEST(TimerSwitch, ARunningTimerKeepsItsFirstDeadline)
{
    QTimer timer;
    timer.setInterval(500);
    brisco::SwitchTimerOn(timer);
    QTest::qWait(300);
    brisco::SwitchTimerOn(timer);
    // A restart would leave about 500 ms; keeping the first deadline leaves about 200 ms.
    EXPECT_LE(timer.remainingTime(), 250);
}
