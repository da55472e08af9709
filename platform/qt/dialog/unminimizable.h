#pragma once

#include <QWidget>

namespace quor::platform::qt {

// Undoes at once any minimizing of `dialog`, a modal dialog that asks for no minimize button,
// and of the windows it belongs to. Some window managers offer minimizing whatever the window
// asks for (openbox does), and minimize the owner with its dialog; on a desktop without a task
// bar nothing would bring the program back. Call once, before the dialog shows.
void undoMinimizing(QWidget& dialog);

} // namespace quor::platform::qt
