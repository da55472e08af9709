#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace quor::resources {

// The pictures of the editor's six picture buttons, drawn by the program itself. Each button
// has six: colour normal (1000 + its number), pressed (3000 +) and focused (5000 +), and the
// same three in black and white for monochrome screens (2000 +, 4000 +, 6000 +).
struct ButtonPicture {
    static constexpr int width = 63;
    static constexpr int height = 39;

    // One index into kPictureColours per pixel, row by row; kTransparentPixel where the button
    // face shows through.
    std::array<std::uint8_t, static_cast<std::size_t>(width* height)> pixels{};

    [[nodiscard]] std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }

    friend bool operator==(const ButtonPicture&, const ButtonPicture&) = default;
};

inline constexpr std::uint8_t kTransparentPixel = 16;

// The sixteen colours of the old desktop's screens, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPictureColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
inline constexpr std::uint8_t kPictureBlack = 0;
inline constexpr std::uint8_t kPictureWhite = 15;

// The buttons that show pictures: replace, erase, delete, insert, search, print.
[[nodiscard]] std::span<const int> editorPictureButtons();

// The picture of a bitmap number, or nothing when the editor has no such bitmap.
[[nodiscard]] std::optional<ButtonPicture> editorButtonPicture(int bitmapNumber);

} // namespace quor::resources
