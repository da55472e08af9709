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

// One fixed layout for every desktop. The tables' dialog units are converted with the base
// units of DejaVu Sans (Debian package fonts-dejavu-core) at 11 pixels, about 8 points on a
// 96-dpi screen: 7 x 13 pixels. The texts are drawn in another fixed font, Liberation Sans
// Narrow (fonts-liberation) at 11 pixels: its narrow face gives every text of the tables and
// every value a control shows room in its box, such as a sum of eleven digits in the 40 units
// of "Summe:", which a face of normal width cannot fit in the units measured from itself. Sizes
// are in pixels because a point size would follow each screen's dots per inch.
inline constexpr char kDialogFontFamily[] = "DejaVu Sans";
inline constexpr int kDialogFontPixelSize = 11;
// The font the dialog units are measured from.
[[nodiscard]] QFont dialogFont();

inline constexpr char kDialogTextFontFamily[] = "Liberation Sans Narrow";
inline constexpr int kDialogTextFontPixelSize = 11;
// The font of every text in a dialog.
[[nodiscard]] QFont dialogTextFont();

// The base units the old desktop took from a font: the mean width of its 52 letters and its
// height.
[[nodiscard]] DialogBaseUnits dialogBaseUnits(const QFont& font);

[[nodiscard]] int horizontalPixels(const DialogBaseUnits& units, int dialogUnits);
[[nodiscard]] int verticalPixels(const DialogBaseUnits& units, int dialogUnits);
// Each of the four values converted on its own, as the old desktop placed controls.
[[nodiscard]] QRect dialogRectToPixels(const DialogBaseUnits& units, int x, int y, int width,
                                       int height);

} // namespace quor::platform::qt
