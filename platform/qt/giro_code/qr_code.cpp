#include "platform/qt/giro_code/qr_code.h"

#include "platform/file_replace.h"
#include "platform/qt/dialog/qt_text.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>
#include <cmath>
#include <qrcodegen.hpp>
#include <stdexcept>

namespace quor::platform::qt {

namespace {

constexpr int kMaxGiroCodeVersion = 13;

// Side length with the quiet zone on both sides: a version 13 code has 69 modules, which makes 69
// + 2 * 4 = 77.
int sideModules(const QrMatrix& code) {
    return code.size + 2 * kQrQuietZone;
}

// The picture goes into the file whole or not at all, as every save of Quor does.
bool saveWhole(const QString& path, const QByteArray& bytes) {
    return platform::replaceFile(
               localPath(path),
               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
        .ok();
}

} // namespace

std::optional<QrMatrix> encodeGiroCode(const std::string& payload) {
    const std::vector<std::uint8_t> bytes(payload.begin(), payload.end());
    try {
        // The library takes the smallest version from 1 to 13 that fits. The -1 leaves the choice
        // of mask to it, and the final false stops it from raising the level when there is room to
        // spare.
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments(
            {qrcodegen::QrSegment::makeBytes(bytes)}, qrcodegen::QrCode::Ecc::MEDIUM, 1,
            kMaxGiroCodeVersion, -1, false);
        QrMatrix matrix;
        matrix.size = code.getSize();
        matrix.version = code.getVersion();
        matrix.modules.reserve(static_cast<std::size_t>(matrix.size * matrix.size));
        // Rows outside, columns inside: QrMatrix::dark looks a module up at y * size + x and
        // relies on this order.
        for (int y = 0; y < matrix.size; ++y) {
            for (int x = 0; x < matrix.size; ++x) {
                matrix.modules.push_back(code.getModule(x, y));
            }
        }
        return matrix;
    } catch (const std::length_error&) {
        // The library reports a payload beyond version 13 by throwing.
        return std::nullopt;
    }
}

void paintQrCode(QPainter& painter, const QrMatrix& code, const QRectF& target) {
    const double module = target.width() / sideModules(code);
    painter.save();
    // A pen would outline the rectangles and make the dark modules wider than their share.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(target);
    painter.setBrush(Qt::black);
    for (int y = 0; y < code.size; ++y) {
        // Runs of dark modules in a row as one rectangle: fewer shapes, no hairline gaps.
        int x = 0;
        while (x < code.size) {
            if (!code.dark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < code.size && code.dark(x, y)) {
                ++x;
            }
            painter.drawRect(QRectF(target.left() + (start + kQrQuietZone) * module,
                                    target.top() + (y + kQrQuietZone) * module,
                                    (x - start) * module, module));
        }
    }
    painter.restore();
}

bool saveQrCodePng(const QrMatrix& code, const QString& path, int modulePixels) {
    const int side = sideModules(code) * modulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paintQrCode(painter, code, QRectF(0, 0, side, side));
    }
    // Black and white only: one bit per pixel keeps the file small.
    const QImage mono = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    QBuffer png;
    return png.open(QIODevice::WriteOnly) && mono.save(&png, "PNG") && saveWhole(path, png.data());
}

bool saveQrCodeSvg(const QrMatrix& code, const QString& path, int modulePixels,
                   const QString& title) {
    const int side = sideModules(code) * modulePixels;
    QBuffer file;
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    // The size it is meant to be shown at, as on the screen: the code's own modules span 6 cm,
    // the quiet zone comes on top. At 254 dots per inch the size counts tenths of a millimetre.
    const int tenths = static_cast<int>(
        std::lround(kQrCodeEdgeMillimetres * 10.0 * sideModules(code) / code.size));
    svg.setResolution(254);
    svg.setSize(QSize(tenths, tenths));
    svg.setViewBox(QRect(0, 0, side, side));
    svg.setTitle(title);
    {
        QPainter painter;
        if (!painter.begin(&svg)) {
            return false;
        }
        paintQrCode(painter, code, QRectF(0, 0, side, side));
        painter.end();
    }
    return saveWhole(path, file.data());
}

} // namespace quor::platform::qt
