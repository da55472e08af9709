#include "platform/qt/cursors.h"

#include <QBitmap>
#include <QImage>
#include <array>
#include <cstddef>
#include <string_view>

namespace quor::platform::qt {
namespace {

// 'X' black, 'o' white, '.' transparent. The question mark carries a white rim so that it
// stays readable on the dark backdrop as on white menus.
constexpr std::array<std::string_view, kHelpCursorSize> kHelpCursorArt = {
    "X...............................", "XX..............................",
    "XoX..............ooooooooo......", "XooX............ooXXXXXXXoo.....",
    "XoooX..........ooXXXXXXXXXoo....", "XooooX.........oXXXXoooXXXXo....",
    "XoooooX........oXXXoo.ooXXXo....", "XooooooX.......oXXXo...oXXXo....",
    "XoooooooX......ooooo..ooXXXo....", "XooooooooX...........ooXXXXo....",
    "XoooooooooX.........ooXXXXoo....", "XooooooXXXXX.......ooXXXXoo.....",
    "XoooXooX...........oXXXXoo......", "XooXXooX...........oXXXoo.......",
    "XoX..XooX..........oXXXo........", "XX...XooX..........oXXXo........",
    "X.....XooX.........ooooo........", "......XooX.........ooooo........",
    ".......XooX........oXXXo........", ".......XooX........oXXXo........",
    "........XX.........oXXXo........", "...................ooooo........",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
};

} // namespace

QCursor helpCursor() {
    // In a cursor bitmap a set bit is black; in the mask a set bit is drawn at all.
    QImage colour(kHelpCursorSize, kHelpCursorSize, QImage::Format_MonoLSB);
    QImage mask(kHelpCursorSize, kHelpCursorSize, QImage::Format_MonoLSB);
    // Index 1 is color1 of a bitmap: black in the picture, drawn in the mask.
    for (QImage* image : {&colour, &mask}) {
        image->setColorCount(2);
        image->setColor(0, qRgb(255, 255, 255));
        image->setColor(1, qRgb(0, 0, 0));
        image->fill(0);
    }
    for (int y = 0; y < kHelpCursorSize; ++y) {
        const std::string_view row = kHelpCursorArt[static_cast<std::size_t>(y)];
        for (int x = 0; x < kHelpCursorSize; ++x) {
            const char cell = row[static_cast<std::size_t>(x)];
            if (cell == 'X') {
                colour.setPixel(x, y, 1);
            }
            if (cell != '.') {
                mask.setPixel(x, y, 1);
            }
        }
    }
    return QCursor(QBitmap::fromImage(colour), QBitmap::fromImage(mask), 0, 0);
}

QCursor cursorFor(platform::CursorShape shape) {
    switch (shape) {
    case platform::CursorShape::help:
        return helpCursor();
    case platform::CursorShape::hourGlass:
        return QCursor(Qt::WaitCursor);
    case platform::CursorShape::arrow:
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace quor::platform::qt
