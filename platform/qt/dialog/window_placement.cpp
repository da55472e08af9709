/*
 * Works out where the window's frame would lie, keeps that inside the screen's free area and then
 * places the client area within it.
 */
#include "platform/qt/dialog/window_placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <algorithm>

namespace quor::platform::qt {

void centreOnOwner(QWidget& window, const QWidget* owner) {
    const QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
    const QScreen* screen = ownerWindow != nullptr && ownerWindow->screen() != nullptr
                                ? ownerWindow->screen()
                                : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect free = screen->availableGeometry();
    QMargins frame;
    QPoint centre = free.center();
    if (ownerWindow != nullptr && ownerWindow->isVisible()) {
        // The widths of the owner's decoration on its four sides. They stay 0 when the owner is
        // hidden or missing, and the window is then centred on the free area.
        const QRect outer = ownerWindow->frameGeometry();
        const QRect inner = ownerWindow->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
        centre = outer.center();
    }
    const QSize size = window.size().grownBy(frame);
    QPoint corner(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    // right() is the last column inside the rectangle, hence the + 1. The outer max wins for a
    // window that is too large: 2000 pixels on a free width of 1920 give min(-41, -80), then
    // max(0, -80) = 0.
    corner.setX(std::max(free.left(), std::min(corner.x(), free.right() + 1 - size.width())));
    corner.setY(std::max(free.top(), std::min(corner.y(), free.bottom() + 1 - size.height())));
    // The client area's place: window managers honour it alike, where a frame position depends on
    // what each takes the frame to be.
    window.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window.size()));
}

} // namespace quor::platform::qt
