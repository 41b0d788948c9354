/*
 * Turns a label's mouse release, enter and leave events into signals, calling QLabel's own handler
 * first.
 */
#include "configurator/ui/clickable_label.h"

#include <QMouseEvent>

namespace tarnel {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A press that is released outside the label does not count as a click, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickableLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit mouseEntered();
}

void ClickableLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    emit mouseLeft();
}

} // namespace tarnel
