/*
 * Stores the client size from size messages and paints a field of random dots, crosses and stars
 * plus a logo from it. Both extents start at zero, so until onSize has stored a size a paint can
 * show only the zoomed logo. Every paint takes its positions from generator_ in the fixed order
 * dots, crosses, stars, logo, so the size and the generator's state decide where things land. The
 * first drawLogo call zooms the bitmap in and clears logoZoomPending_; later calls draw it at the
 * position given.
 */
#include "shell/backdrop/backdrop.h"

#include "platform/main_window_host.h"

namespace quor::shell {

namespace {

// The margin shortens the range and the offset shifts it, which keeps an item's arms inside the
// frame. For a star at width 100, random(88) gives 0 to 87, so x is 6 to 93 and the arms, 3 pixels
// long, stay within 3 to 96.
constexpr int kCrossMargin = 8;
constexpr int kCrossOffset = 4;
constexpr int kStarMargin = 12;
constexpr int kStarOffset = 6;
constexpr int kLogoMargin = 41;
constexpr int kLogoOffset = 1;

// A range that is zero or negative is not handed to the generator as a wrapped unsigned
// number; it draws from an empty range, which yields 0.
std::uint16_t rangeOf(int n) {
    return n > 0 ? static_cast<std::uint16_t>(n) : std::uint16_t{0};
}

void drawCross(platform::Canvas& canvas, int x, int y) {
    canvas.line(x - 1, y, x + 2, y, Backdrop::kWhite);
    canvas.line(x, y - 1, x, y + 2, Backdrop::kWhite);
}

void drawStar(platform::Canvas& canvas, int x, int y) {
    canvas.line(x - 3, y, x + 4, y, Backdrop::kWhite);
    canvas.line(x, y - 3, x, y + 4, Backdrop::kWhite);
    canvas.line(x - 1, y - 1, x + 2, y - 1, Backdrop::kWhite);
    canvas.line(x - 1, y + 1, x + 2, y + 1, Backdrop::kWhite);
}

} // namespace

// A word above 32767 turns negative in the casts, 40000 becoming -25536, and painting then treats
// that extent as too small.
void Backdrop::onSize(int sizeType, int width, int height) {
    switch (sizeType) {
    case platform::SIZE_RESTORED:
    case platform::SIZE_MINIMIZED:
    case platform::SIZE_MAXIMIZED:
        // The message carries both as 16-bit words.
        clientWidth_ = static_cast<std::int16_t>(width);
        clientHeight_ = static_cast<std::int16_t>(height);
        break;
    default:
        break;
    }
}

Backdrop::Position Backdrop::drawPosition(int margin, int offset) {
    const int widthRange = clientWidth_ - margin;
    const int heightRange = clientHeight_ - margin;
    Position position;
    // Two statements, because x must be taken from the generator before y; inside one expression
    // the order of the calls could be left open.
    position.x = generator_.random(rangeOf(widthRange)) + offset;
    position.y = generator_.random(rangeOf(heightRange)) + offset;
    position.fits = widthRange > 0 && heightRange > 0;
    return position;
}

void Backdrop::paintBackdrop(platform::Canvas& canvas) {
    const int width = clientWidth_;
    const int height = clientHeight_;
    const bool colour = canvas.numColors() > 2;
    const bool visible = width > 0 && height > 0;

    if (visible) {
        canvas.rectangle(0, 0, width, height, colour ? kSkyColour : kDarkSkyColour, kWhite);
    }
    for (int i = 0; i < kDots; ++i) {
        const int x = generator_.random(rangeOf(width));
        const int y = generator_.random(rangeOf(height));
        if (visible) {
            canvas.setPixel(x, y, kWhite);
        }
    }
    for (int i = 0; i < kCrosses; ++i) {
        const Position cross = drawPosition(kCrossMargin, kCrossOffset);
        if (cross.fits) {
            drawCross(canvas, cross.x, cross.y);
        }
    }
    for (int i = 0; i < kStars; ++i) {
        const Position star = drawPosition(kStarMargin, kStarOffset);
        if (star.fits) {
            drawStar(canvas, star.x, star.y);
        }
    }
    const platform::BitmapId logo =
        colour ? platform::BitmapId::logoColour : platform::BitmapId::logoMonochrome;
    // Taken even while the zoom is pending and ignores it, so the first paint uses as many numbers
    // as later ones: 2 * 1211 = 2422.
    const Position place = drawPosition(kLogoMargin, kLogoOffset);
    // The zoom shows at its fixed place whatever the size, so the first paint always has it.
    if (place.fits || logoZoomPending_) {
        drawLogo(canvas, logo, place.x, place.y);
    }
}

void Backdrop::drawLogo(platform::Canvas& canvas, platform::BitmapId bitmap, int x, int y) {
    const platform::BitmapSize size = canvas.bitmapSize(bitmap);
    if (logoZoomPending_) {
        // Both extents follow the width: a bitmap 40 pixels wide is drawn 40 times, from 1 by 1 up
        // to 40 by 40, all from the same corner.
        for (int i = 1; i <= size.width; ++i) {
            canvas.stretchBlt(bitmap, kZoomLeft, kZoomTop, i, i);
        }
        logoZoomPending_ = false;
        return;
    }
    canvas.bitBlt(bitmap, x, y);
}

} // namespace quor::shell
