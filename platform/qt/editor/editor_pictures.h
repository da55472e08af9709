#pragma once

#include <QImage>
#include <QPixmap>

namespace quor::platform::qt {

// The picture of one of the editor's bitmap numbers (1000 + button normal, 3000 + pressed,
// 5000 + focused; 2000, 4000, 6000 black and white); a null image when there is none. Needs no
// running application.
[[nodiscard]] QImage editorButtonImage(int bitmapNumber);

// The same as a pixmap, made once per number; for the dialog layer's picture hook.
[[nodiscard]] QPixmap editorButtonPixmap(int bitmapNumber);

} // namespace quor::platform::qt
