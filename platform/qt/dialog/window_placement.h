#pragma once

#include <QWidget>

namespace quor::platform::qt {

// Moves a window that is about to show so that its frame is centred on the frame of its
// owner's window, as far as the owner's screen allows: it never reaches past the screen's free
// area, and a window larger than that area starts at its top-left corner. The frame is taken to
// be as wide as the owner's (the window manager decorates both alike). Without an owner the
// window is centred on its screen. Call with the window at its final size.
void centreOnOwner(QWidget& window, const QWidget* owner);

} // namespace quor::platform::qt
