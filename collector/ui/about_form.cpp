/*
 * Builds the about dialog by hand at fixed pixel positions: a white top band with the product
 * name, program name and version, a lower panel with the maker's lines and two link labels, and an
 * OK button. The link labels are plain QLabels. Their enter, leave and left-button release events
 * reach the dialog through its event filter, which recolours and underlines them or opens the web
 * address or a mail link through the ShellOpen passed in. The version text is formatted once in
 * the constructor and is reused by the mail subject.
 */
#include "collector/ui/about_form.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace brisco {

namespace {
    constexpr int ClientWidth = 340;
    constexpr int ClientHeight = 216;
    constexpr int BandHeight = 56;
    constexpr int PanelHeight = 120;
    constexpr int ProductNamePixels = 29;

    const QString WebAddress = QStringLiteral("www.norvex.example");
    const QString MailAddress = QStringLiteral("support@norvex.example");

    // Creates a child label at the given place and sizes it to its text, so later placements can
    // be worked out from its geometry.
    QLabel* label(const QString& caption, QWidget* parent, int left, int top)
    {
        auto* created = new QLabel(caption, parent);
        created->move(left, top);
        created->adjustSize();
        return created;
    }

    void setBold(QLabel* label)
    {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        // Sized again because bold text is wider, and the placements that follow read the new
        // size.
        label->adjustSize();
    }

    void setFontColour(QLabel* label, const QColor& colour)
    {
        QPalette palette = label->palette();
        // WindowText is the role a QLabel draws its text with.
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
}

const QColor TAboutForm::HotLightColour = QColor(0, 102, 204);
const QColor TAboutForm::HoverColour = QColor(0, 0, 255);

// versionText_ is major.minor.release, e.g. 2, 1 and 7 give "2.1.7"; it is shown in the band and
// used in the mail subject.
TAboutForm::TAboutForm(const ProgramVersion& version, platform::ShellOpen& shell, QWidget* parent)
    : QDialog(parent)
    , versionText_(QString::asprintf("%u.%u.%u", version.major, version.minor, version.release))
    , shell_(shell)
{
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(ClientWidth, ClientHeight);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, ClientWidth, BandHeight);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);

    ProductNameLabel = label(QStringLiteral("Norvex"), Panel1, 8, 4);
    QFont impact(QStringLiteral("Impact"));
    impact.setStyleHint(QFont::SansSerif);
    impact.setPixelSize(ProductNamePixels);
    ProductNameLabel->setFont(impact);
    ProductNameLabel->adjustSize();
    VersionNumberLabel
        = label(QStringLiteral("Brisco"), Panel1, ProductNameLabel->geometry().right() + 8, 0);
    setBold(VersionNumberLabel);
    // Its height is final only after setBold, so only now can its bottom be set 4 pixels above the
    // product name's bottom.
    VersionNumberLabel->move(VersionNumberLabel->x(),
        ProductNameLabel->geometry().bottom() - VersionNumberLabel->height() - 4);
    VersionLabel = label(QStringLiteral("Версия %1").arg(versionText_), Panel1, 0, 0);
    setBold(VersionLabel);
    VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right-aligned 8 pixels from the dialog's edge, on the same line as the program name.
    VersionLabel->move(ClientWidth - VersionLabel->width() - 8, VersionNumberLabel->y());

    Panel = new QFrame(this);
    Panel->setGeometry(0, BandHeight, ClientWidth, PanelHeight);
    CopyRightLabel = label(QStringLiteral("Разработчик и производитель: Norvex"), Panel, 8, 8);
    Label1 = label(QStringLiteral("Оборудование Norvex для мониторинга транспорта"), Panel, 8, 26);
    KsLabel = linkLabel(WebAddress, 8, 48);
    Label2 = label(QStringLiteral("e-mail:"), Panel, 8, 66);
    // The mail link starts 6 pixels after the right edge of the label before it.
    EM1Label = linkLabel(MailAddress, Label2->geometry().right() + 6, 66);
    Label3 = label(
        QStringLiteral("Внимание! Эта программа распространяется бесплатно."), Panel, 8, 94);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    // A 75 by 25 button, 8 pixels in from the right and bottom edges.
    OKButton->setGeometry(ClientWidth - 83, ClientHeight - 33, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not on the main window; only now is the frame's size known.
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->geometry().center());
    move(frame.topLeft());
}

QLabel* TAboutForm::linkLabel(const QString& caption, int left, int top)
{
    // The filter sends the label's mouse events to eventFilter; they are not consumed there.
    QLabel* link = label(caption, Panel, left, top);
    link->setCursor(Qt::PointingHandCursor);
    setFontColour(link, HotLightColour);
    link->installEventFilter(this);
    return link;
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* link = qobject_cast<QLabel*>(watched);
    // Only the two link labels are handled, and every event still goes on to QDialog's filter.
    if (link && (link == KsLabel || link == EM1Label)) {
        if (event->type() == QEvent::Enter)
            KsLabelMouseEnter(link);
        else if (event->type() == QEvent::Leave)
            KsLabelMouseLeave(link);
        else if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            link == KsLabel ? KsLabelClick(link) : EM1LabelClick(link);
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::KsLabelMouseEnter(QLabel* label)
{
    // Hover look is HoverColour plus underline; leaving restores both.
    setFontColour(label, HoverColour);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
}

void TAboutForm::KsLabelMouseLeave(QLabel* label)
{
    setFontColour(label, HotLightColour);
    QFont font = label->font();
    font.setUnderline(false);
    label->setFont(font);
}

void TAboutForm::KsLabelClick(QLabel* label)
{
    // The label's own caption is handed over as the target to open.
    shell_.open(label->text());
}

// The target is mailto with the address caption, and the subject ends in v plus versionText_
// inside quotes.
void TAboutForm::EM1LabelClick(QLabel* label)
{
    // Passed on as it stands: the subject keeps its quotes and blanks.
    shell_.open(QStringLiteral("mailto:") + label->text()
        + QStringLiteral("?subject=\"Norvex - Brisco v") + versionText_ + QStringLiteral("\""));
}

} // namespace brisco
