#include "platform/qt/canvas/qt_canvas.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdlib>

namespace quor::platform::qt {

namespace {

QColor colourOf(ColorRef colour) {
    return QColor(static_cast<int>(colour & 0xFFU), static_cast<int>((colour >> 8) & 0xFFU),
                  static_cast<int>((colour >> 16) & 0xFFU));
}

// The source index of destination index d when size source is squeezed into size destination:
// the source pixel under the centre of the destination pixel, rounded down.
int nearestSource(int d, int destination, int source) {
    return static_cast<int>((2LL * d + 1) * source / (2LL * destination));
}

} // namespace

QtCanvas::QtCanvas(QPainter& painter, int numColors) : painter_(painter), numColors_(numColors) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Qt::NoBrush);
}

QtCanvas::~QtCanvas() {
    painter_.restore();
}

int QtCanvas::numColors() const {
    return numColors_;
}

void QtCanvas::rectangle(int left, int top, int right, int bottom, ColorRef brush, ColorRef pen) {
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) {
        return;
    }
    // The frame lies inside the rectangle: columns left and right - 1, rows top and bottom - 1.
    painter_.fillRect(QRect(left, top, width, height), colourOf(pen));
    if (width > 2 && height > 2) {
        painter_.fillRect(QRect(left + 1, top + 1, width - 2, height - 2), colourOf(brush));
    }
}

void QtCanvas::setPixel(int x, int y, ColorRef colour) {
    painter_.fillRect(QRect(x, y, 1, 1), colourOf(colour));
}

void QtCanvas::line(int x0, int y0, int x1, int y1, ColorRef pen) {
    const QColor colour = colourOf(pen);
    if (y0 == y1 && x0 != x1) {
        const int from = x0 < x1 ? x0 : x1 + 1;
        painter_.fillRect(QRect(from, y0, std::abs(x1 - x0), 1), colour);
        return;
    }
    if (x0 == x1 && y0 != y1) {
        const int from = y0 < y1 ? y0 : y1 + 1;
        painter_.fillRect(QRect(x0, from, 1, std::abs(y1 - y0)), colour);
        return;
    }
    // Bresenham, stopping before the end point; a tie keeps to the row or column of the start.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    int x = x0;
    int y = y0;
    while (x != x1 || y != y1) {
        painter_.fillRect(QRect(x, y, 1, 1), colour);
        const int twice = 2 * error;
        if (twice > dy) {
            error += dy;
            x += stepX;
        }
        if (twice < dx) {
            error += dx;
            y += stepY;
        }
    }
}

BitmapSize QtCanvas::bitmapSize(BitmapId bitmap) const {
    const QImage image = quorBitmapImage(bitmap);
    return {image.width(), image.height()};
}

void QtCanvas::bitBlt(BitmapId bitmap, int x, int y) {
    painter_.drawImage(QPoint(x, y), quorBitmapImage(bitmap));
}

void QtCanvas::stretchBlt(BitmapId bitmap, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const QImage source = quorBitmapImage(bitmap);
    if (source.isNull()) {
        return;
    }
    // Nearest neighbour by hand, so no scaler can smooth or shift a pixel.
    QImage target(width, height, QImage::Format_ARGB32);
    for (int row = 0; row < height; ++row) {
        const int sourceRow = nearestSource(row, height, source.height());
        for (int column = 0; column < width; ++column) {
            const int sourceColumn = nearestSource(column, width, source.width());
            target.setPixel(column, row, source.pixel(sourceColumn, sourceRow));
        }
    }
    painter_.drawImage(QPoint(x, y), target);
}

} // namespace quor::platform::qt
