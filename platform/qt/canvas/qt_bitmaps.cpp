#include "platform/qt/canvas/qt_canvas.h"

// The pictures are XPM text, which is C source as it stands.
#include "resources/bitmaps/a_icon.xpm"
#include "resources/bitmaps/quor_colo.xpm"
#include "resources/bitmaps/quor_mono.xpm"

namespace quor::platform::qt {

namespace {

// Read once; images need no running application, unlike pixmaps.
const QImage& iconImage() {
    static const QImage image(a_icon);
    return image;
}

// Integer scaling only: the pixel art stays sharp at every size.
QPixmap enlarged(const QImage& image, int factor) {
    return QPixmap::fromImage(image.scaled(image.width() * factor, image.height() * factor,
                                           Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace

QImage quorBitmapImage(BitmapId bitmap) {
    static const QImage colour = QImage(quor_colo).convertToFormat(QImage::Format_ARGB32);
    static const QImage monochrome = QImage(quor_mono).convertToFormat(QImage::Format_ARGB32);
    return bitmap == BitmapId::logoColour ? colour : monochrome;
}

QPixmap quorBitmap(BitmapId bitmap) {
    return QPixmap::fromImage(quorBitmapImage(bitmap));
}

QPixmap quorIconPixmap() {
    return QPixmap::fromImage(iconImage());
}

QIcon quorApplicationIcon() {
    QIcon icon;
    icon.addPixmap(quorIconPixmap());
    for (const int factor : {2, 3, 4}) {
        icon.addPixmap(enlarged(iconImage(), factor));
    }
    return icon;
}

} // namespace quor::platform::qt
