#pragma once

#include <QImage>
#include <QString>

namespace quor::platform::qt {

// A picture of the user's own form behind the view: where its top-left corner lies on the form
// (tenths of a millimetre) and its resolution.
struct FormPicture {
    QImage image;
    double dotsPerInch = 0;
    int x = 0;
    int y = 0;
    QString file;

    // The same picture at the same place and size (the pixels come from the file).
    [[nodiscard]] bool samePlace(const FormPicture& other) const {
        return file == other.file && dotsPerInch == other.dotsPerInch && x == other.x &&
               y == other.y;
    }
};

} // namespace quor::platform::qt
