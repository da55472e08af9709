#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice {

// Pictures larger than this are refused before they are decoded: 12 000 x 12 000 pixels is
// an A4 page scanned at well over 1000 dpi.
inline constexpr std::size_t maxPicturePixels = 144U * 1000U * 1000U;
inline constexpr std::size_t maxPictureBytes = 64U * 1024U * 1024U;

// Eight-bit grey, row after row without padding.
struct GrayPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

enum class PictureKind : std::uint8_t { none, png, jpeg };

[[nodiscard]] PictureKind pictureKind(std::string_view bytes);

struct PictureRead {
    std::optional<GrayPicture> picture;
    std::string message; // German (UTF-8) when the picture cannot be read
};

// Decodes a PNG or JPEG file's bytes to grey.
[[nodiscard]] PictureRead readPicture(std::string_view bytes);

// The payloads (raw bytes) of the QR codes found on the picture, in the order found. Turned,
// blurred and noisy scans are tried harder, with other thresholds when the first finds none.
[[nodiscard]] std::vector<std::string> qrPayloads(const GrayPicture& picture);

} // namespace quor::invoice
