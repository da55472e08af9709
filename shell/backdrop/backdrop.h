#pragma once

#include "platform/canvas.h"
#include "shell/backdrop/random_generator.h"

#include <cstdint>

namespace quor::shell {

// The main window's night sky: a framed field with dots, crosses, stars and the logo, drawn
// anew at random positions on every paint.
//
// A client area too small for a kind of item (its position range W - 8, W - 12 or W - 41, or
// the same for H, is zero or negative) does not get that kind: the item is left out instead of
// being placed by a range read as a huge unsigned number. Every item still takes its x and
// then its y from the generator, so one paint always advances it by the same number of calls
// and what is drawn stays deterministic. Dots and the field need a client area of at least one
// pixel each way.
class Backdrop {
public:
    static constexpr int kDots = 1000;
    static constexpr int kCrosses = 200;
    static constexpr int kStars = 10;
    static constexpr platform::ColorRef kSkyColour = 0x7F0000;
    static constexpr platform::ColorRef kDarkSkyColour = 0x000000;
    static constexpr platform::ColorRef kWhite = 0xFFFFFF;
    static constexpr int kZoomLeft = 150;
    static constexpr int kZoomTop = 150;
    // Calls of the generator that one paint makes: x and y of every item.
    static constexpr int kDrawsPerPaint = 2 * (kDots + kCrosses + kStars + 1);

    [[nodiscard]] std::int16_t clientWidth() const { return clientWidth_; }
    [[nodiscard]] std::int16_t clientHeight() const { return clientHeight_; }
    [[nodiscard]] bool logoZoomPending() const { return logoZoomPending_; }

    // The program's one generator; the main window seeds it when it is created.
    [[nodiscard]] RandomGenerator& generator() { return generator_; }
    [[nodiscard]] const RandomGenerator& generator() const { return generator_; }

    // Size message: restored, minimized and maximized store the size; other types change
    // nothing.
    void onSize(int sizeType, int width, int height);

    // Draws the whole client area.
    void paintBackdrop(platform::Canvas& canvas);

    // Draws the logo at (x, y), or on the first call zooms it in at the fixed place instead.
    void drawLogo(platform::Canvas& canvas, platform::BitmapId bitmap, int x, int y);

private:
    struct Position {
        int x = 0;
        int y = 0;
        bool fits = false;
    };

    // x := random(W - margin) + offset, then y likewise from H.
    Position drawPosition(int margin, int offset);

    RandomGenerator generator_;
    std::int16_t clientWidth_ = 0;
    std::int16_t clientHeight_ = 0;
    bool logoZoomPending_ = true;
};

} // namespace quor::shell
