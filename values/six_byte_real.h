#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace quor::values {

// A six-byte binary floating-point number: byte 0 the exponent (bias 129, 0 = zero),
// bytes 1..5 a little-endian 40-bit field with the 39-bit fraction in bits 0..38 and
// the sign in bit 39. Stored byte for byte in folder files.
struct SixByteReal {
    std::array<std::uint8_t, 6> bytes{};

    friend bool operator==(const SixByteReal&, const SixByteReal&) = default;
};

// Bytes 0..5 in memory order.
[[nodiscard]] constexpr SixByteReal realFromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                                  std::uint8_t b3, std::uint8_t b4,
                                                  std::uint8_t b5) {
    return SixByteReal{{b0, b1, b2, b3, b4, b5}};
}

[[nodiscard]] constexpr SixByteReal realZero() {
    return SixByteReal{};
}

// An exponent byte of 0 means zero, whatever the other bytes hold.
[[nodiscard]] constexpr bool realIsZero(const SixByteReal& x) {
    return x.bytes[0] == 0;
}

[[nodiscard]] constexpr bool realIsNegative(const SixByteReal& x) {
    return !realIsZero(x) && (x.bytes[5] & 0x80U) != 0;
}

// Zero is returned unchanged, so that no negative zero comes into being.
[[nodiscard]] constexpr SixByteReal realNegate(SixByteReal x) {
    if (!realIsZero(x)) {
        x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] ^ 0x80U);
    }
    return x;
}

[[nodiscard]] constexpr SixByteReal realAbs(SixByteReal x) {
    x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] & 0x7FU);
    return x;
}

// The arithmetic answers std::nullopt where there is no result: an exponent above 255,
// a division by zero, a rounded value outside 32 bits. Underflow gives zero.

// The operand order decides the last bit in a few cases; callers keep theirs.
[[nodiscard]] std::optional<SixByteReal> realAdd(SixByteReal a, SixByteReal b);
[[nodiscard]] std::optional<SixByteReal> realSubtract(SixByteReal a, SixByteReal b);

// Picks the short product when the low 24 mantissa bits of a (else of b) are zero.
[[nodiscard]] std::optional<SixByteReal> realMultiply(SixByteReal a, SixByteReal b);
// The full product alone: the top 48 bits of the exact 80-bit product, then rounded.
[[nodiscard]] std::optional<SixByteReal> realMultiplyFull(SixByteReal a, SixByteReal b);

[[nodiscard]] std::optional<SixByteReal> realDivide(SixByteReal a, SixByteReal b);

// Exact for every 32-bit integer.
[[nodiscard]] SixByteReal realFromInteger(std::int32_t n);

// Nearest integer, halves away from zero.
[[nodiscard]] std::optional<std::int32_t> realRound(SixByteReal x);

[[nodiscard]] std::optional<SixByteReal> realTimesTen(SixByteReal x);

// x times 10^p for p in -38..38; fails outside that range or on overflow.
[[nodiscard]] std::optional<SixByteReal> realScale(SixByteReal x, int p);

// Entry k is the six-byte real nearest to 10^(4k); entries 0 to 4 are exact.
inline constexpr std::array<SixByteReal, 10> powersOfTenThousand{{
    {{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {{0x8E, 0x00, 0x00, 0x00, 0x40, 0x1C}},
    {{0x9B, 0x00, 0x00, 0x20, 0xBC, 0x3E}},
    {{0xA8, 0x00, 0x10, 0xA5, 0xD4, 0x68}},
    {{0xB6, 0x04, 0xBF, 0xC9, 0x1B, 0x0E}},
    {{0xC3, 0xAC, 0xC5, 0xEB, 0x78, 0x2D}},
    {{0xD0, 0xCD, 0xCE, 0x1B, 0xC2, 0x53}},
    {{0xDE, 0xF9, 0x78, 0x39, 0x3F, 0x01}},
    {{0xEB, 0x2B, 0xA8, 0xAD, 0xC5, 0x1D}},
    {{0xF8, 0xC9, 0x7B, 0xCE, 0x97, 0x40}},
}};

} // namespace quor::values
