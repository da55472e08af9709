/*
 * Checks the calls that painting the backdrop makes on a canvas, with no display involved: a
 * RecordingCanvas keeps the calls, and the tests compare their kinds, places, colours and number.
 * The places are random, so where exact ones matter a second generator is started from the same
 * seed and replays the draws. The first paint zooms the logo in while later ones copy it in a
 * single call, so tests of an ordinary paint use up one paint beforehand.
 */
#include "platform/main_window_host.h"
#include "shell/backdrop/backdrop.h"
#include "tests/backdrop/recording_canvas.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::shell {
namespace {

using testing::RecordingCanvas;
using Kind = RecordingCanvas::Kind;
using platform::BitmapId;

// A fixed seed gives the same sky on every run, so that a failure can be repeated.
constexpr std::uint32_t kSeed = 0x0D2D0763U;
constexpr std::size_t kLinesPerCross = 2;
constexpr std::size_t kLinesPerStar = 4;
// The calls of a paint where everything fits, without the logo: one rectangle, one pixel per dot,
// two lines per cross and four per star. The logo adds 1 call when copied and 40 when zoomed.
constexpr std::size_t kSkyCalls =
    1 + Backdrop::kDots + kLinesPerCross * Backdrop::kCrosses + kLinesPerStar * Backdrop::kStars;

// The backdrop comes back sized and seeded but unpainted, so its logo zoom is still pending.
Backdrop makeBackdrop(int width, int height, std::uint32_t seed = kSeed) {
    Backdrop backdrop;
    backdrop.generator().setRandomSeed(seed);
    backdrop.onSize(platform::SIZE_MAXIMIZED, width, height);
    return backdrop;
}

// Paints once to use up the first paint's zoom, then records the next paint.
RecordingCanvas paintAfterZoom(Backdrop& backdrop, int colours = 16) {
    // The first paint also moves the generator on, so the recorded paint does not start from the
    // seed the backdrop was given. A canvas of its own keeps the first paint's calls out of the
    // result.
    RecordingCanvas first(colours);
    backdrop.paintBackdrop(first);
    RecordingCanvas canvas(colours);
    backdrop.paintBackdrop(canvas);
    return canvas;
}

// Half-open on both axes, so bottom is exclusive too: the single pixel at 3,5 is {3, 5, 4, 6}.
struct Box {
    int left;
    int top;
    int right; // exclusive
    int bottom;
};

// The pixels a call covers; lines without their end point.
Box boxOf(const RecordingCanvas::Call& call) {
    switch (call.kind) {
    case Kind::pixel:
        return {call.x0, call.y0, call.x0 + 1, call.y0 + 1};
    case Kind::line:
        // The undrawn end point already serves as the exclusive edge, so only the thickness needs
        // the 1: a line from 9,20 to 12,20 covers 9 to 11 and gives {9, 20, 12, 21}. This holds
        // for lines drawn to the right or down; one drawn the other way gives a reversed box,
        // which inside() rejects.
        if (call.y0 == call.y1) {
            return {call.x0, call.y0, call.x1, call.y0 + 1};
        }
        return {call.x0, call.y0, call.x0 + 1, call.y1};
    case Kind::stretchBlt:
        // For a stretch, x1 and y1 hold the width and height, not a corner.
        return {call.x0, call.y0, call.x0 + call.x1, call.y0 + call.y1};
    case Kind::rectangle:
    case Kind::bitBlt:
        break;
    }
    // Rectangles and copies are recorded with their exclusive far corner: the 40 by 40 logo at 7,9
    // has 47,49 here.
    return {call.x0, call.y0, call.x1, call.y1};
}

// The last two conditions turn down empty and reversed boxes, which could otherwise pass as lying
// inside.
bool inside(const Box& box, const Box& area) {
    return box.left >= area.left && box.top >= area.top && box.right <= area.right &&
           box.bottom <= area.bottom && box.left < box.right && box.top < box.bottom;
}

// Lets a test compare kind and coordinates in one step and print them on failure. Colour, pen and
// bitmap are not in the text and need checks of their own.
std::string describe(const RecordingCanvas::Call& call) {
    return "kind " + std::to_string(static_cast<int>(call.kind)) + " at " +
           std::to_string(call.x0) + "," + std::to_string(call.y0) + " to " +
           std::to_string(call.x1) + "," + std::to_string(call.y1);
}

TEST(Backdrop, PaintDrawsInOrderAtPositionsFromTheGenerator) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    Backdrop backdrop = makeBackdrop(kWidth, kHeight);
    RecordingCanvas first(16);
    backdrop.paintBackdrop(first);
    // The seed has to be taken between the two paints: before the first or after the second, the
    // replay would be one paint off.
    RandomGenerator reference(backdrop.generator().randomSeed());
    RecordingCanvas canvas(16);
    backdrop.paintBackdrop(canvas);

    const auto& calls = canvas.calls;
    ASSERT_EQ(calls.size(), kSkyCalls + 1);
    EXPECT_EQ(calls[0].kind, Kind::rectangle);
    EXPECT_EQ(boxOf(calls[0]).right, kWidth);
    EXPECT_EQ(calls[0].x0, 0);
    EXPECT_EQ(calls[0].y0, 0);
    EXPECT_EQ(calls[0].y1, kHeight);

    std::size_t at = 1;
    // The replay must draw in the order of the paint, x before y and dots, crosses, stars, logo in
    // turn. One draw too many or too few shifts the places that follow.
    for (int i = 0; i < Backdrop::kDots; ++i, ++at) {
        const int x = reference.random(kWidth);
        const int y = reference.random(kHeight);
        ASSERT_EQ(calls[at].kind, Kind::pixel) << "dot " << i;
        EXPECT_EQ(calls[at].x0, x) << "dot " << i;
        EXPECT_EQ(calls[at].y0, y) << "dot " << i;
        EXPECT_EQ(calls[at].colour, Backdrop::kWhite);
    }
    for (int i = 0; i < Backdrop::kCrosses; ++i, at += kLinesPerCross) {
        // With a width of 640 this gives 4 to 635, so the arms of a cross reach from 3 to 636 and
        // keep clear of the frame.
        const int x = reference.random(kWidth - 8) + 4;
        const int y = reference.random(kHeight - 8) + 4;
        const auto& across = calls[at];
        const auto& down = calls[at + 1];
        ASSERT_EQ(across.kind, Kind::line) << "cross " << i;
        ASSERT_EQ(down.kind, Kind::line) << "cross " << i;
        EXPECT_EQ(describe(across), describe({Kind::line, x - 1, y, x + 2, y}));
        EXPECT_EQ(describe(down), describe({Kind::line, x, y - 1, x, y + 2}));
        EXPECT_EQ(across.pen, Backdrop::kWhite);
    }
    for (int i = 0; i < Backdrop::kStars; ++i, at += kLinesPerStar) {
        // Here x runs from 6 to 633 and the long arm from x - 3 to x + 3, which is 3 to 636 at the
        // extremes.
        const int x = reference.random(kWidth - 12) + 6;
        const int y = reference.random(kHeight - 12) + 6;
        EXPECT_EQ(describe(calls[at]), describe({Kind::line, x - 3, y, x + 4, y}));
        EXPECT_EQ(describe(calls[at + 1]), describe({Kind::line, x, y - 3, x, y + 4}));
        EXPECT_EQ(describe(calls[at + 2]), describe({Kind::line, x - 1, y - 1, x + 2, y - 1}));
        EXPECT_EQ(describe(calls[at + 3]), describe({Kind::line, x - 1, y + 1, x + 2, y + 1}));
    }
    // The largest x is 599: the logo then covers 599 to 638 and leaves column 639 to the frame.
    const int logoX = reference.random(kWidth - 41) + 1;
    const int logoY = reference.random(kHeight - 41) + 1;
    ASSERT_EQ(calls[at].kind, Kind::bitBlt);
    EXPECT_EQ(calls[at].x0, logoX);
    EXPECT_EQ(calls[at].y0, logoY);
    // Equal seeds show that the paint made no draws beyond those replayed.
    EXPECT_EQ(backdrop.generator().randomSeed(), reference.randomSeed());
}

TEST(Backdrop, ColoursAndLogoFollowTheDisplay) {
    struct Case {
        int colours;
        platform::ColorRef brush;
        BitmapId logo;
    };
    // The switch lies between 2 and 3 colours; zero and negative counts are treated like
    // monochrome. The brush has blue in its highest byte, so 0x7F0000 is a dark blue.
    const Case cases[] = {
        {16777216, 0x7F0000, BitmapId::logoColour}, {16, 0x7F0000, BitmapId::logoColour},
        {3, 0x7F0000, BitmapId::logoColour},        {2, 0x000000, BitmapId::logoMonochrome},
        {0, 0x000000, BitmapId::logoMonochrome},    {-1, 0x000000, BitmapId::logoMonochrome},
    };
    for (const Case& c : cases) {
        Backdrop backdrop = makeBackdrop(800, 600);
        RecordingCanvas zoom(c.colours);
        // The logo is checked on both ways of drawing it: here on the last step of the zoom, and
        // below on the copy.
        backdrop.paintBackdrop(zoom);
        ASSERT_FALSE(zoom.calls.empty());
        EXPECT_EQ(zoom.calls.back().bitmap, c.logo) << "colours " << c.colours;
        const RecordingCanvas canvas = paintAfterZoom(backdrop, c.colours);
        ASSERT_EQ(canvas.calls.size(), kSkyCalls + 1);
        EXPECT_EQ(canvas.calls.front().colour, c.brush) << "colours " << c.colours;
        EXPECT_EQ(canvas.calls.front().pen, Backdrop::kWhite) << "colours " << c.colours;
        EXPECT_EQ(canvas.calls.back().bitmap, c.logo) << "colours " << c.colours;
    }
}

TEST(Backdrop, FirstPaintZoomsTheLogoInAtTheFixedPlace) {
    Backdrop backdrop = makeBackdrop(1024, 768);
    ASSERT_TRUE(backdrop.logoZoomPending());
    RecordingCanvas canvas(16);
    backdrop.paintBackdrop(canvas);
    EXPECT_FALSE(backdrop.logoZoomPending());

    ASSERT_EQ(canvas.calls.size(), kSkyCalls + 40);
    for (int i = 1; i <= 40; ++i) {
        // Step i follows the sky calls directly, at index kSkyCalls + i - 1. Its top left corner
        // stays at 150,150 while the size grows from 1 by 1 to 40 by 40.
        const auto& call = canvas.calls[kSkyCalls + static_cast<std::size_t>(i) - 1];
        ASSERT_EQ(call.kind, Kind::stretchBlt);
        EXPECT_EQ(call.x0, 150);
        EXPECT_EQ(call.y0, 150);
        EXPECT_EQ(call.x1, i);
        EXPECT_EQ(call.y1, i);
    }
    for (std::size_t i = 0; i < kSkyCalls; ++i) {
        EXPECT_NE(canvas.calls[i].kind, Kind::bitBlt);
    }

    // Later paints place the logo at random and never zoom again.
    for (int paint = 0; paint < 3; ++paint) {
        RecordingCanvas later(16);
        backdrop.paintBackdrop(later);
        ASSERT_EQ(later.calls.size(), kSkyCalls + 1);
        EXPECT_EQ(later.calls.back().kind, Kind::bitBlt);
    }
}

TEST(Backdrop, EverythingButDotsStaysInsideTheFrame) {
    struct Size {
        int width;
        int height;
    };
    // 42 is the smallest side that takes the logo. The range of the draw is then 42 - 41 = 1,
    // which leaves 1 as the only position.
    const Size sizes[] = {{640, 480}, {42, 42}, {43, 300}, {1920, 1050}, {50, 45}};
    for (const Size& size : sizes) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            // One sky might miss the edges by chance, so twenty are tried for each size, with
            // seeds from 7919 to 158380.
            Backdrop backdrop = makeBackdrop(size.width, size.height, seed * 7919U);
            const RecordingCanvas canvas = paintAfterZoom(backdrop);
            const Box client{0, 0, size.width, size.height};
            const Box withinFrame{1, 1, size.width - 1, size.height - 1};
            for (const auto& call : canvas.calls) {
                if (call.kind == Kind::rectangle) {
                    continue;
                }
                // Dots may fall on the one-pixel frame that the rectangle draws; lines and the
                // logo may not.
                const Box& area = call.kind == Kind::pixel ? client : withinFrame;
                EXPECT_TRUE(inside(boxOf(call), area))
                    << size.width << "x" << size.height << " seed " << seed << ": "
                    << describe(call);
            }
            const auto& logo = canvas.calls.back();
            ASSERT_EQ(logo.kind, Kind::bitBlt);
            EXPECT_GE(logo.x0, 1);
            EXPECT_LE(logo.x0, size.width - 41);
            EXPECT_GE(logo.y0, 1);
            EXPECT_LE(logo.y0, size.height - 41);
        }
    }
}

TEST(Backdrop, EveryPaintDrawsANewSky) {
    Backdrop backdrop = makeBackdrop(640, 480);
    const RecordingCanvas first = paintAfterZoom(backdrop);
    RecordingCanvas second(16);
    backdrop.paintBackdrop(second);
    ASSERT_EQ(first.calls.size(), second.calls.size());
    std::size_t moved = 0;
    // Call 0 is the rectangle, which is the same in both paints.
    for (std::size_t i = 1; i < first.calls.size(); ++i) {
        if (describe(first.calls[i]) != describe(second.calls[i])) {
            ++moved;
        }
    }
    // Nine tenths rather than all, because a dot can land on its old place by chance.
    EXPECT_GT(moved, first.calls.size() * 9 / 10);
}

TEST(Backdrop, SizeMessagesOfOtherWindowsAreIgnored) {
    struct Case {
        int type;
        bool stores;
    };
    const Case cases[] = {
        {platform::SIZE_RESTORED, true},  {platform::SIZE_MINIMIZED, true},
        {platform::SIZE_MAXIMIZED, true}, {platform::SIZE_MAXSHOW, false},
        {platform::SIZE_MAXHIDE, false},
    };
    for (const Case& c : cases) {
        Backdrop backdrop;
        // Gives the backdrop a known size first, so that an ignored message shows as 300 by 200
        // still in place.
        backdrop.onSize(platform::SIZE_RESTORED, 300, 200);
        backdrop.onSize(c.type, 1280, 1000);
        EXPECT_EQ(backdrop.clientWidth(), c.stores ? 1280 : 300) << "type " << c.type;
        EXPECT_EQ(backdrop.clientHeight(), c.stores ? 1000 : 200) << "type " << c.type;
    }
}

TEST(Backdrop, SmallClientAreaDrawsOnlyWhatFits) {
    struct Case {
        int width;
        int height;
        bool crosses;
        bool stars;
        bool logo;
    };
    // The shorter side decides: crosses need 9, stars 13 and the logo 42. So 12 by 100 has crosses
    // but no stars, and 300 by 41 has no logo. An area with a side of zero or less gets no dots
    // either.
    const Case cases[] = {
        {30, 20, true, true, false},   {5, 5, false, false, false},   {0, 0, false, false, false},
        {1, 1, false, false, false},   {8, 8, false, false, false},   {9, 9, true, false, false},
        {12, 100, true, false, false}, {100, 12, true, false, false}, {13, 13, true, true, false},
        {41, 41, true, true, false},   {42, 42, true, true, true},    {-5, 30, false, false, false},
        {300, 41, true, true, false},
    };
    for (const Case& c : cases) {
        Backdrop backdrop = makeBackdrop(c.width, c.height);
        RecordingCanvas first(16);
        backdrop.paintBackdrop(first);
        RandomGenerator reference(backdrop.generator().randomSeed());
        const RecordingCanvas canvas = [&backdrop] {
            RecordingCanvas recorded(16);
            backdrop.paintBackdrop(recorded);
            return recorded;
        }();

        const bool visible = c.width > 0 && c.height > 0;
        const Box client{0, 0, c.width, c.height};
        std::size_t lines = 0;
        std::size_t pixels = 0;
        std::size_t logos = 0;
        for (const auto& call : canvas.calls) {
            if (call.kind == Kind::rectangle) {
                EXPECT_EQ(describe(call), describe({Kind::rectangle, 0, 0, c.width, c.height}));
                continue;
            }
            EXPECT_TRUE(inside(boxOf(call), client))
                << c.width << "x" << c.height << ": " << describe(call);
            lines += call.kind == Kind::line ? 1 : 0;
            pixels += call.kind == Kind::pixel ? 1 : 0;
            logos += call.kind == Kind::bitBlt ? 1 : 0;
        }
        const std::size_t expectedLines = (c.crosses ? kLinesPerCross * Backdrop::kCrosses : 0) +
                                          (c.stars ? kLinesPerStar * Backdrop::kStars : 0);
        EXPECT_EQ(lines, expectedLines) << c.width << "x" << c.height;
        EXPECT_EQ(pixels, visible ? std::size_t{Backdrop::kDots} : 0U)
            << c.width << "x" << c.height;
        EXPECT_EQ(logos, c.logo ? 1U : 0U) << c.width << "x" << c.height;
        // A paint may record nothing at all, but if it records something, the rectangle comes
        // first.
        EXPECT_EQ(canvas.calls.empty() || canvas.calls.front().kind == Kind::rectangle, true);

        // The generator moves on by the same number of draws whatever the size.
        for (int i = 0; i < Backdrop::kDrawsPerPaint; ++i) {
            (void)reference.random(1);
        }
        // The replay can ask for range 1 throughout, because the seed's step does not depend on
        // the range. Shapes that are left out still use up their draws.
        EXPECT_EQ(backdrop.generator().randomSeed(), reference.randomSeed())
            << c.width << "x" << c.height;
    }
}

TEST(Backdrop, SmallFirstPaintStillZoomsAtTheFixedPlace) {
    Backdrop backdrop = makeBackdrop(30, 20);
    RecordingCanvas canvas(16);
    backdrop.paintBackdrop(canvas);
    EXPECT_FALSE(backdrop.logoZoomPending());
    std::size_t stretches = 0;
    const Box client{0, 0, 30, 20};
    for (const auto& call : canvas.calls) {
        // The zoom place at 150,150 lies outside this 30 by 20 area, so the stretches are exempt
        // from the check below. They are still made, which is what clears the pending zoom.
        if (call.kind == Kind::stretchBlt) {
            ++stretches;
            EXPECT_EQ(call.x0, 150);
            continue;
        }
        if (call.kind != Kind::rectangle) {
            EXPECT_TRUE(inside(boxOf(call), client)) << describe(call);
        }
    }
    EXPECT_EQ(stretches, 40U);
}

TEST(Backdrop, DrawLogoCopiesAtTheGivenPlaceOnceTheZoomIsDone) {
    Backdrop backdrop = makeBackdrop(640, 480);
    RecordingCanvas zoom(2);
    // No paint comes before this, so the direct call does the zoom itself and uses it up; the
    // second call is then a single copy.
    backdrop.drawLogo(zoom, BitmapId::logoMonochrome, 7, 9);
    ASSERT_EQ(zoom.calls.size(), 40U);
    EXPECT_EQ(zoom.calls.front().bitmap, BitmapId::logoMonochrome);
    RecordingCanvas copy(2);
    backdrop.drawLogo(copy, BitmapId::logoMonochrome, 7, 9);
    ASSERT_EQ(copy.calls.size(), 1U);
    EXPECT_EQ(describe(copy.calls[0]), describe({Kind::bitBlt, 7, 9, 47, 49}));
}

} // namespace
} // namespace quor::shell
