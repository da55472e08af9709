#pragma once

#include "platform/dialog.h"

#include <QCursor>

namespace quor::platform::qt {

inline constexpr int kHelpCursorSize = 32;

// CUR_HELP: a black-and-white arrow with a large question mark beside it, hot spot at the
// arrow's tip (0,0).
[[nodiscard]] QCursor helpCursor();

// The cursor of each shape the logic asks for: the help cursor, the standard arrow, the
// hour-glass (Qt's wait cursor).
[[nodiscard]] QCursor cursorFor(platform::CursorShape shape);

} // namespace quor::platform::qt
