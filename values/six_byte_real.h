#pragma once

#include <array>
#include <cstdint>

namespace quor {

// A six-byte binary floating-point number: byte 0 the exponent (bias 129, 0 = zero),
// bytes 1..5 a little-endian 40-bit field with the 39-bit fraction in bits 0..38 and
// the sign in bit 39. Stored byte for byte in folder files.
struct SixByteReal {
    std::array<std::uint8_t, 6> bytes{};

    friend bool operator==(const SixByteReal&, const SixByteReal&) = default;
};

} // namespace quor
