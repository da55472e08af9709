#include "platform/qt/dialog/dialog_units.h"

#include <QFontMetrics>
#include <QString>
#include <cstdint>
#include <limits>

namespace quor::platform::qt {

int mulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    const bool negative = (product < 0) != (divisor < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisorMagnitude = divisor < 0 ? -divisor : divisor;
    // Round to nearest on the magnitudes, so that halves go away from zero on both sides.
    const std::int64_t quotient = (magnitude + divisorMagnitude / 2) / divisorMagnitude;
    const std::int64_t result = negative ? -quotient : quotient;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return -1;
    }
    return static_cast<int>(result);
}

namespace {

QFont fixedFont(const char* family, int pixelSize) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    // Unhinted advances: a text is as wide on every platform plug-in and desktop setting.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

} // namespace

QFont dialogFont() {
    return fixedFont(kDialogFontFamily, kDialogFontPixelSize);
}

QFont dialogTextFont() {
    return fixedFont(kDialogTextFontFamily, kDialogTextFontPixelSize);
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The width of 52 letters halved twice with rounding, as the old desktop averaged it.
    return DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

int horizontalPixels(const DialogBaseUnits& units, int dialogUnits) {
    return mulDiv(dialogUnits, units.averageWidth, 4);
}

int verticalPixels(const DialogBaseUnits& units, int dialogUnits) {
    return mulDiv(dialogUnits, units.height, 8);
}

QRect dialogRectToPixels(const DialogBaseUnits& units, int x, int y, int width, int height) {
    return QRect(horizontalPixels(units, x), verticalPixels(units, y),
                 horizontalPixels(units, width), verticalPixels(units, height));
}

} // namespace quor::platform::qt
