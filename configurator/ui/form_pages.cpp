/*
 * Builds the contents of several pages of the configuration form: the Wi-Fi network group, the
 * analog inputs page, the three control-point groups and the device page. Each builder places
 * controls at fixed pixel rectangles through the factory helpers and keeps the pointers in the
 * form's fields, which the read-all, the record code and the settings code later set and read.
 * Controls inside a group box go into the widget that contentOf returns, so their coordinates are
 * relative to the group's content area. Each control point is built by one routine and handed to
 * storeControlPoint, and the page stacks the points one under another.
 */
#include "configurator/ui/button_page_control.h"
#include "configurator/ui/control_factory.h"
#include "configurator/ui/form_geometry.h"
#include "configurator/ui/gps_conf_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

// The pages that only the advanced view shows.
namespace tarnel {

using namespace controls;
using namespace geometry;

namespace {
    // Height of each control-point group. The page adds 2 to it for each step, so the groups start
    // at 2, 86 and 170 and the caption below them starts at 254.
    constexpr int ControlPointHeight = 82;
}

// Fills GroupBox3, which starts at the caller's vertical offset top: the encryption choice, the
// key, the key length, the access point name and the authentication list.
void TGpsConfForm::buildWiFiGroup(QWidget* page, int top)
{
    GroupBox3 = groupBox(
        page, "Дополнительные настройки сети", { GroupLeft, top, GroupWidth, 170 }, Navy, 13);
    QWidget* box = contentOf(GroupBox3);
    // No encryption starts checked. NoEncr and WEP share one parent, so checking one of them
    // clears the other.
    NoEncr = radioButton(box, "Без шифрования", { 6, 2, 150, 17 }, true);
    WEP = radioButton(box, "Шифрование WEP", { 6, 20, 150, 17 });
    WiFiLabel = label(box, "Ключ сети (5 символов)", { 6, 42 });
    WiFiLabel->resize(170, WiFiLabel->height());
    WiFiKey = edit(box, "", { 6, 58, 170, 20 });
    // Password echo mode hides the typed key.
    WiFiKey->setEchoMode(QLineEdit::Password);
    // The key length buttons sit on their own panel, so their choice is separate from NoEncr and
    // WEP. The 64-bit button starts checked.
    Panel18 = radioPanel(box, { 190, 40, 140, 40 });
    bit64 = radioButton(Panel18, "64 битный", { 0, 2, 130, 17 }, true);
    RadioButton7 = radioButton(Panel18, "128 битный", { 0, 20, 130, 17 });
    WiFiName = labelledEditAbove(box, "Имя точки доступа", "", { 6, 100, 330, 20 });
    Label11 = label(box, "Проверка подлинности", { 6, 129 });
    // Starts on the first item. The read-all selects the second item when the device answers
    // AUTH=1.
    Sert = dropDown(box, { "Открытая", "Совместная" }, 0, { 150, 125, 130, 21 });
}

void TGpsConfForm::buildAnalogPage()
{
    Panel11 = panel(TabSheet7, { GroupLeft, 8, GroupWidth, 128 });
    // Captions wrap at this width, so they end before the value columns that start at x 246.
    constexpr int captionWidth = 228;
    Label41 = label(Panel11, "Аналоговые входы", { 6, 4 });
    Label42 = label(Panel11, "1            2", { 252, 4 });
    Label43
        = wrappedLabel(Panel11, "Записывать как цифровые (5,6)", { 6, 24 }, captionWidth, Maroon);
    // The columns for inputs 1 and 2 sit at x 252 and 296, under the "1" and "2" of Label42.
    AnalogWrite1 = checkBox(Panel11, "", { 252, 22, 17, 17 });
    AnalogWrite2 = checkBox(Panel11, "", { 296, 22, 17, 17 });
    Label44 = wrappedLabel(Panel11, "Записывать изменение более   (адаптивный режим записи)",
        { 6, 48 }, captionWidth, Blue);
    Ain1 = edit(Panel11, "1023", { 246, 50, 40, 20 });
    Ain2 = edit(Panel11, "1023", { 290, 50, 40, 20 });
    Label81 = wrappedLabel(
        Panel11, "Период усреднения аналоговых данных (1..60 сек)", { 6, 88 }, captionWidth, Red);
    // Defaults lie inside the 1..60 range that the caption names.
    Usr1 = edit(Panel11, "16", { 246, 90, 40, 20 });
    Usr2 = edit(Panel11, "16", { 290, 90, 40, 20 });

    Label80 = label(TabSheet7, "Адаптивная запись аналоговых данных:", { GroupLeft + 2, 146 });
    // Starts on the second item. A device input record may select another one.
    AnalogMethod
        = dropDown(TabSheet7, { "Не чаще, чем период опроса", "Не реже, чем период опроса" }, 1,
            { GroupLeft + 2, 162, 230, 21 });
    Label12 = label(TabSheet7, "Период опроса аналоговых входов, с", { GroupLeft + 2, 214 });
    // Moved by the view switch by itself, beside Label22 in the simple view.
    AnalogTime = edit(TabSheet7, "3600", { AnalogTimeLeft, 211, AnalogTimeWidth, 20 });
    AnalogDefault = button(TabSheet7, "Установить настройки аналоговых входов по умолчанию",
        { GroupLeft, 244, GroupWidth, 25 });
    setPixelFont(AnalogDefault, 10, true);
}

// Builds the group for point n at vertical offset top with the given caption colour and returns
// pointers to its controls. The caller stores them.
TGpsConfForm::ControlPoint TGpsConfForm::buildControlPoint(int n, int top, const QColor& color)
{
    ControlPoint point {};
    point.group = groupBox(TabSheet8, QString("Контрольная точка %1").arg(n),
        { GroupLeft, top, GroupWidth, ControlPointHeight }, color);
    QWidget* box = contentOf(point.group);

    // "Lat dd°mm,mmmmm' N", and the longitude alike on the row below.
    auto coordinate = [box](const char* caption, int y, int degreesWidth, QLineEdit** fields,
                          const QStringList& sides) {
        label(box, caption, { 2, y + 3 });
        // For a latitude with degreesWidth 20, the degrees field sits at x 24, the minutes field
        // at 52, the fraction field at 81 and the side list at 126. For a longitude with width 26,
        // these move to 58, 87 and 132.
        int x = 24;
        fields[0] = edit(box, "", { x, y, degreesWidth, 20 });
        x += degreesWidth;
        label(box, "o", { x + 1, y - 3 });
        fields[1] = edit(box, "", { x + 8, y, 22, 20 });
        x += 8 + 22;
        label(box, ",", { x + 2, y + 5 });
        fields[2] = edit(box, "", { x + 7, y, 38, 20 });
        x += 7 + 38;
        label(box, "'", { x + 2, y + 2 });
        return dropDown(box, sides, 0, { x + 7, y, 36, 21 });
    };
    // The lambda fills these arrays through its fields pointer.
    QLineEdit* latitude[3];
    QLineEdit* longitude[3];
    point.ns = coordinate("Lat", 0, 20, latitude, { "N", "S" });
    point.ew = coordinate("Lon", 21, 26, longitude, { "E", "W" });
    point.latd = latitude[0];
    point.latm = latitude[1];
    point.latmm = latitude[2];
    point.lond = longitude[0];
    point.lonm = longitude[1];
    point.lonmm = longitude[2];
    point.rad = labelledEditLeft(box, "Рад", "", { 24, 42, 50, 20 });
    point.tel = labelledEditLeft(box, "Тел", "", { 104, 42, 80, 20 });

    // Actions on entering and leaving the point, a check box under each of "Вх." and "Вых.".
    // Only sending by Wi-Fi is offered; the output and SMS rows stay hidden but keep their
    // states.
    QLabel* heading = label(box, "Действие                       Вх.Вых.", { 0, 0 });
    // Aligns the heading to the right edge of the content, with a 2-pixel margin.
    const int headingLeft = box->width() - heading->width() - 2;
    heading->move(headingLeft, 0);
    const QFontMetrics metrics = heading->fontMetrics();
    // The heading ends with "Вх.Вых.". Taking that text's width from the heading's right edge
    // gives where "Вх." starts, so the check box columns line up with the text as the font renders
    // it.
    const int inLeft = headingLeft + heading->width() - metrics.horizontalAdvance("Вх.Вых.") - 2;
    const int outLeft = inLeft + metrics.horizontalAdvance("Вх.") + 2;
    const char* rows[] = { "Выход1", "Выход2", "Начинать передачу", "SMS" };
    // Tops are not in list order: the transmission row takes 18, the first row under the heading.
    // Row r fills flags 2r and 2r+1, which gives the in/out order that ApplyControlPointRecord
    // sets.
    const int rowTops[] = { 34, 50, 18, 66 };
    // The longitude's drop-down, as wide as its items need, reaches under the heading's start.
    const int captionLeft = std::max(headingLeft, point.ew->geometry().right() + 4);
    for (int row = 0; row < 4; ++row) {
        QLabel* caption = label(box, rows[row], { captionLeft, rowTops[row] + 1 });
        QCheckBox* in = checkBox(box, "", { inLeft, rowTops[row], 17, 17 });
        QCheckBox* out = checkBox(box, "", { outLeft, rowTops[row], 17, 17 });
        point.flags[2 * row] = in;
        point.flags[2 * row + 1] = out;
        // The hidden boxes still exist and are still set from device records.
        if (row != 2) {
            caption->hide();
            in->hide();
            out->hide();
        }
    }
    // captionOf gives the label that labelledEditLeft made for the phone field, so the caption
    // hides together with the field.
    point.tel->hide();
    captionOf(point.tel)->hide();
    return point;
}

void TGpsConfForm::buildControlPointsPage()
{
    // One caption colour per point, indexed by n - 1.
    const QColor colors[] = { Maroon, Navy, Green };
    int top = 2;
    for (int n = 1; n <= 3; ++n) {
        storeControlPoint(n, buildControlPoint(n, top, colors[n - 1]));
        top += ControlPointHeight + 2;
    }
    // Placed at the top that follows the third group, which is 254.
    Label85
        = wrappedLabel(TabSheet8, "Вх. - событие входа в контрольную точку, Вых. - событие выхода",
            { GroupLeft, top }, TextWidth, Green);
}

void TGpsConfForm::buildExtraPage()
{
    GroupBox5 = groupBox(TabSheet5, "Об устройстве", { GroupLeft, 8, GroupWidth, 72 }, {});
    QWidget* box = contentOf(GroupBox5);
    Label15 = label(box, "Версия прошивки", { 6, 6 });
    // The read-all replaces this placeholder with "Ver. major.minor".
    Panel16 = textPanel(box, "Прошивка", { 170, 2, 160, 22 });
    Label4 = label(box, "MAC адрес устройства", { 6, 32 });
    MacView = textPanel(box, "00 00 00 00 00 00", { 170, 28, 160, 22 });
    // When this box is checked, the read-all stops after the firmware version.
    UnReadBox = checkBox(
        TabSheet5, "Не считывать настройки из устройства", { GroupLeft + 2, 90, 330, 17 }, Green);
    Label13 = wrappedLabel(TabSheet5,
        "Применяется, когда необходимо в несколько устройств прошить одни и те же настройки",
        { GroupLeft + 2, 110 }, TextWidth - 2, Green);
    // The button's top follows the bottom of Label13, so a caption that wraps to more lines pushes
    // the button down.
    ButtonReset = button(TabSheet5, "Очистить настройки (в программе)",
        { GroupLeft, Label13->geometry().bottom() + 14, GroupWidth, 25 });
    setPixelFont(ButtonReset, BaseFontPixels, true);
    setTextColor(ButtonReset, Red);
}

} // namespace tarnel
