/*
 * Checks the pixels that the Qt canvas and the built-in pictures really produce, by drawing into
 * an image in memory and reading it back. render gives a test a fresh image filled with a ground
 * colour, and maskOf turns simple drawings into rows of text that show the expected shape. The
 * last test sends a whole Backdrop through the canvas and so joins the two. main creates the
 * QApplication before any test runs, on a platform plugin that needs no display.
 */
#include "platform/qt/canvas/qt_canvas.h"
#include "shell/backdrop/backdrop.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace quor::platform::qt {
namespace {

// Differs from the colours drawn in these tests, so an untouched pixel cannot be taken for a drawn
// one.
constexpr QRgb kGround = 0xFF123456U;
constexpr QRgb kWhite = 0xFFFFFFFFU;

// With ARGB32 the value read by pixel() is the full 32 bits written, alpha included, and can be
// compared with the constants directly.
QImage groundImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(kGround);
    return image;
}

// Draws on a fresh image through a QtCanvas.
template <typename Draw>
QImage render(int width, int height, Draw draw, int colours = 16) {
    QImage image = groundImage(width, height);
    QPainter painter(&image);
    QtCanvas canvas(painter, colours);
    draw(canvas);
    return image;
}

// The image as rows of '#' for white and '.' for the untouched ground.
std::vector<std::string> maskOf(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Any third colour becomes '?', so a blended pixel or a visible fill cannot match a
            // mask by accident.
            row += pixel == kWhite ? '#' : pixel == kGround ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(QtCanvas, RectangleFillsAndFramesInsideItsBounds) {
    const QImage image =
        render(16, 10, [](QtCanvas& canvas) { canvas.rectangle(2, 3, 12, 9, 0x7F0000, 0xFFFFFF); });
    // The canvas takes colours with red in the lowest byte and blue in the third, so 0x7F0000 is
    // 127 of blue; QRgb has them the other way round.
    const QRgb sky = qRgb(0, 0, 127);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Right and bottom are exclusive: the call covers x from 2 to 11 and y from 3 to 8,
            // and the frame is the outermost ring of those pixels.
            const bool inRect = x >= 2 && x < 12 && y >= 3 && y < 9;
            const bool onFrame = inRect && (x == 2 || x == 11 || y == 3 || y == 8);
            const QRgb expected = onFrame ? kWhite : inRect ? sky : kGround;
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(QtCanvas, NarrowRectanglesAreAllFrame) {
    struct Case {
        int right;
        int bottom;
        std::vector<std::string> mask;
    };
    // At a width of 2 both columns are edges and no room is left for the fill, which would show as
    // '?'. A width of 0 draws nothing, not even a frame.
    const std::vector<Case> cases = {
        {1, 1, {"#...", "....", "...."}},
        {2, 3, {"##..", "##..", "##.."}},
        {0, 3, {"....", "....", "...."}},
    };
    for (const Case& c : cases) {
        const QImage image = render(4, 3, [&c](QtCanvas& canvas) {
            canvas.rectangle(0, 0, c.right, c.bottom, 0x000000, 0xFFFFFF);
        });
        EXPECT_EQ(maskOf(image), c.mask) << c.right << "x" << c.bottom;
    }
}

TEST(QtCanvas, SetPixelSetsExactlyOnePixelInItsColour) {
    // Red and blue differ here, so swapping them would fail the test.
    const QImage image = render(3, 3, [](QtCanvas& canvas) { canvas.setPixel(1, 2, 0x0080FF); });
    EXPECT_EQ(image.pixel(1, 2), qRgb(0xFF, 0x80, 0x00));
    EXPECT_EQ(image.pixel(1, 1), kGround);
    EXPECT_EQ(image.pixel(0, 2), kGround);
}

TEST(QtCanvas, LinesKeepTheirStartAndLeaveOutTheirEnd) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        std::vector<std::string> mask;
    };
    // A line that starts and ends at one point lights nothing. Where the exact position falls
    // halfway, the line stays on the side of its start: "shallow" has y = 0.5 at x = 1 and keeps
    // row 0, and "back up" has y = 2.5 at x = 3 and keeps row 3.
    const std::vector<Case> cases = {
        {"right", 1, 1, 4, 1, {".....", ".###.", ".....", "....."}},
        {"left", 4, 2, 1, 2, {".....", ".....", "..###", "....."}},
        {"down", 2, 0, 2, 3, {"..#..", "..#..", "..#..", "....."}},
        {"up", 0, 3, 0, 0, {".....", "#....", "#....", "#...."}},
        {"point", 2, 2, 2, 2, {".....", ".....", ".....", "....."}},
        {"diagonal", 0, 0, 3, 3, {"#....", ".#...", "..#..", "....."}},
        {"shallow", 0, 0, 4, 2, {"##...", "..##.", ".....", "....."}},
        {"steep", 1, 0, 3, 4, {".#...", ".#...", "..#..", "..#.."}},
        {"back up", 4, 3, 0, 1, {".....", ".....", ".##..", "...##"}},
    };
    for (const Case& c : cases) {
        const QImage image =
            render(5, 4, [&c](QtCanvas& canvas) { canvas.line(c.x0, c.y0, c.x1, c.y1, 0xFFFFFF); });
        EXPECT_EQ(maskOf(image), c.mask) << c.name;
    }
}

TEST(QtCanvas, EveryLineReachesItsEndStepByStep) {
    for (int x1 = -6; x1 <= 6; ++x1) {
        for (int y1 = -6; y1 <= 6; ++y1) {
            const QImage image = render(
                15, 15, [&](QtCanvas& canvas) { canvas.line(7, 7, 7 + x1, 7 + y1, 0xFFFFFF); });
            // One pixel is lit for each step along the longer axis, with the end left out: an
            // offset of 6,-2 gives 6 pixels. The offsets stay within 6 of the centre 7, so nothing
            // is clipped by the 15 by 15 image.
            const int length = std::max(std::abs(x1), std::abs(y1));
            int lit = 0;
            for (int y = 0; y < 15; ++y) {
                for (int x = 0; x < 15; ++x) {
                    lit += image.pixel(x, y) == kWhite ? 1 : 0;
                }
            }
            EXPECT_EQ(lit, length) << x1 << "," << y1;
            if (length > 0) {
                EXPECT_EQ(image.pixel(7, 7), kWhite) << x1 << "," << y1;
                EXPECT_EQ(image.pixel(7 + x1, 7 + y1), kGround) << x1 << "," << y1;
            }
        }
    }
}

TEST(QtCanvas, CrossAndStarHaveTheirShapes) {
    // The lines of one cross and one star as the backdrop draws them.
    const QImage cross = render(5, 5, [](QtCanvas& canvas) {
        // The end point is not drawn, so 1 to 4 lights 1, 2 and 3: three pixels centred on 2.
        canvas.line(1, 2, 4, 2, 0xFFFFFF);
        canvas.line(2, 1, 2, 4, 0xFFFFFF);
    });
    EXPECT_EQ(maskOf(cross),
              (std::vector<std::string>{".....", "..#..", ".###.", "..#..", "....."}));

    const QImage star = render(9, 9, [](QtCanvas& canvas) {
        const int x = 4;
        const int y = 4;
        canvas.line(x - 3, y, x + 4, y, 0xFFFFFF);
        canvas.line(x, y - 3, x, y + 4, 0xFFFFFF);
        // The two short lines fill the centre up to a 3 by 3 block, while the long arms reach from
        // 1 to 7.
        canvas.line(x - 1, y - 1, x + 2, y - 1, 0xFFFFFF);
        canvas.line(x - 1, y + 1, x + 2, y + 1, 0xFFFFFF);
    });
    EXPECT_EQ(maskOf(star), (std::vector<std::string>{".........", "....#....", "....#....",
                                                      "...###...", ".#######.", "...###...",
                                                      "....#....", "....#....", "........."}));
}

TEST(QtCanvas, BitBltCopiesThePictureExactly) {
    for (const BitmapId id : {BitmapId::logoColour, BitmapId::logoMonochrome}) {
        const QImage picture = quorBitmapImage(id);
        const QImage image = render(50, 50, [id](QtCanvas& canvas) { canvas.bitBlt(id, 5, 7); });
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x) {
                // The 40 by 40 picture at 5,7 covers x from 5 to 44 and y from 7 to 46. The rest
                // is checked against the ground, so stray pixels fail too.
                const bool inside = x >= 5 && x < 45 && y >= 7 && y < 47;
                const QRgb expected = inside ? picture.pixel(x - 5, y - 7) : kGround;
                ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(QtCanvas, StretchBltTakesTheNearestSourcePixel) {
    const QImage picture = quorBitmapImage(BitmapId::logoColour);
    struct Case {
        int size;
        int step;  // source pixels per target pixel
        int first; // source index of target index 0
    };
    // The source pixel is the one under the centre of the target pixel, (2t + 1) * 40 / (2 * size)
    // rounded down. Size 1 takes 20, size 20 takes 1, 3, 5 up to 39, and size 40 takes t itself.
    // Size 80 doubles each pixel and is worked out below as t / 2, so its step and first are not
    // used.
    const Case cases[] = {{1, 0, 20}, {20, 2, 1}, {40, 1, 0}, {80, 0, 0}};
    for (const Case& c : cases) {
        const QImage image = render(100, 100, [&c](QtCanvas& canvas) {
            canvas.stretchBlt(BitmapId::logoColour, 3, 4, c.size, c.size);
        });
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const int tx = x - 3;
                const int ty = y - 4;
                const bool inside = tx >= 0 && tx < c.size && ty >= 0 && ty < c.size;
                QRgb expected = kGround;
                if (inside) {
                    const int sx = c.size == 80 ? tx / 2 : c.first + c.step * tx;
                    const int sy = c.size == 80 ? ty / 2 : c.first + c.step * ty;
                    expected = picture.pixel(sx, sy);
                }
                ASSERT_EQ(image.pixel(x, y), expected) << c.size << ": " << x << "," << y;
            }
        }
    }
}

TEST(QtCanvas, LeavesThePainterAsItFoundIt) {
    QImage image = groundImage(8, 8);
    QPainter painter(&image);
    // The hint and the pen are set to values unlike the defaults, so that a canvas that resets
    // them instead of restoring them is noticed.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::red, 3));
    {
        // The inner block ends the canvas's life before the painter is examined, as the settings
        // have to be back only by then.
        QtCanvas canvas(painter, 2);
        EXPECT_EQ(canvas.numColors(), 2);
        // A slanted line, because antialiasing would leave blended pixels along it.
        canvas.line(0, 0, 7, 5, 0xFFFFFF);
        EXPECT_EQ(canvas.bitmapSize(BitmapId::logoMonochrome).width, 40);
        EXPECT_EQ(canvas.bitmapSize(BitmapId::logoColour).height, 40);
    }
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_EQ(painter.pen().width(), 3);
    // Finishes the painting before the image is read.
    painter.end();
    // Exact pixels even though the painter came with antialiasing on.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const QRgb pixel = image.pixel(x, y);
            EXPECT_TRUE(pixel == kWhite || pixel == kGround) << x << "," << y;
        }
    }
}

std::set<QRgb> coloursOf(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}

TEST(QuorPictures, SizesAndPalettes) {
    // The sixteen standard VGA colours, fully opaque. The set is compared with whole pixels, so a
    // picture pixel with partial alpha fails as well.
    const std::set<QRgb> vga = {
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
        0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
        0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    const QImage colour = quorBitmapImage(BitmapId::logoColour);
    const QImage mono = quorBitmapImage(BitmapId::logoMonochrome);
    // Converted to the same format as the other pictures, so that its pixels compare directly with
    // the palette.
    const QImage icon = quorIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(colour.size(), QSize(40, 40));
    ASSERT_EQ(mono.size(), QSize(40, 40));
    ASSERT_EQ(icon.size(), QSize(32, 32));

    const std::set<QRgb> colourColours = coloursOf(colour);
    // Keeps a blank or nearly blank picture from passing the palette check below.
    EXPECT_GE(colourColours.size(), 8U);
    for (const QRgb pixel : colourColours) {
        EXPECT_TRUE(vga.count(pixel)) << std::hex << pixel;
    }
    EXPECT_EQ(colour.pixel(39, 39), 0xFF000080U); // the dark-blue ground
    // An exact match: both black and white have to occur, and nothing else.
    EXPECT_EQ(coloursOf(mono), (std::set<QRgb>{0xFF000000, 0xFFFFFFFF}));
    for (const QRgb pixel : coloursOf(icon)) {
        // The icon may have fully transparent pixels, whose colour part does not matter.
        EXPECT_TRUE(vga.count(pixel) || qAlpha(pixel) == 0) << std::hex << pixel;
    }

    const QIcon applicationIcon = quorApplicationIcon();
    EXPECT_FALSE(applicationIcon.isNull());
    EXPECT_TRUE(applicationIcon.availableSizes().contains(QSize(32, 32)));
    EXPECT_TRUE(applicationIcon.availableSizes().contains(QSize(64, 64)));
}

TEST(QtCanvasBackdrop, FirstPaintEndsWithTheWholeLogoAtTheZoomPlace) {
    struct Case {
        int colours;
        BitmapId logo;
        QRgb field;
    };
    const Case cases[] = {{16, BitmapId::logoColour, qRgb(0, 0, 127)},
                          {2, BitmapId::logoMonochrome, qRgb(0, 0, 0)}};
    for (const Case& c : cases) {
        shell::Backdrop backdrop;
        backdrop.generator().setRandomSeed(1234U);
        // The logo reaches from 150 to 189 on both axes, so an area of 300 by 250 shows it whole.
        backdrop.onSize(2, 300, 250);
        const QImage image = render(
            300, 250, [&backdrop](QtCanvas& canvas) { backdrop.paintBackdrop(canvas); }, c.colours);
        const QImage picture = quorBitmapImage(c.logo);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // The last zoom step has the picture's own size of 40 and covers the smaller steps
                // before it, so the result equals the picture pixel by pixel.
                ASSERT_EQ(image.pixel(150 + x, 150 + y), picture.pixel(x, y)) << x << "," << y;
            }
        }
        // The frame must be unbroken. Dots may land on it, but they are white as well.
        for (int x = 0; x < 300; ++x) {
            EXPECT_EQ(image.pixel(x, 0), kWhite);
            EXPECT_EQ(image.pixel(x, 249), kWhite);
        }
        for (int y = 0; y < 250; ++y) {
            EXPECT_EQ(image.pixel(0, y), kWhite);
            EXPECT_EQ(image.pixel(299, y), kWhite);
        }
        // Outside the logo only the field and white are left; nothing of the ground shows.
        std::set<QRgb> sky;
        for (int y = 0; y < 250; ++y) {
            for (int x = 0; x < 300; ++x) {
                if (x < 150 || x >= 190 || y < 150 || y >= 190) {
                    sky.insert(image.pixel(x, y));
                }
            }
        }
        // An exact set, so a blended pixel, a patch of ground or a missing field colour fails.
        EXPECT_EQ(sky, (std::set<QRgb>{c.field, kWhite})) << c.colours;
    }
}

} // namespace
} // namespace quor::platform::qt

int main(int argc, char** argv) {
    // Has to come before the QApplication is constructed, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt needs a living application object for pixmaps, so it stays in scope until the tests have
    // run.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
