/*
 * Lays a child widget over a control and repaints a growing list of filled rectangles on it: fill
 * appends to the list, and an event filter on the control keeps the layer at the control's size.
 */
#include "platform/qt/installer/frame_painting.h"

#include <QEvent>
#include <QPainter>

namespace quor::platform::qt {

FramePainting::FramePainting(QWidget& control) : QWidget(&control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control.rect());
    control.installEventFilter(this);
    show();
}

void FramePainting::fill(const QRect& area, const QColor& colour) {
    if (area.isEmpty()) {
        return;
    }
    fills_.emplace_back(area, colour);
    update(area);
}

void FramePainting::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Drawn in the order of the fill calls, so a later rectangle goes over an earlier one.
    for (const auto& [area, colour] : fills_) {
        painter.fillRect(area, colour);
    }
}

bool FramePainting::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quor::platform::qt
