#include "configurator/ui/control_factory.h"
#include "configurator/ui/gps_conf_form.h"

#include <QLabel>

// The status line CommandInfo: the colour is red or black and stays until changed; the font grows
// to 12 points once and never shrinks back.
namespace tarnel {

namespace {
    // 12 points at 96 dots per inch.
    constexpr int LargeStatusPixels = 16;
}

void TGpsConfForm::showErrorText(const QString& text)
{
    setStatusColor(StatusColor::Red);
    CommandInfo->setText(text);
}

void TGpsConfForm::showFinalText(const QString& text)
{
    setStatusColor(StatusColor::Black);
    CommandInfo->setText(text);
}

void TGpsConfForm::showText(const QString& text)
{
    CommandInfo->setText(text);
}

void TGpsConfForm::setStatusColor(StatusColor color)
{
    controls::setTextColor(
        CommandInfo, color == StatusColor::Red ? controls::Red : QColor(Qt::black));
}

StatusColor TGpsConfForm::statusColor() const
{
    return CommandInfo->palette().color(QPalette::WindowText) == controls::Red ? StatusColor::Red
                                                                               : StatusColor::Black;
}

void TGpsConfForm::setStatusLargeFont()
{
    controls::setPixelFont(CommandInfo, LargeStatusPixels);
    // The system's sans-serif font runs wider than the one the line was laid out for: at full
    // width the not-configured text needs a third line, which the line has no room for.
    QFont font = CommandInfo->font();
    font.setStretch(QFont::SemiCondensed);
    CommandInfo->setFont(font);
}

} // namespace tarnel
