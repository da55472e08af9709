#pragma once

#include <QFont>
#include <QRect>

namespace quor::platform::qt {

// Dialog tables are in dialog units: a quarter of the dialog font's average character width
// across, an eighth of its height down, as on the old desktop.

// a * b / c rounded to the nearest integer, halves away from zero, in 64-bit arithmetic; -1
// when c is 0 or the result does not fit an int (the old desktop's MulDiv).
[[nodiscard]] int mulDiv(int a, int b, int c);

struct DialogBaseUnits {
    int averageWidth = 0; // pixels; the 52 letters A-Z a-z, averaged and rounded
    int height = 0;       // pixels; ascent plus descent
};

// One fixed font for every dialog, so that layouts are the same on every desktop: DejaVu Sans
// (Debian package fonts-dejavu-core) at 11 pixels, about 8 points on a 96-dpi screen. The size
// is in pixels because a point size would follow each screen's dots per inch.
inline constexpr char kDialogFontFamily[] = "DejaVu Sans";
inline constexpr int kDialogFontPixelSize = 11;
[[nodiscard]] QFont dialogFont();

[[nodiscard]] DialogBaseUnits dialogBaseUnits(const QFont& font);

[[nodiscard]] int horizontalPixels(const DialogBaseUnits& units, int dialogUnits);
[[nodiscard]] int verticalPixels(const DialogBaseUnits& units, int dialogUnits);
// Each of the four values converted on its own, as the old desktop placed controls.
[[nodiscard]] QRect dialogRectToPixels(const DialogBaseUnits& units, int x, int y, int width,
                                       int height);

} // namespace quor::platform::qt
