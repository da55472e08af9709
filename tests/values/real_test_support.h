#pragma once

// Helpers for the six-byte real tests: hex bytes, printing, and an independent decoding of
// the format for the reference computations.

#include "values/six_byte_real.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

namespace quor::values {

// GoogleTest prints values in failure messages with this.
inline void PrintTo(const SixByteReal& x, std::ostream* os) {
    for (std::size_t i = 0; i < x.bytes.size(); ++i) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%02X", x.bytes[i]);
        *os << (i == 0 ? "" : " ") << buffer;
    }
}

} // namespace quor::values

namespace quor::test {

__extension__ using Wide = unsigned __int128;

// "84 0A D7 A3 70 45" -> the six bytes in memory order.
inline values::SixByteReal bytesOf(std::string_view hex) {
    values::SixByteReal x;
    std::size_t i = 0;
    for (std::size_t pos = 0; i < 6 && pos + 2 <= hex.size(); pos += 3) {
        x.bytes[i++] =
            static_cast<std::uint8_t>(std::stoul(std::string(hex.substr(pos, 2)), nullptr, 16));
    }
    return x;
}

// The fields as the format defines them, decoded without the library.
struct Fields {
    int exponent;
    bool negative;
    std::uint64_t mantissa; // 2^39 + fraction
};

inline Fields fieldsOf(const values::SixByteReal& x) {
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i) {
        fraction = fraction * 256 + x.bytes[static_cast<std::size_t>(i)];
    }
    const std::uint64_t signBit = std::uint64_t{1} << 39;
    return {x.bytes[0], (fraction & signBit) != 0, (fraction & (signBit - 1)) + signBit};
}

// Builds the bytes from fields; mantissa must lie in [2^39, 2^40), exponent in 1..255.
inline values::SixByteReal realOf(const Fields& f) {
    const std::uint64_t signBit = std::uint64_t{1} << 39;
    std::uint64_t field = f.mantissa - signBit;
    if (f.negative) {
        field += signBit;
    }
    values::SixByteReal x;
    x.bytes[0] = static_cast<std::uint8_t>(f.exponent);
    for (std::size_t i = 1; i < 6; ++i) {
        x.bytes[i] = static_cast<std::uint8_t>(field & 0xFFU);
        field >>= 8;
    }
    return x;
}

// A random non-zero real with an exponent in [lowExponent, highExponent].
class RandomReals {
public:
    explicit RandomReals(std::uint64_t seed) : engine_(seed) {}

    values::SixByteReal next(int lowExponent, int highExponent) {
        std::uniform_int_distribution<int> exponents(lowExponent, highExponent);
        const std::uint64_t bits = engine_();
        std::uint64_t fraction = bits & ((std::uint64_t{1} << 39) - 1);
        // Now and then a mantissa with short low bits, or very few bits at all.
        switch ((bits >> 60) & 7U) {
        case 0:
            fraction &= ~std::uint64_t{0xFFFFFF};
            break;
        case 1:
            fraction &= std::uint64_t{0xFF} << 31;
            break;
        default:
            break;
        }
        return realOf(
            {exponents(engine_), ((bits >> 59) & 1U) != 0, fraction + (std::uint64_t{1} << 39)});
    }

    std::uint64_t bits() { return engine_(); }
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

} // namespace quor::test
