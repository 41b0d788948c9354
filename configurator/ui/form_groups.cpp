/*
 * Builds the address, recording, server and digital-input groups, each a panel at GroupLeft and
 * GroupWidth on the page it is given, and stores their controls in the form members that the
 * reset, default and change handlers later read. Group heights come from form_geometry, so pages
 * that put text under a group can place it from the same numbers. The panels only start on the
 * page they are given. PageControl2Change reparents them between the two views, so it needs them
 * built before the first view switch.
 */
#include "configurator/core/server_defaults.h"
#include "configurator/ui/control_factory.h"
#include "configurator/ui/form_geometry.h"
#include "configurator/ui/gps_conf_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The five groups that the view switch moves between the pages of the two views.
namespace tarnel {

using namespace controls;
using namespace geometry;

void TGpsConfForm::buildAddressGroup(QWidget* page)
{
    Panel2 = panel(page, { GroupLeft, 8, GroupWidth, AddressGroupHeight });
    // AutoIP and RadioButton6 share Panel2, so Qt's auto-exclusivity lets only one be checked;
    // AutoIPClick, wired to both, enables the three address edits only while AutoIP is off.
    AutoIP = radioButton(Panel2, "Получить IP-адрес автоматически", { 6, 4, 330, 17 }, true);
    RadioButton6
        = radioButton(Panel2, "Использовать следующие настройки сети:", { 6, 22, 330, 17 });
    DevIP = labelledEditAbove(Panel2, "IP устройства", "192.168.0.2", { 6, 58, 106, 20 });
    Netmask = labelledEditAbove(Panel2, "Маска подсети", "255.255.255.0", { 120, 58, 106, 20 });
    DefGW = labelledEditAbove(Panel2, "Шлюз", "192.168.0.1", { 234, 58, 106, 20 });
}

void TGpsConfForm::buildRecordingGroup(QWidget* page)
{
    // Taller than their text, which they centre, so that at the simple view's height not even
    // the top edge of their boxes shows.
    constexpr int LowerOptionHeight = 27;
    Panel3 = panel(page, { GroupLeft, 8, GroupWidth, RecordingGroupDescribedHeight });
    Label19 = label(Panel3, "Способ записи:", { 6, 8 }, Blue);
    WriteMethod
        = dropDown(Panel3, { "Запись по времени", "Адаптивная запись" }, 0, { 110, 4, 170, 21 });
    Label17 = label(Panel3, "Период записи точек (сек):", { 6, 35 }, Blue);
    Edit1 = edit(Panel3, "", { 250, 31, 60, 20 });
    Label1 = label(Panel3, "Период отсылки данных по WiFi (сек):", { 6, 59 }, Blue);
    Edit2 = edit(Panel3, "", { 250, 55, 60, 20 });
    // StaticBox spans tops 82 to 109 and WideWrite 107 to 134, each with its box centred in that
    // height, so both lie below the simple view's height of 87.
    StaticBox = checkBox(Panel3, "Статическая обработка данных (без движения)",
        { 6, 82, 330, LowerOptionHeight }, Red);
    WideWrite = checkBox(Panel3, "Дополнительная запись с вектором скорости",
        { 6, 107, 330, LowerOptionHeight }, Red);
}

void TGpsConfForm::buildServerGroup(QWidget* page)
{
    Panel4 = panel(page, { GroupLeft, 8, GroupWidth, ServerGroupHeight });
    // These are the same server address and port that ButtonResetClick writes back.
    ip = labelledEditLeft(Panel4, "IP", DefaultServerAddress, { 28, 6, 120, 20 });
    port = labelledEditLeft(Panel4, "Порт", "2225", { 200, 6, 60, 20 });
    Label26 = label(Panel4, "Пароль:", { 6, 32 }, Red);
    setPixelFont(Label26, 15, true);
    // After the font grows to 15 pixels and bold, the label is resized to its size hint so its box
    // follows the larger text.
    Label26->resize(Label26->sizeHint());
    Edit6 = edit(Panel4, "", { 6, 52, 120, 20 });
    Edit6->setEchoMode(QLineEdit::Password);
}

void TGpsConfForm::buildDigitalInputsGroup(QWidget* page)
{
    Panel1 = panel(page, { GroupLeft, 8, GroupWidth, DigitalGroupHeight });
    label(Panel1, "Вх", { 6, 4 });
    label(Panel1, "Момент отсылки", { 28, 4 });
    label(Panel1, "Отсылать по", { 136, 4 });
    label(Panel1, "WiFi", { 146, 17 });
    label(Panel1, "A    B    C", { 225, 17 }, Green);

    QComboBox** boxes[] = { &InputBox1, &InputBox2, &InputBox3, &InputBox4 };
    QCheckBox** gprs[] = { &GPRS1, &GPRS2, &GPRS3, &GPRS4 };
    QWidget** radioPanels[] = { &Panel6, &Panel7, &Panel14, &Panel15 };
    QRadioButton** modeA[] = { &RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4 };
    QRadioButton** modeB[] = { &CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4 };
    QRadioButton** modeC[] = { &TempBox1, &TempBox2, &TempBox3, &TempBox4 };
    // Rows start at 34 + i × 22, that is 34, 56, 78 and 100, and the last ends at 121, above
    // Label14 at 124; each row's three mode buttons get their own radio panel as parent, which
    // keeps auto-exclusivity within one row.
    for (int i = 0; i < 4; ++i) {
        const int top = 34 + i * 22;
        label(Panel1, QString::number(i + 1), { 10, top + 3 });
        *boxes[i] = dropDown(Panel1, { "Замкнут (0)", "Разомкнут (1)" }, 0, { 28, top, 100, 21 });
        // As narrow as the box alone: its caption is cut off on purpose.
        *gprs[i] = checkBox(Panel1, "WiFi", { 150, top + 2, 17, 17 });
        *radioPanels[i] = radioPanel(Panel1, { 228, top, 70, 20 });
        *modeA[i] = radioButton(*radioPanels[i], "", { 0, 2, 17, 17 }, true);
        *modeB[i] = radioButton(*radioPanels[i], "", { 22, 2, 17, 17 });
        *modeC[i] = radioButton(*radioPanels[i], "", { 44, 2, 17, 17 });
    }

    Label14 = label(Panel1, "Использовать цифровые входы как:", { 6, 124 });
    Label32 = label(Panel1, "A    Обычный вход", { 16, 138 }, Green);
    Label33 = label(Panel1, "B    Накопительный счётчик", { 16, 152 }, Green);
    Label34 = label(Panel1, "C    Периодический счётчик", { 16, 166 }, Green);
    Label27 = label(Panel1, "Период записи показаний счётчиков (0 - отключено), с", { 6, 184 });
    Label89 = label(Panel1, "1,2", { 6, 203 });
    // The 3600 matches the counter period that the defaults use; inputs 3 and 4 start at "0" as
    // DigitDefaultClick sets them, while ButtonResetClick gives them 3600 as well.
    CounterTime = edit(Panel1, "3600", { 28, 200, 60, 20 });
    Label90 = label(Panel1, "3,4", { 110, 203 }, Red);
    CounterTime34 = edit(Panel1, "0", { 132, 200, 60, 20 });
    setTextColor(CounterTime34, Red);
}

} // namespace tarnel
