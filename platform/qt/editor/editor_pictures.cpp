/*
 * Turns the resource pictures of the editor's buttons into Qt images, pixel by pixel through a
 * colour table, and keeps the pixmap made for each number asked for.
 */
#include "platform/qt/editor/editor_pictures.h"

#include "resources/editor/button_pictures.h"

#include <QHash>
#include <optional>

namespace quor::platform::qt {

QImage editorButtonImage(int bitmapNumber) {
    const std::optional<resources::ButtonPicture> picture =
        resources::editorButtonPicture(bitmapNumber);
    if (!picture) {
        return {};
    }
    QImage image(resources::ButtonPicture::width, resources::ButtonPicture::height,
                 QImage::Format_ARGB32);
    for (int y = 0; y < resources::ButtonPicture::height; ++y) {
        for (int x = 0; x < resources::ButtonPicture::width; ++x) {
            // The transparent index is tested before the colour table is read; other pixels get
            // full alpha, without which ARGB32 would not show them.
            const std::uint8_t index = picture->at(x, y);
            image.setPixel(x, y,
                           index == resources::kTransparentPixel
                               ? qRgba(0, 0, 0, 0)
                               : (0xFF000000U | resources::kPictureColours[index]));
        }
    }
    return image;
}

QPixmap editorButtonPixmap(int bitmapNumber) {
    static QHash<int, QPixmap> made;
    const auto found = made.constFind(bitmapNumber);
    if (found != made.constEnd()) {
        return *found;
    }
    const QImage image = editorButtonImage(bitmapNumber);
    const QPixmap pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    // Numbers without a picture are stored too, as null pixmaps, so a repeated request does no new
    // lookup.
    made.insert(bitmapNumber, pixmap);
    return pixmap;
}

} // namespace quor::platform::qt
