/*
 * Paints two black arrows from one corner on a small see-through square, one right and one down,
 * each with its label.
 */
#include "platform/qt/formview/plus_direction_pixmap.h"

#include "platform/qt/dialog/dialog_units.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace quor::platform::qt {

QPixmap plusDirectionPixmap() {
    QPixmap pixmap(48, 48);
    // A new pixmap starts with undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2);
    painter.setPen(pen);
    painter.setBrush(Qt::black);
    // The corner, an arrow to the right and one downward.
    painter.drawLine(6, 10, 40, 10);
    // The shaft ends at x = 40, inside the head from 37 to 44, so the tip stays pointed.
    painter.drawPolygon(QPolygonF({QPointF(44, 10), QPointF(37, 6), QPointF(37, 14)}));
    painter.drawLine(6, 10, 6, 40);
    painter.drawPolygon(QPolygonF({QPointF(6, 44), QPointF(2, 37), QPointF(10, 37)}));
    QFont font = dialogFont();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(24, 12, 22, 14), Qt::AlignCenter, QStringLiteral("+X"));
    painter.drawText(QRect(10, 26, 22, 14), Qt::AlignCenter, QStringLiteral("+Y"));
    return pixmap;
}

} // namespace quor::platform::qt
