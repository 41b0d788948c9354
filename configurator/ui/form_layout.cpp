/*
 * Builds the whole fixed-size window in creation order, which is also the Tab order. buildWindow
 * makes the outer view switch PageControl2 with its simple and advanced pages and the number
 * panel. It then builds the simple view's inner tabs, the advanced view's seven pages and the
 * controls below the views. Every shared group is created on an advanced page, and only
 * PageControl2Change moves them onto simple pages. Vertical positions below a group come from
 * form_geometry heights or from the bottom of the label above.
 */
#include "configurator/ui/button_page_control.h"
#include "configurator/ui/clickable_label.h"
#include "configurator/ui/control_factory.h"
#include "configurator/ui/form_geometry.h"
#include "configurator/ui/gps_conf_form.h"
#include "configurator/ui/window_icon.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace tarnel {

using namespace controls;
using namespace geometry;

void TGpsConfForm::buildWindow()
{
    setWindowTitle("Tarnel 0.9");
    setWindowIcon(makeWindowIcon());
    // CustomizeWindowHint makes the listed hints replace the defaults, so the title bar gets no
    // maximize button, in keeping with the fixed size set next.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    setPixelFont(this, BaseFontPixels);

    // Creation order is the Tab order: the views first, then the controls under them.
    QFont viewTabFont = font();
    viewTabFont.setPixelSize(13);
    viewTabFont.setBold(true);
    // The view switch spans the full width and ViewsHeight, 401 pixels; everything
    // buildOutsideViews makes starts at 403 or lower, just under it.
    PageControl2 = new ButtonPageControl(this, { 0, 0, ClientWidth, ViewsHeight }, viewTabFont);
    TabSheet10 = PageControl2->addPage("Простой вид");
    TabSheet11 = PageControl2->addPage("Расширенный вид");
    // Created after PageControl2 as a sibling, so it is stacked above the switch's top row at x
    // 276. DetectDevice writes the zero-padded device number here and puts this same placeholder
    // back when no device is found.
    SerNum = textPanel(this, "Номер", { 276, 0, 85, 24 });
    setPixelFont(SerNum, 16, true);
    setTextColor(SerNum, Red);

    buildSimpleView();
    buildAdvancedView();
    buildOutsideViews();
}

void TGpsConfForm::buildSimpleView()
{
    PageControl3 = new QTabWidget(TabSheet10);
    PageControl3->setGeometry(InnerPagesMargin, InnerPagesMargin,
        ClientWidth - 2 * InnerPagesMargin,
        PageControl2->pageSize().height() - 2 * InnerPagesMargin);
    // Made without a parent; addTab reparents each page into PageControl3.
    TabSheet12 = new QWidget;
    TabSheet13 = new QWidget;
    PageControl3->addTab(TabSheet12, "Настройки устройства");
    PageControl3->addTab(TabSheet13, "Настройки входов");

    // The headings sit at tops 3, 123 and 243, each 17 pixels above where PageControl2Change
    // places the address, recording and server groups on this page (20, 140 and 260).
    Label94 = label(TabSheet12, "Настройки WiFi", { GroupLeft, 3 });
    Label95 = label(TabSheet12, "Настройки записи и передачи данных", { GroupLeft, 123 }, Blue);
    Label96 = label(TabSheet12, "Настройки сервера", { GroupLeft, 243 });

    // This label sits on the row of AnalogTime, which the simple view places at top 240 on this
    // same page.
    Label22 = label(TabSheet13, "Период опроса аналоговых входов, с", { GroupLeft + 2, 243 });
    const QString legend[] = {
        "A    Обычный вход (концевики, кнопки, датчик давления масла...) ",
        "B    Накопительный счётчик (ДРТ, VZO, пассажиропоток...)",
        "C    Периодический счётчик (датчики производства Kestrand)",
    };
    QLabel** legendLabels[] = { &Label93, &Label24, &Label92 };
    // Each wrapped label starts one pixel past the QRect bottom of the one before, which is top
    // plus height minus one. The three therefore stack with no gap whatever their wrapped heights.
    int top = 266;
    for (int i = 0; i < 3; ++i) {
        *legendLabels[i]
            = wrappedLabel(TabSheet13, legend[i], { GroupLeft, top }, TextWidth, Green);
        top = (*legendLabels[i])->geometry().bottom() + 1;
    }
}

void TGpsConfForm::buildAdvancedView()
{
    PageControl1 = new ButtonPageControl(TabSheet11,
        { InnerPagesMargin, InnerPagesMargin, ClientWidth - 2 * InnerPagesMargin,
            PageControl2->pageSize().height() - 2 * InnerPagesMargin },
        font());
    TabSheet1 = PageControl1->addPage("Настройки  WiFi");
    TabSheet3 = PageControl1->addPage("Настройки сервера");
    TabSheet4 = PageControl1->addPage("Настройки устройства");
    TabSheet2 = PageControl1->addPage("Цифровые входы");
    TabSheet7 = PageControl1->addPage("Аналоговые входы");
    TabSheet8 = PageControl1->addPage("Контрольные точки");
    TabSheet5 = PageControl1->addPage("Дополнительно");

    // The shared groups start on the advanced pages; the view switch at start-up moves them.
    buildAddressGroup(TabSheet1);
    buildRecordingGroup(TabSheet4);
    buildServerGroup(TabSheet3);
    // The Wi-Fi group goes under the address group on the same page, at top 8 + 84 + 6 = 98.
    buildWiFiGroup(TabSheet1, 8 + AddressGroupHeight + 6);

    // The server explanations start at 8 + 78 + 8 = 94, and each later one starts 8 pixels below
    // the previous label's bottom.
    Label23 = wrappedLabel(TabSheet3,
        "Необходимо ввести IP-адрес и порт того сервера, на который будут передаваться данные о "
        "маршруте транспортного средства.",
        { GroupLeft, 8 + ServerGroupHeight + 8 }, TextWidth);
    Label25 = wrappedLabel(TabSheet3,
        "Пароль необходим для защиты данных на сервере: не зная его, диспетчерская программа не "
        "сможет забирать данные с сервера. Пароль должен состоять из РОВНО 8 печатных символов. ",
        { GroupLeft, Label23->geometry().bottom() + 8 }, TextWidth, Red);
    Label18 = wrappedLabel(TabSheet3,
        "Этот же пароль необходим для управления устройством с помощью команд, передаваемых по "
        "SMS.",
        { GroupLeft, Label25->geometry().bottom() + 8 }, TextWidth);

    // This uses the advanced height of 137, not the described 129, because the view switch resizes
    // the group; the text starts at 8 + 137 + 6 = 151.
    const int explanationTop = 8 + RecordingGroupAdvancedHeight + 6;
    Label20 = wrappedLabel(TabSheet4,
        "При способе записи \"по времени\" запись в память прибора производится через равные "
        "промежутки времени независимо от состояния входов и характера движения.",
        { GroupLeft, explanationTop }, TextWidth);
    Label21 = wrappedLabel(TabSheet4,
        "При адаптивном свособе записи прибор анализирует характер движения, состояния входов и  "
        "принимает решение, делать запись в память или нет. Таким образом экономится "
        "передаваемая информация.",
        { GroupLeft, Label20->geometry().bottom() + 5 }, TextWidth);
    // Its text follows the recording method; room for the longer of its two texts.
    LabelNDIST = wrappedLabel(TabSheet4,
        "Период записи - интервал времени, с которым в память прибора будут добавляться записи о "
        "текущем местоположении",
        { GroupLeft, Label21->geometry().bottom() + 5 }, TextWidth);

    buildDigitalInputsGroup(TabSheet2);
    // Placed below the digital group, at 8 + 226 + 8 = 242.
    DigitDefault = button(TabSheet2, "Установить настройки цифровых входов по умолчанию",
        { GroupLeft, 8 + DigitalGroupHeight + 8, GroupWidth, 25 });
    setPixelFont(DigitDefault, 10, true);

    buildAnalogPage();
    buildControlPointsPage();
    buildExtraPage();
}

void TGpsConfForm::buildOutsideViews()
{
    // DetectDevice enables this write button after a successful read, and its no-device path
    // disables it.
    Button5 = button(this, "Установить", { 0, ViewsHeight + 2, ClientWidth, 32 });
    setPixelFont(Button5, 19, true);
    setTextColor(Button5, Red);
    // Never seen, yet reachable with the Tab key right after the write button.
    Button2 = button(this, "Button2", { 824, ViewsHeight + 2, 75, 25 });

    Label2 = label(this, "Файл с настройками:", { 8, 440 });
    DbFileName = label(this, "...", { Label2->geometry().right() + 6, 440 });
    // Widened to end 8 pixels short of the right edge, so a long file name gets all the remaining
    // room.
    DbFileName->resize(ClientWidth - DbFileName->x() - 8, DbFileName->height());
    Open = button(this, "Открыть...", { 8, 456, 112, 23 });
    SaveAs = button(this, "Сохранить как...", { 126, 456, 113, 23 });
    Button1 = button(this, "Просмотреть", { 245, 456, 112, 23 });

    CommandInfo = new QLabel(this);
    CommandInfo->setGeometry(8, 482, 345, 49);
    CommandInfo->setWordWrap(true);
    CommandInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPixelFont(CommandInfo, 21);

    Link = new ClickableLabel(MakerWebAddress, this);
    Link->setCursor(Qt::PointingHandCursor);
    setTextColor(Link, HotLight);
    const QSize linkSize = Link->sizeHint();
    // Sized to its text and pinned 4 pixels from the right and 2 from the bottom. The mouse enter
    // and leave handlers switch it between Blue with underline and HotLight without.
    Link->setGeometry(ClientWidth - linkSize.width() - 4, ClientHeight - linkSize.height() - 2,
        linkSize.width(), linkSize.height());
}

} // namespace tarnel
