#pragma once

#include "platform/canvas.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

class QPainter;

namespace quor::platform::qt {

// Canvas over a QPainter with the old graphics interface's pixel rules: no antialiasing,
// rectangles framed inside [left, right) x [top, bottom), lines without their end point,
// pictures copied and stretched by nearest neighbour.
class QtCanvas final : public Canvas {
public:
    // numColors is what the display reports (more than 2 means colour).
    // Keeps the painter's state and gives it back on destruction.
    QtCanvas(QPainter& painter, int numColors);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    int numColors() const override;
    void rectangle(int left, int top, int right, int bottom, ColorRef brush, ColorRef pen) override;
    void setPixel(int x, int y, ColorRef colour) override;
    void line(int x0, int y0, int x1, int y1, ColorRef pen) override;
    BitmapSize bitmapSize(BitmapId bitmap) const override;
    void bitBlt(BitmapId bitmap, int x, int y) override;
    void stretchBlt(BitmapId bitmap, int x, int y, int width, int height) override;

private:
    QPainter& painter_;
    int numColors_;
};

// The pictures that travel with the program (QUOR_COLO, QUOR_MONO), as images (usable
// before a QGuiApplication exists) and as pixmaps.
QImage quorBitmapImage(BitmapId bitmap);
QPixmap quorBitmap(BitmapId bitmap);
// The program icon A_ICON, 32 x 32.
QPixmap quorIconPixmap();
// The program icon with all its sizes, for windows and the desktop entry.
QIcon quorApplicationIcon();

} // namespace quor::platform::qt
