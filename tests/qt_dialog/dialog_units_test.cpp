/*
 * Checks the arithmetic that turns dialog units into pixels, and the fonts this arithmetic rests
 * on. The rounding of mulDiv comes first, then the conversion with fixed base units of 7 by 13,
 * and last the base units measured from the installed dialog font.
 */
#include "platform/qt/dialog/dialog_units.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <limits>

namespace quor::platform::qt {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, result;
    };
    // The last two rows fix the overflow rule: a result that does not fit an int gives -1, but a
    // product that is too large only on the way, as in max * 4 / 4, must still come out exactly.
    const Case cases[] = {
        {30, 7, 4, 53},  // 52.5
        {1, 13, 8, 2},   // 1.625
        {12, 13, 8, 20}, // 19.5
        {3, 1, 2, 2},    // 1.5
        {-3, 1, 2, -2},  // -1.5
        {3, -1, 2, -2},
        {-3, -1, 2, 2},
        {0, 7, 4, 0},
        {5, 1, 0, -1}, // no divisor
        {std::numeric_limits<int>::max(), 4, 1, -1},
        {std::numeric_limits<int>::max(), 4, 4, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mulDiv(c.a, c.b, c.c), c.result) << c.a << '*' << c.b << '/' << c.c;
    }
}

TEST(DialogUnits, ConvertEachValueByTheBaseUnits) {
    const DialogBaseUnits units{7, 13};
    // Horizontal values are scaled by 7/4 and vertical ones by 13/8, each rounded by itself: 63
    // gives 110.25, so 110, and 20 gives 32.5, so 33.
    EXPECT_EQ(dialogRectToPixels(units, 63, 130, 33, 20), QRect(110, 211, 58, 33));
    EXPECT_EQ(dialogRectToPixels(units, 0, 120, 160, 1), QRect(0, 195, 280, 2));
    EXPECT_EQ(horizontalPixels(units, 305), 534);
    EXPECT_EQ(verticalPixels(units, 190), 309);
}

TEST(DialogUnits, BaseUnitsComeFromTheFixedDialogFont) {
    const QFont font = dialogFont();
    // QFontInfo reports the font actually found, whereas QFont would only repeat the requested
    // family.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kDialogFontFamily))
        << "fonts-dejavu-core must be installed";
    EXPECT_EQ(font.pixelSize(), kDialogFontPixelSize);
    const DialogBaseUnits units = dialogBaseUnits(font);
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52 letters divided by 26 give twice the average width; adding 1 before halving rounds
    // it. A total of 364 gives 14, then 15 / 2 = 7.
    EXPECT_EQ(units.averageWidth, (letters / 26 + 1) / 2);
    EXPECT_EQ(units.height, metrics.height());
    // DejaVu Sans at 11 pixels, the layout every desktop gets.
    EXPECT_EQ(units.averageWidth, 7);
    EXPECT_EQ(units.height, 13);
}

TEST(DialogUnits, TextsHaveTheirOwnFixedFont) {
    const QFont font = dialogTextFont();
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kDialogTextFontFamily))
        << "fonts-liberation must be installed";
    EXPECT_EQ(font.pixelSize(), kDialogTextFontPixelSize);
    // One line of text fits the eight units of a one-line static text.
    EXPECT_LE(QFontMetrics(font).height(), dialogBaseUnits(dialogFont()).height);
}

} // namespace
} // namespace quor::platform::qt
