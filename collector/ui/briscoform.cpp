#include "collector/ui/briscoform.h"

#include "collector/ui/device_row_texts.h"
#include "collector/ui/timer_switch.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace brisco {

namespace {
    constexpr int DirTimerMs = 500;
    constexpr int UpdateListTimerMs = 10;
    constexpr QSize MinimumSize { 350, 300 };
    constexpr QSize DesignClientSize { 602, 306 };
    constexpr std::array<int, 4> DesignColumnWidths { 80, 120, 170, 100 };
    constexpr unsigned MaxPixels = 100000; // keeps a stored size in the range of int

    QFont pixelFont(int pixels, bool bold)
    {
        QFont font; // the system's sans-serif in place of Tahoma
        font.setPixelSize(pixels);
        font.setBold(bold);
        return font;
    }

    bool askQuitWithMessageBox(QWidget* parent)
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Brisco"),
            QStringLiteral("Не все приборы передали данные.\nВы действительно хотите выйти?"),
            QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
        // As a Russian system labels them.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
        return box.exec() == QMessageBox::Yes;
    }
}

TBriscoForm::TBriscoForm(const std::string& programFolder, QWidget* parent)
    : QMainWindow(parent)
    , askQuitUnfinished([this] { return askQuitWithMessageBox(this); })
    , link_(
          *this, [this] { SwitchTimerOn(*UpdateListTimer); }, [this] { EnableDirTimer(); })
{
    buildControls();
    core_ = std::make_unique<BriscoCore>(programFolder, link_);
    connectCommands();
}

TBriscoForm::~TBriscoForm()
{
    // FormDestroy: geometry, then every worker thread stopped before anything of the form goes.
    if (currentGeometry() != MainGeometry)
        SaveMainGeometry();
    upload_.reset();
    link_.close();
    core_->StopWorkers();
}

void TBriscoForm::buildControls()
{
    setWindowTitle(QStringLiteral("Brisco"));
    setFont(pixelFont(11, false));
    setMinimumSize(MinimumSize);
    setBackgroundRole(QPalette::Button);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this);

    rows_
        = new DeviceListModel({ QStringLiteral("Номер"), QStringLiteral("Принято, кБайт"),
                                  QStringLiteral("Состояние"), QStringLiteral("Последний прием") },
            this);
    lvServiceDevices = new DeviceListView(*rows_, client);
    lvServiceDevices->setFont(pixelFont(21, false));
    for (int column = 0; column < 4; ++column)
        lvServiceDevices->setColumnWidth(column, DesignColumnWidths[column]);
    lvServiceDevices->setRowColour(
        [this](std::uint32_t number) { return lvServiceDevicesCustomDrawItem(number); });

    btnExit = new QPushButton(QStringLiteral("Выход"), client);
    btnExit->setFont(pixelFont(16, true));
    btnSendToServer = new QPushButton(QStringLiteral("Отправить данные на сервер"), client);
    btnSendToServer->setFont(pixelFont(11, true));
    setTabOrder(btnExit, lvServiceDevices);
    setTabOrder(lvServiceDevices, btnSendToServer);
    connect(btnExit, &QPushButton::clicked, this, &TBriscoForm::btnExitClick);

    mnExit = menuBar()->addAction(QStringLiteral("Выход"));
    mnSettings = menuBar()->addAction(QStringLiteral("Настройки"));
    mnAbout = menuBar()->addAction(QStringLiteral("О программе"));
    connect(mnExit, &QAction::triggered, this, &TBriscoForm::mnExitClick);

    DirTimer = new QTimer(this);
    DirTimer->setInterval(DirTimerMs);
    connect(DirTimer, &QTimer::timeout, this, &TBriscoForm::DirTimerTimer);
    DirTimer->start();
    UpdateListTimer = new QTimer(this);
    UpdateListTimer->setInterval(UpdateListTimerMs);
    connect(UpdateListTimer, &QTimer::timeout, this, &TBriscoForm::UpdateListTimerTimer);

    resize(DesignClientSize.width(), DesignClientSize.height() + menuBar()->sizeHint().height());
}

// The controls keep their design distances to the edges they are anchored to.
void TBriscoForm::placeControls(const QSize& client)
{
    const int w = client.width();
    const int h = client.height();
    lvServiceDevices->setGeometry(1, 0, w - 2, h - 45);
    btnExit->setGeometry(w - 91, h - 34, 90, 29);
    btnSendToServer->setGeometry(1, h - 30, 188, 25);
}

bool TBriscoForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        placeControls(static_cast<QResizeEvent*>(event)->size());
    return QMainWindow::eventFilter(watched, event);
}

void TBriscoForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Qt also sends show events when the window is restored; the form shows once.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TBriscoForm::FormShow()
{
    LoadMainGeometry();
}

WindowGeometry TBriscoForm::currentGeometry() const
{
    const QRect frame = frameGeometry();
    WindowGeometry geometry;
    geometry.Top = frame.top();
    geometry.Left = frame.left();
    geometry.Height = static_cast<unsigned>(frame.height());
    geometry.Width = static_cast<unsigned>(frame.width());
    for (int column = 0; column < 4; ++column)
        geometry.Columns[column] = static_cast<unsigned>(lvServiceDevices->columnWidth(column));
    return geometry;
}

void TBriscoForm::LoadMainGeometry()
{
    ReadMainGeometry(core_->ProgramFolder(), MainGeometry);
    const WindowGeometry& g = MainGeometry;
    // Stored are the outer frame's place and size, and the minimum holds for the frame too; Qt
    // sizes the client area.
    const QSize frameExtra = frameGeometry().size() - size();
    setMinimumSize(MinimumSize - frameExtra);
    const auto clientSize = [](unsigned outer, int minimum, int extra) {
        return static_cast<int>(std::clamp(outer, static_cast<unsigned>(minimum), MaxPixels))
            - extra;
    };
    if (frameGeometry().top() != g.Top)
        move(frameGeometry().left(), g.Top);
    if (frameGeometry().left() != g.Left)
        move(g.Left, frameGeometry().top());
    if (frameGeometry().height() != static_cast<int>(g.Height))
        resize(width(), clientSize(g.Height, MinimumSize.height(), frameExtra.height()));
    if (frameGeometry().width() != static_cast<int>(g.Width))
        resize(clientSize(g.Width, MinimumSize.width(), frameExtra.width()), height());
    for (int column = 0; column < 4; ++column) {
        const int minimum = DeviceListView::MinimumWidths[column];
        if (lvServiceDevices->columnWidth(column) != static_cast<int>(g.Columns[column]))
            lvServiceDevices->setColumnWidth(column, clientSize(g.Columns[column], minimum, 0));
    }
}

void TBriscoForm::SaveMainGeometry()
{
    WriteMainGeometry(core_->ProgramFolder(), currentGeometry());
}

void TBriscoForm::closeWithoutQuestion()
{
    closeRequested_ = true;
    close();
}

void TBriscoForm::closeEvent(QCloseEvent* event)
{
    if (closeRequested_ || FormCloseQuery()) {
        // An upload still running stops at once, without its message.
        upload_->stopAndWait();
        event->accept();
    } else
        event->ignore();
}

bool TBriscoForm::FormCloseQuery()
{
    if (AllDevicesFinished())
        return true;
    // A signal that comes while the question is open cancels it; its close needs no answer.
    return askQuitUnfinished() || closeRequested_;
}

void TBriscoForm::EnableDirTimer()
{
    SwitchTimerOn(*DirTimer);
}

void TBriscoForm::DirTimerTimer()
{
    if (core_->RebuildInProgress())
        return; // it ticks again
    // A rebuild that could not take the list lock is tried again at the next tick.
    if (core_->RebuildDeviceList([this] { RefreshDeviceView(); }))
        DirTimer->stop();
}

void TBriscoForm::RefreshDeviceView()
{
    lvServiceDevices->setUpdatesEnabled(false);
    RemoveStaleItems();
    AddNewItems();
    lvServiceDevices->setUpdatesEnabled(true);
}

void TBriscoForm::RemoveStaleItems()
{
    rows_->removeIf([this](std::uint32_t number) { return !core_->registry().findDevice(number); });
}

bool TBriscoForm::HasListItem(const TGSMEntry& entry) const
{
    return rows_->contains(entry.number);
}

void TBriscoForm::AddNewItems()
{
    std::vector<DeviceRow> added;
    // Only the main thread replaces the list and sets names: it walks the list without the lock.
    // The state, which connection threads write, is read under it; without the lock the row waits
    // for the next refresh to show it.
    for (const auto& listed : core_->registry().current()) {
        if (HasListItem(*listed))
            continue;
        const auto entry = core_->registry().findDevice(listed->number);
        const auto state = entry ? std::optional(entry->state) : std::nullopt;
        added.push_back({ listed->number,
            { RowCaption(*listed), NothingReceivedText, state ? StateText(*state) : QString(),
                NotKnownText },
            { listed->number, state } });
    }
    rows_->append(std::move(added));
}

void TBriscoForm::UpdateItemCaptions()
{
    rows_->updateAll([this](DeviceRow& row) {
        if (const auto entry = core_->registry().findDevice(row.number))
            row.texts[0] = RowCaption(*entry);
    });
}

void TBriscoForm::UpdateListTimerTimer()
{
    UpdateListTimer->stop();
    lvServiceDevices->setUpdatesEnabled(false);
    // One look-up per row; the sort then uses what these look-ups saw, so its order is
    // consistent even while connection threads change states.
    rows_->updateAll([this](DeviceRow& row) {
        const auto entry = core_->registry().findDevice(row.number);
        row.key = { row.number, entry ? std::optional(entry->state) : std::nullopt };
        if (!entry)
            return;
        if (entry->receivedBytes != 0)
            row.texts[1] = FormatKilobytes(entry->receivedBytes);
        row.texts[2] = StateText(entry->state);
        if (entry->lastEventTime != 0)
            row.texts[3] = FormatEventTime(entry->lastEventTime);
    });
    if (rows_->rowCount() > 0)
        rows_->sortByKeys();
    lvServiceDevices->setUpdatesEnabled(true);
}

std::optional<QColor> TBriscoForm::lvServiceDevicesCustomDrawItem(std::uint32_t number)
{
    if (const auto entry = core_->registry().findDevice(number))
        return StateColour(entry->state);
    return std::nullopt;
}

} // namespace brisco
