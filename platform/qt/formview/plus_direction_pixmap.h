#pragma once

#include <QPixmap>

namespace quor::platform::qt {

// The picture of the readings dialog: which way is plus (right for X, down for Y).
[[nodiscard]] QPixmap plusDirectionPixmap();

} // namespace quor::platform::qt
