#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace quor::platform::qt {

// The modules of a QR code, row by row, true for dark.
struct QrMatrix {
    int size = 0;
    int version = 0;
    std::vector<bool> modules;

    [[nodiscard]] bool dark(int x, int y) const {
        return modules[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                       static_cast<std::size_t>(x)];
    }
};

// Modules of white around the code that a reader needs.
inline constexpr int kQrQuietZone = 4;
// How wide the code's modules are at least, without the quiet zone, on the screen and in a
// saved SVG.
inline constexpr double kQrCodeEdgeMillimetres = 60.0;

// The code of a GiroCode payload as the EPC asks for it: byte mode, error correction level M
// (never raised), version 13 at most. Nothing when the bytes do not fit.
[[nodiscard]] std::optional<QrMatrix> encodeGiroCode(const std::string& payload);

// Draws the code with its quiet zone into the square `target`; the same drawing serves the
// screen, PNG and SVG.
void paintQrCode(QPainter& painter, const QrMatrix& code, const QRectF& target);

// Writes the code as a PNG or SVG file with this many pixels per module (an SVG declares the
// size of kQrCodeEdgeMillimetres for the code's modules); false when the file
// cannot be written (the old file, if any, then stays as it was).
[[nodiscard]] bool saveQrCodePng(const QrMatrix& code, const QString& path, int modulePixels);
[[nodiscard]] bool saveQrCodeSvg(const QrMatrix& code, const QString& path, int modulePixels,
                                 const QString& title);

} // namespace quor::platform::qt
