#include "configurator/ui/button_page_control.h"
#include "configurator/ui/clickable_label.h"
#include "configurator/ui/control_factory.h"
#include "configurator/ui/form_geometry.h"
#include "configurator/ui/gps_conf_form.h"
#include "configurator/ui/typing_filter.h"

#include "platform/shell_open.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace tarnel {

using namespace geometry;

namespace {

    constexpr int WepKey64Length = 5;
    constexpr int WepKey128Length = 13;

    // A group keeps its left edge and width; a moved widget is hidden by Qt and shown again.
    void placeOnPage(QWidget* group, QWidget* page, int top, int height)
    {
        if (group->parentWidget() != page)
            group->setParent(page);
        group->setGeometry(group->x(), top, group->width(), height);
        group->show();
    }

} // namespace

// The class library runs a check box's click handler on every change of its state, from code as
// well, and a radio button's only when it becomes checked; drop-downs run theirs only on the
// user's choice. The other parts of the configurator rely on exactly that.
void TGpsConfForm::connectHandlers()
{
    auto onClick = [this](QCheckBox* box, void (TGpsConfForm::*handler)()) {
        connect(box, &QCheckBox::toggled, this, handler);
    };
    auto onChecked = [this](QRadioButton* button, void (TGpsConfForm::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };

    connect(PageControl2, &ButtonPageControl::changed, this, &TGpsConfForm::PageControl2Change);
    connect(WriteMethod, &QComboBox::activated, this, &TGpsConfForm::WriteMethodChange);
    connect(
        WriteMethod->lineEdit(), &QLineEdit::textEdited, this, &TGpsConfForm::WriteMethodChange);
    onChecked(bit64, &TGpsConfForm::bit64Click);
    onChecked(RadioButton7, &TGpsConfForm::bit64Click);
    onChecked(NoEncr, &TGpsConfForm::NoEncrClick);
    onChecked(WEP, &TGpsConfForm::NoEncrClick);
    onChecked(AutoIP, &TGpsConfForm::AutoIPClick);
    onChecked(RadioButton6, &TGpsConfForm::AutoIPClick);

    void (TGpsConfForm::*gprsClicks[])() = { &TGpsConfForm::GPRS1Click, &TGpsConfForm::GPRS2Click,
        &TGpsConfForm::GPRS3Click, &TGpsConfForm::GPRS4Click };
    void (TGpsConfForm::*modeClicks[])()
        = { &TGpsConfForm::CheckBox1Click, &TGpsConfForm::CheckBox2Click,
              &TGpsConfForm::CheckBox3Click, &TGpsConfForm::CheckBox4Click };
    for (int n = 1; n <= 4; ++n) {
        const InputRow row = inputRow(n);
        onClick(row.gprs, gprsClicks[n - 1]);
        onChecked(row.modeB, modeClicks[n - 1]);
        onChecked(row.modeC, modeClicks[n - 1]);
    }
    onClick(AnalogWrite1, &TGpsConfForm::AnalogWrite1Click);
    onClick(AnalogWrite2, &TGpsConfForm::AnalogWrite2Click);

    connect(Button2, &QPushButton::clicked, this, &TGpsConfForm::Button2Click);
    connect(Link, &ClickableLabel::clicked, this, &TGpsConfForm::LinkClick);
    connect(Link, &ClickableLabel::mouseEntered, this, &TGpsConfForm::LinkMouseEnter);
    connect(Link, &ClickableLabel::mouseLeft, this, &TGpsConfForm::LinkMouseLeave);
    connect(ButtonReset, &QPushButton::clicked, this, &TGpsConfForm::ButtonResetClick);
    connect(DigitDefault, &QPushButton::clicked, this, &TGpsConfForm::DigitDefaultClick);
    connect(AnalogDefault, &QPushButton::clicked, this, &TGpsConfForm::AnalogDefaultClick);
}

void TGpsConfForm::uncheckRadio(QRadioButton* button)
{
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// Moves the five shared groups onto the pages of the view that is showing; no value is copied.
void TGpsConfForm::PageControl2Change()
{
    const bool simple = PageControl2->activePage() == TabSheet10;
    // At the simple view's height the recording group shows neither of its two lower options:
    // there they take no focus, so that Tab and Space cannot reach an option out of sight.
    for (QCheckBox* option : { StaticBox, WideWrite }) {
        const auto usual = static_cast<Qt::FocusPolicy>(
            option->style()->styleHint(QStyle::SH_Button_FocusPolicy));
        option->setFocusPolicy(simple ? Qt::NoFocus : usual);
        if (simple && option->hasFocus())
            option->clearFocus();
    }
    if (simple) {
        placeOnPage(Panel2, TabSheet12, 20, Panel2->height());
        placeOnPage(Panel3, TabSheet12, 140, RecordingGroupSimpleHeight);
        placeOnPage(Panel4, TabSheet12, 260, Panel4->height());
        placeOnPage(Panel1, TabSheet13, Panel1->y(), Panel1->height());
        placeOnPage(AnalogTime, TabSheet13, 240, AnalogTime->height());
    } else {
        placeOnPage(Panel2, TabSheet1, 8, Panel2->height());
        placeOnPage(Panel3, TabSheet4, 8, RecordingGroupAdvancedHeight);
        placeOnPage(Panel4, TabSheet3, 8, Panel4->height());
        placeOnPage(Panel1, TabSheet2, Panel1->y(), Panel1->height());
        placeOnPage(AnalogTime, TabSheet7, 211, AnalogTime->height());
    }
}

void TGpsConfForm::WriteMethodChange()
{
    if (WriteMethod->currentIndex() == 0) {
        Label17->setText("Период записи точек (сек):");
        LabelNDIST->setText("Период записи - интервал времени, с которым в память прибора будут "
                            "добавляться записи о текущем местоположении");
    } else {
        Label17->setText("Интервал записи точек (м):");
        LabelNDIST->setText("Интервал записи - минимальное расстояние, через которое при "
                            "движении будут добавляться записи");
    }
    Label17->resize(Label17->sizeHint().width(), Label17->height());
}

void TGpsConfForm::bit64Click()
{
    const bool short64 = bit64->isChecked();
    // Governs further typing only: a longer key already in the field stays.
    TypingFilter::of(WiFiKey)->setMaxLength(short64 ? WepKey64Length : WepKey128Length);
    WiFiLabel->setText(short64 ? "Ключ сети (5 символов)" : "Ключ сети (13 символов)");
}

void TGpsConfForm::NoEncrClick()
{
    const bool encrypted = !NoEncr->isChecked();
    WiFiKey->setEnabled(encrypted);
    bit64->setEnabled(encrypted);
    RadioButton7->setEnabled(encrypted);
}

void TGpsConfForm::AutoIPClick()
{
    const bool manual = !AutoIP->isChecked();
    DevIP->setEnabled(manual);
    Netmask->setEnabled(manual);
    DefGW->setEnabled(manual);
}

// Sending by Wi-Fi puts the input into mode A; mode A itself leaves sending alone.
void TGpsConfForm::gprsClick(int n)
{
    const InputRow row = inputRow(n);
    if (row.gprs->isChecked())
        row.modeA->setChecked(true);
}

// Modes B and C end sending by Wi-Fi.
void TGpsConfForm::modeClick(int n)
{
    inputRow(n).gprs->setChecked(false);
}

void TGpsConfForm::GPRS1Click()
{
    gprsClick(1);
}
void TGpsConfForm::GPRS2Click()
{
    gprsClick(2);
}
void TGpsConfForm::GPRS3Click()
{
    gprsClick(3);
}
void TGpsConfForm::GPRS4Click()
{
    gprsClick(4);
}
void TGpsConfForm::CheckBox1Click()
{
    modeClick(1);
}
void TGpsConfForm::CheckBox2Click()
{
    modeClick(2);
}
void TGpsConfForm::CheckBox3Click()
{
    modeClick(3);
}
void TGpsConfForm::CheckBox4Click()
{
    modeClick(4);
}

// An analog input recorded as a digital one is not averaged.
void TGpsConfForm::AnalogWrite1Click()
{
    if (AnalogWrite1->isChecked())
        Usr1->setText("1");
}

void TGpsConfForm::AnalogWrite2Click()
{
    if (AnalogWrite2->isChecked())
        Usr2->setText("1");
}

void TGpsConfForm::LinkClick()
{
    services_.shell.open(MakerWebAddress);
}

void TGpsConfForm::LinkMouseEnter()
{
    QFont font = Link->font();
    font.setUnderline(true);
    Link->setFont(font);
    controls::setTextColor(Link, controls::Blue);
}

void TGpsConfForm::LinkMouseLeave()
{
    QFont font = Link->font();
    font.setUnderline(false);
    Link->setFont(font);
    controls::setTextColor(Link, controls::HotLight);
}

} // namespace tarnel
