#include "platform/qt/cursors.h"

#include <QBitmap>
#include <QImage>
#include <gtest/gtest.h>

namespace quor::platform::qt {
namespace {

TEST(HelpCursor, IsThirtyTwoSquareMonochromeWithHotSpotAtArrowTip) {
    const QCursor cursor = helpCursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0));
    const QImage colour = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    ASSERT_EQ(colour.size(), QSize(kHelpCursorSize, kHelpCursorSize));
    ASSERT_EQ(mask.size(), QSize(kHelpCursorSize, kHelpCursorSize));

    // In a cursor's bitmaps color1 (black) is a set bit: black in the picture, drawn in the
    // mask.
    const auto set = [](const QImage& image, int x, int y) {
        return qGray(image.pixel(x, y)) < 128;
    };
    const auto black = [&](int x, int y) { return set(mask, x, y) && set(colour, x, y); };
    const auto white = [&](int x, int y) { return set(mask, x, y) && !set(colour, x, y); };
    // The arrow's tip is the hot spot and is drawn; the far corner is transparent.
    EXPECT_TRUE(black(0, 0));
    EXPECT_FALSE(set(mask, 31, 31));
    // The arrow has a white body inside its black outline.
    EXPECT_TRUE(white(2, 5));

    // A question mark stands beside the arrow: black and white pixels right of column 14,
    // spanning a good part of the height.
    int top = kHelpCursorSize;
    int bottom = -1;
    bool rim = false;
    for (int y = 0; y < kHelpCursorSize; ++y) {
        for (int x = 14; x < kHelpCursorSize; ++x) {
            if (black(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            rim = rim || white(x, y);
        }
    }
    EXPECT_GE(bottom - top, 12);
    EXPECT_TRUE(rim);
}

TEST(CursorShapes, MapToTheStandardCursors) {
    EXPECT_EQ(cursorFor(CursorShape::arrow).shape(), Qt::ArrowCursor);
    EXPECT_EQ(cursorFor(CursorShape::hourGlass).shape(), Qt::WaitCursor);
    EXPECT_EQ(cursorFor(CursorShape::help).shape(), Qt::BitmapCursor);
}

} // namespace
} // namespace quor::platform::qt
