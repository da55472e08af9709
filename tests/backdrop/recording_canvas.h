#pragma once

#include "platform/canvas.h"

#include <vector>

namespace quor::testing {

// Records every call in order, so tests can check what was drawn, where and in which order.
class RecordingCanvas final : public platform::Canvas {
public:
    enum class Kind { rectangle, pixel, line, bitBlt, stretchBlt };

    struct Call {
        Kind kind = Kind::pixel;
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;                    // right, line end or stretch width
        int y1 = 0;                    // bottom, line end or stretch height
        platform::ColorRef colour = 0; // pixel, line pen or rectangle brush
        platform::ColorRef pen = 0;
        platform::BitmapId bitmap = platform::BitmapId::logoColour;
    };

    explicit RecordingCanvas(int colours) : colours_(colours) {}

    std::vector<Call> calls;

    int numColors() const override { return colours_; }
    void rectangle(int left, int top, int right, int bottom, platform::ColorRef brush,
                   platform::ColorRef pen) override {
        calls.push_back({Kind::rectangle, left, top, right, bottom, brush, pen, {}});
    }
    void setPixel(int x, int y, platform::ColorRef colour) override {
        calls.push_back({Kind::pixel, x, y, x, y, colour, 0, {}});
    }
    void line(int x0, int y0, int x1, int y1, platform::ColorRef pen) override {
        calls.push_back({Kind::line, x0, y0, x1, y1, pen, pen, {}});
    }
    platform::BitmapSize bitmapSize(platform::BitmapId) const override { return {40, 40}; }
    void bitBlt(platform::BitmapId bitmap, int x, int y) override {
        calls.push_back({Kind::bitBlt, x, y, x + 40, y + 40, 0, 0, bitmap});
    }
    void stretchBlt(platform::BitmapId bitmap, int x, int y, int width, int height) override {
        calls.push_back({Kind::stretchBlt, x, y, width, height, 0, 0, bitmap});
    }

private:
    int colours_;
};

} // namespace quor::testing
