/*
 * Draws the pictures of the editor's picture buttons in code, each as a grid of palette indexes. A
 * bitmap number is split into a button and a state; the button's glyph is painted on a transparent
 * grid through Painter, and the state is then applied to the finished grid. Painting is opaque, so
 * within a glyph the order of the calls decides what lies in front. The change to black and white
 * comes last, so that it covers everything drawn before. Nothing is kept between calls: each
 * request builds its picture anew.
 */
#include "resources/editor/button_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace quor::resources {

namespace {

// The values are indexes into kPictureColours and have to agree with the order of that table. Only
// the colours used by the glyphs are named, hence the gaps.
enum Colour : std::uint8_t {
    kBlack = 0,
    kMaroon = 1,
    kGreen = 2,
    kOlive = 3,
    kNavy = 4,
    kSilver = 7,
    kGray = 8,
    kRed = 9,
    kLime = 10,
    kYellow = 11,
    kBlue = 12,
    kAqua = 14,
    kWhite = 15,
};

// Each number here needs its case in drawGlyph; without one the button would get an empty picture.
constexpr std::array<int, 6> kPictureButtons = {111, 112, 113, 114, 119, 120};

// For lines a point names a pixel. For filled polygons and rings it names a corner of the pixel
// grid, with pixel centres half a unit further on.
struct Point {
    int x;
    int y;
};

// Drawing on one picture; everything outside it is clipped.
class Painter {
public:
    // The painter keeps a reference, so the picture must outlive it.
    explicit Painter(ButtonPicture& picture) : picture_(picture) {}

    // All drawing ends up here, so this one check lets the shapes run over the border. Pixels are
    // stored row by row from the top.
    void pixel(int x, int y, std::uint8_t colour) {
        if (x >= 0 && x < ButtonPicture::width && y >= 0 && y < ButtonPicture::height) {
            picture_.pixels[static_cast<std::size_t>(y * ButtonPicture::width + x)] = colour;
        }
    }

    void fillRect(int x, int y, int width, int height, std::uint8_t colour) {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                pixel(column, row, colour);
            }
        }
    }

    // The frame lies inside the given size: x = 26 with width 11 covers columns 26 to 36.
    void frameRect(int x, int y, int width, int height, std::uint8_t colour) {
        fillRect(x, y, width, 1, colour);
        fillRect(x, y + height - 1, width, 1, colour);
        fillRect(x, y, 1, height, colour);
        fillRect(x + width - 1, y, 1, height, colour);
    }

    // A filled rectangle with a one-pixel black rim.
    void box(int x, int y, int width, int height, std::uint8_t colour) {
        fillRect(x, y, width, height, colour);
        frameRect(x, y, width, height, kBlack);
    }

    // Bresenham, with a square pen of the given size centred on the line.
    void line(Point from, Point to, std::uint8_t colour, int pen = 1) {
        // dx is kept positive and dy negative, so that one error term serves all directions.
        const int dx = std::abs(to.x - from.x);
        const int dy = -std::abs(to.y - from.y);
        const int stepX = from.x < to.x ? 1 : -1;
        const int stepY = from.y < to.y ? 1 : -1;
        int error = dx + dy;
        Point at = from;
        // An odd pen is centred exactly: size 7 reaches 3 pixels each way. An even one reaches one
        // pixel further right and down.
        const int before = (pen - 1) / 2;
        for (;;) {
            fillRect(at.x - before, at.y - before, pen, pen, colour);
            // Tested after painting, so both end points are drawn and a line of no length still
            // gives one dot.
            if (at.x == to.x && at.y == to.y) {
                return;
            }
            // Both tests use the error from before either step, which allows a diagonal move. From
            // (0, 0) to (2, 1) the path is (0, 0), (1, 1), (2, 1).
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                at.x += stepX;
            }
            if (twice <= dx) {
                error += dx;
                at.y += stepY;
            }
        }
    }

    // Fills every pixel whose centre lies inside the polygon (even-odd rule).
    void fillPolygon(std::initializer_list<Point> corners, std::uint8_t colour) {
        const std::vector<Point> points(corners);
        for (int y = 0; y < ButtonPicture::height; ++y) {
            const double centreY = y + 0.5;
            std::vector<double> crossings;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Point a = points[i];
                const Point b = points[(i + 1) % points.size()];
                // Only edges that cross this row's centre line count. Horizontal edges never do,
                // so the division below cannot be by zero; and since corners are whole numbers, no
                // corner lies on the line and the crossings come in pairs.
                if ((a.y <= centreY) == (b.y <= centreY)) {
                    continue;
                }
                // For the triangle (33, 7), (40, 14), (33, 21) row 10 has its centre at 10.5. The
                // crossings are 33 and 36.5, which fills columns 33 to 35.
                crossings.push_back(a.x + (centreY - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                for (int x = 0; x < ButtonPicture::width; ++x) {
                    const double centreX = x + 0.5;
                    // The right end is excluded, so two spans that meet do not both claim a pixel.
                    if (centreX >= crossings[i] && centreX < crossings[i + 1]) {
                        pixel(x, y, colour);
                    }
                }
            }
        }
    }

    void outlinePolygon(std::initializer_list<Point> corners, std::uint8_t colour) {
        const std::vector<Point> points(corners);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The rim takes corners as pixels, so on the right and at the bottom it lies just
            // beyond the fill: a corner at x = 40 is filled up to column 39 at most and outlined
            // in column 40.
            line(points[i], points[(i + 1) % points.size()], colour);
        }
    }

    // A filled polygon with a black rim.
    void shape(std::initializer_list<Point> corners, std::uint8_t colour) {
        // The fill goes first, as it would otherwise cover the rim's inner pixels.
        fillPolygon(corners, colour);
        outlinePolygon(corners, kBlack);
    }

    // Pixels whose centre lies within the given distance range of the centre.
    void ring(Point centre, double outer, double inner, std::uint8_t colour) {
        for (int y = 0; y < ButtonPicture::height; ++y) {
            for (int x = 0; x < ButtonPicture::width; ++x) {
                const double dx = x + 0.5 - centre.x;
                const double dy = y + 0.5 - centre.y;
                const double squared = dx * dx + dy * dy;
                // Squares are compared, which saves the root. Both limits are included.
                if (squared <= outer * outer && squared >= inner * inner) {
                    pixel(x, y, colour);
                }
            }
        }
    }

    void disc(Point centre, double radius, std::uint8_t colour) {
        ring(centre, radius, 0.0, colour);
    }

private:
    ButtonPicture& picture_;
};

// Lines of writing on a sheet of paper.
void writing(Painter& paint, int x, int y, int width, int lines, std::uint8_t colour) {
    // Rows stand three pixels apart, and every second one is four pixels shorter, so the width
    // must be more than 4 for those to show.
    for (int i = 0; i < lines; ++i) {
        paint.fillRect(x, y + 3 * i, i % 2 == 0 ? width : width - 4, 1, colour);
    }
}

// Replace: one sheet swapped for another.
void drawReplace(Painter& paint) {
    paint.box(7, 5, 16, 29, kWhite);
    writing(paint, 9, 9, 12, 7, kGray);
    paint.box(40, 5, 16, 29, kYellow);
    writing(paint, 42, 9, 12, 7, kOlive);
    // To the right above, back to the left below.
    paint.fillRect(25, 12, 9, 4, kBlue);
    // The head starts in column 33, the shaft's last, so the two join without a gap.
    paint.fillPolygon({{33, 7}, {40, 14}, {33, 21}}, kBlue);
    paint.fillRect(29, 23, 9, 4, kRed);
    paint.fillPolygon({{29, 18}, {22, 25}, {29, 32}}, kRed);
}

// Erase: an eraser that has just rubbed out the end of a line.
void drawErase(Painter& paint) {
    paint.fillRect(5, 33, 15, 2, kBlack);
    paint.pixel(21, 34, kGray);
    paint.pixel(24, 35, kGray);
    paint.pixel(19, 31, kGray);
    paint.shape({{22, 26}, {28, 18}, {42, 26}, {36, 34}}, kRed);
    // Shares the corners (28, 18) and (42, 26) with the shape before, so the two halves meet along
    // one edge. Moving one means moving both.
    paint.shape({{28, 18}, {38, 6}, {52, 14}, {42, 26}}, kAqua);
    paint.line({31, 16}, {44, 24}, kWhite);
}

// Delete: a waste bin.
void drawDelete(Painter& paint) {
    paint.frameRect(26, 4, 11, 5, kBlack);
    // Drawn after the handle, whose bottom edge in row 8 it covers. The handle is only a frame, so
    // the background shows through it.
    paint.box(16, 8, 31, 5, kGray);
    paint.shape({{18, 13}, {45, 13}, {41, 35}, {22, 35}}, kSilver);
    paint.fillRect(25, 16, 2, 16, kGray);
    paint.fillRect(31, 16, 2, 16, kGray);
    paint.fillRect(37, 16, 2, 16, kGray);
}

// Insert: a sheet going into a folder, with a plus.
void drawInsert(Painter& paint) {
    paint.shape({{7, 12}, {17, 12}, {20, 15}, {43, 15}, {43, 34}, {7, 34}}, kOlive);
    paint.box(13, 8, 22, 18, kWhite);
    writing(paint, 15, 11, 18, 4, kGray);
    // The front of the folder comes after the sheet and hides its lower part; the back was drawn
    // before it.
    paint.shape({{7, 34}, {11, 20}, {47, 20}, {43, 34}}, kYellow);
    paint.fillRect(41, 8, 17, 7, kBlack);
    paint.fillRect(46, 3, 7, 17, kBlack);
    // The green bars are one pixel smaller on every side than the black ones. Both black bars must
    // come first, or the second would cut through the green cross.
    paint.fillRect(42, 9, 15, 5, kGreen);
    paint.fillRect(47, 4, 5, 15, kGreen);
}

// Search: a magnifying glass.
void drawSearch(Painter& paint) {
    // The handle is drawn first so that the lens covers its upper end. The thinner stroke on top
    // leaves a black rim.
    paint.line({35, 24}, {47, 34}, kBlack, 7);
    paint.line({36, 25}, {46, 33}, kMaroon, 5);
    paint.disc({26, 16}, 12.5, kBlack);
    // Each smaller disc leaves a ring of the one below: black 1.5 pixels wide, then navy 2.5 wide.
    paint.disc({26, 16}, 11.0, kNavy);
    paint.disc({26, 16}, 8.5, kAqua);
    paint.disc({22, 12}, 2.5, kWhite);
}

// Print: a printer with a printed sheet coming out.
void drawPrint(Painter& paint) {
    paint.box(19, 3, 25, 12, kWhite);
    // Covers the lower rows of the paper behind it, which therefore seems to stand in the printer.
    paint.box(9, 13, 45, 14, kSilver);
    paint.fillRect(10, 21, 43, 5, kGray);
    paint.fillRect(46, 16, 4, 2, kLime);
    paint.fillRect(15, 22, 33, 2, kBlack);
    // Begins in row 23 over the dark slot, so the sheet appears to come out of it.
    paint.shape({{17, 23}, {45, 23}, {48, 35}, {14, 35}}, kWhite);
    writing(paint, 20, 26, 22, 3, kBlack);
}

void drawGlyph(int button, Painter& paint) {
    switch (button) {
    case 111:
        drawReplace(paint);
        break;
    case 112:
        drawErase(paint);
        break;
    case 113:
        drawDelete(paint);
        break;
    case 114:
        drawInsert(paint);
        break;
    case 119:
        drawSearch(paint);
        break;
    case 120:
        drawPrint(paint);
        break;
    default:
        break;
    }
}

// Pixels no glyph touches keep the transparent value, which toMonochrome also leaves alone.
ButtonPicture blankPicture() {
    ButtonPicture picture;
    picture.pixels.fill(kTransparentPixel);
    return picture;
}

// A pressed button shows its picture one pixel down and to the right.
ButtonPicture shiftedDownRight(const ButtonPicture& picture) {
    ButtonPicture shifted = blankPicture();
    // Starting at 1 leaves the top row and left column transparent; the last row and column of the
    // source drop out. A second picture is needed because moving in place in this order would read
    // pixels already overwritten.
    for (int y = 1; y < ButtonPicture::height; ++y) {
        for (int x = 1; x < ButtonPicture::width; ++x) {
            shifted.pixels[static_cast<std::size_t>(y * ButtonPicture::width + x)] =
                picture.at(x - 1, y - 1);
        }
    }
    return shifted;
}

// The focus is a dotted rectangle around the picture.
void markFocus(ButtonPicture& picture) {
    constexpr int left = 2;
    constexpr int top = 1;
    constexpr int right = ButtonPicture::width - 3;
    constexpr int bottom = ButtonPicture::height - 2;
    Painter paint(picture);
    for (int x = left; x <= right; ++x) {
        // Testing the sum of both coordinates makes the dots alternate evenly around the corners.
        // The top left corner (2, 1) has an odd sum and stays open, while (3, 1) and (2, 2) are
        // painted.
        if ((x + top) % 2 == 0) {
            paint.pixel(x, top, kBlack);
        }
        if ((x + bottom) % 2 == 0) {
            paint.pixel(x, bottom, kBlack);
        }
    }
    for (int y = top; y <= bottom; ++y) {
        if ((left + y) % 2 == 0) {
            paint.pixel(left, y, kBlack);
        }
        if ((right + y) % 2 == 0) {
            paint.pixel(right, y, kBlack);
        }
    }
}

// Black for the dark colours, white for the light ones (by luminance, in thousandths).
void toMonochrome(ButtonPicture& picture) {
    for (std::uint8_t& pixel : picture.pixels) {
        // Must come before the table is read, since this value stands for no colour.
        if (pixel == kTransparentPixel) {
            continue;
        }
        const std::uint32_t rgb = kPictureColours[pixel];
        // The weights add up to 1000, so the sum runs to 255000 and the limit is a brightness of
        // 140 out of 255. Pure red gives 76245 and turns black, pure green 149685 and turns white.
        const std::uint32_t luminance =
            299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF);
        pixel = luminance < 140 * 1000 ? kPictureBlack : kPictureWhite;
    }
}

} // namespace

std::span<const int> editorPictureButtons() {
    return kPictureButtons;
}

// The thousands give the state and the rest the button: 3114 is button 114 pressed, 4114 the same
// in black and white. An unknown button or state, or a negative number, gives no picture.
std::optional<ButtonPicture> editorButtonPicture(int bitmapNumber) {
    const int button = bitmapNumber % 1000;
    const int kind = bitmapNumber / 1000;
    if (kind < 1 || kind > 6 ||
        std::find(kPictureButtons.begin(), kPictureButtons.end(), button) ==
            kPictureButtons.end()) {
        return std::nullopt;
    }
    ButtonPicture picture = blankPicture();
    Painter paint(picture);
    drawGlyph(button, paint);
    // 1 and 2 normal, 3 and 4 pressed, 5 and 6 focused; the even kinds are black and white.
    if (kind == 3 || kind == 4) {
        picture = shiftedDownRight(picture);
    } else if (kind == 5 || kind == 6) {
        // The dots are painted over the finished glyph and may cover parts of it.
        markFocus(picture);
    }
    if (kind % 2 == 0) {
        toMonochrome(picture);
    }
    return picture;
}

} // namespace quor::resources
