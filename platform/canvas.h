#pragma once

#include <cstdint>

namespace quor::platform {

// Colour reference as the old graphics interface packed it: 0x00BBGGRR.
using ColorRef = std::uint32_t;

enum class BitmapId {
    logoColour,     // QUOR_COLO, 40 x 40, 16 colours
    logoMonochrome, // QUOR_MONO, 40 x 40, black and white
};

struct BitmapSize {
    int width = 0;
    int height = 0;
};

// A device context over the main window's client area, in pixels. Lines include their start
// point and exclude their end point; rectangle fills with the brush and frames with the pen.
class Canvas {
public:
    virtual ~Canvas() = default;
    // Number of colours the display reports; 2 or fewer, or negative, means monochrome.
    virtual int numColors() const = 0;
    virtual void rectangle(int left, int top, int right, int bottom, ColorRef brush,
                           ColorRef pen) = 0;
    virtual void setPixel(int x, int y, ColorRef colour) = 0;
    virtual void line(int x0, int y0, int x1, int y1, ColorRef pen) = 0;
    virtual BitmapSize bitmapSize(BitmapId bitmap) const = 0;
    virtual void bitBlt(BitmapId bitmap, int x, int y) = 0;
    // The whole bitmap squeezed into width x height at (x, y).
    virtual void stretchBlt(BitmapId bitmap, int x, int y, int width, int height) = 0;
};

} // namespace quor::platform
