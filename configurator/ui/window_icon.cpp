/*
 * Draws the window icon in code at 16, 32 and 48 pixels and gathers all three into one QIcon. Each
 * size is painted separately, not scaled from one picture.
 */
#include "configurator/ui/window_icon.h"

#include <QPainter>
#include <QPixmap>

namespace tarnel {

namespace {

    QPixmap drawIcon(int size)
    {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Everything below is drawn in a 32-unit square. At 16 pixels the factor is 0.5, so the
        // 30-unit rounded square covers 15 pixels.
        painter.scale(size / 32.0, size / 32.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 90, 170));
        painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        // Three arcs over a dot: the Wi-Fi sign.
        painter.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        for (int ring = 1; ring <= 3; ++ring) {
            const double r = 5.5 * ring;
            // Qt takes angles in sixteenths of a degree: each arc starts at 45° and spans 90°, the
            // upper quarter around the dot at (16, 24). The radii are 5.5, 11 and 16.5.
            painter.drawArc(QRectF(16 - r, 24 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(16, 24), 2.5, 2.5);
        return pixmap;
    }

} // namespace

QIcon makeWindowIcon()
{
    QIcon icon;
    for (int size : { 16, 32, 48 })
        icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace tarnel
