#pragma once

// The six-byte real arithmetic on the unpacked fields. The public operations unpack their
// operands, run one of these and pack the result; the text conversions chain them without
// packing in between. Each operation ends in the same rounding step.

#include "values/six_byte_real.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

namespace quor::values::detail {

inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 39; // implied leading one
inline constexpr std::uint64_t kFractionMask = kHiddenBit - 1;
inline constexpr std::uint64_t kMantissaLimit = std::uint64_t{1} << 40;

// A working mantissa is the 40-bit mantissa followed by 8 guard bits.
inline constexpr int kGuardBits = 8;
inline constexpr std::uint64_t kWorkingTop = std::uint64_t{1} << 47;
inline constexpr std::uint64_t kWorkingLimit = std::uint64_t{1} << 48;
inline constexpr std::uint64_t kHalfLastPlace = std::uint64_t{1} << (kGuardBits - 1);

inline constexpr int kMaxExponent = 255;

// Exponent 0 is zero; otherwise the mantissa M = 2^39 + f has bit 39 set.
struct Unpacked {
    std::uint64_t mantissa = 0;
    int exponent = 0;
    bool negative = false;
};

[[nodiscard]] constexpr bool isZero(const Unpacked& x) {
    return x.exponent == 0;
}

// In memory the place of the implied one carries the sign.
[[nodiscard]] constexpr Unpacked unpack(const SixByteReal& x) {
    const std::uint64_t field = std::uint64_t{x.bytes[1]} | (std::uint64_t{x.bytes[2]} << 8) |
                                (std::uint64_t{x.bytes[3]} << 16) |
                                (std::uint64_t{x.bytes[4]} << 24) |
                                (std::uint64_t{x.bytes[5]} << 32);
    return {(field & kFractionMask) | kHiddenBit, x.bytes[0], (field & kHiddenBit) != 0};
}

// The six bytes in memory order as the low 48 bits of a word; every zero is six zero bytes.
[[nodiscard]] constexpr std::uint64_t packWord(const Unpacked& x) {
    const std::uint64_t field = (x.mantissa & kFractionMask) | (x.negative ? kHiddenBit : 0);
    return isZero(x) ? 0 : static_cast<std::uint64_t>(x.exponent & 0xFF) | (field << 8);
}

[[nodiscard]] constexpr SixByteReal pack(const Unpacked& x) {
    const std::uint64_t word = packWord(x);
    SixByteReal packed;
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        // One copy of the low six bytes: stored byte by byte, the bytes would be read back as
        // a whole at once, which the processor cannot forward from the separate stores.
        std::memcpy(packed.bytes.data(), &word, packed.bytes.size());
    } else {
        for (std::size_t i = 0; i < packed.bytes.size(); ++i) {
            packed.bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
        }
    }
    return packed;
}

[[nodiscard]] constexpr std::optional<SixByteReal> pack(const std::optional<Unpacked>& x) {
    if (!x) {
        return std::nullopt;
    }
    return pack(*x);
}

struct Rounded {
    std::uint64_t mantissa;
    int exponent;
};

// The common last step: add half of the last mantissa place to the normalised working
// mantissa, let a carry out of bit 47 raise the exponent, drop the guard bits. Bits that
// were shifted out below the guard bits earlier play no part.
[[nodiscard]] constexpr Rounded roundWorking(std::uint64_t w, int e) {
    w += kHalfLastPlace;
    if (w >= kWorkingLimit) {
        w = kWorkingTop;
        ++e;
    }
    return {w >> kGuardBits, e};
}

// Exponents above 255 have no result; at or below zero the value underflows to zero.
[[nodiscard]] constexpr std::optional<Unpacked> checkRange(Rounded r, bool negative) {
    if (r.exponent > kMaxExponent) {
        return std::nullopt;
    }
    if (r.exponent <= 0) {
        return Unpacked{};
    }
    return Unpacked{r.mantissa, r.exponent, negative};
}

// |n| < 2^40, exact.
[[nodiscard]] constexpr Unpacked fromMagnitude(std::uint64_t magnitude, bool negative) {
    if (magnitude == 0) {
        return {};
    }
    const int k = std::bit_width(magnitude);
    return {magnitude << (40 - k), 128 + k, negative};
}

// Both operands non-zero.
[[nodiscard]] constexpr std::optional<Unpacked> add(const Unpacked& a, const Unpacked& b) {
    // s is the operand with the smaller exponent, a on a tie.
    const bool aIsSmaller = a.exponent <= b.exponent;
    const Unpacked& s = aIsSmaller ? a : b;
    const Unpacked& l = aIsSmaller ? b : a;
    const int d = l.exponent - s.exponent;
    if (d >= 40) {
        return l;
    }
    const std::uint64_t wl = l.mantissa << kGuardBits;
    const std::uint64_t ws = (s.mantissa << kGuardBits) >> d; // bits below the guard are lost
    int e = l.exponent;

    if (s.negative == l.negative) {
        std::uint64_t w = ws + wl;
        if (w >= kWorkingLimit) {
            w >>= 1;
            ++e;
        }
        return checkRange(roundWorking(w, e), s.negative);
    }

    bool negative = s.negative;
    std::uint64_t w = 0;
    if (ws >= wl) {
        w = ws - wl;
    } else {
        w = wl - ws;
        negative = l.negative;
    }
    if (w == 0) {
        return Unpacked{};
    }
    // Normalise; running the exponent down to zero on the way gives zero.
    const int shift = std::countl_zero(w) - 16;
    if (e - shift <= 0) {
        return Unpacked{};
    }
    return checkRange(roundWorking(w << shift, e - shift), negative);
}

// The cheap product for an operand t whose low 24 bits are zero: only its top 16 bits
// take part, and the product of t's low byte with f's low byte is left out.
[[nodiscard]] constexpr std::uint64_t shortProduct(std::uint64_t t, std::uint64_t f) {
    const std::uint64_t tTop = t >> 24;
    const std::uint64_t fHi = f >> 24;
    const std::uint64_t fMid = (f >> 8) & 0xFFFFU;
    const std::uint64_t fLo = f & 0xFFU;
    return (tTop * fHi << 16) + tTop * fMid + (tTop >> 8) * fLo;
}

// The top 48 bits of the exact 80-bit product, from 32-bit halves: every partial product
// but the lowest is a multiple of 2^32, so the sum below is exact.
[[nodiscard]] constexpr std::uint64_t fullProduct(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aHi = a >> 32;
    const std::uint64_t aLo = a & 0xFFFFFFFFU;
    const std::uint64_t bHi = b >> 32;
    const std::uint64_t bLo = b & 0xFFFFFFFFU;
    return (aHi * bHi << 32) + aHi * bLo + aLo * bHi + ((aLo * bLo) >> 32);
}

[[nodiscard]] constexpr bool lowMantissaClear(const Unpacked& x) {
    return (x.mantissa & 0xFFFFFFU) == 0;
}

// A product mantissa lies in [2^46, 2^48); one shift left (a zero bit entering at the
// bottom) normalises it.
[[nodiscard]] constexpr std::optional<Unpacked> finishProduct(std::uint64_t p, const Unpacked& a,
                                                              const Unpacked& b) {
    int e = a.exponent + b.exponent - 128;
    if ((p & kWorkingTop) == 0) {
        p <<= 1;
        --e;
    }
    return checkRange(roundWorking(p, e), a.negative != b.negative);
}

// Both operands non-zero. The short product is taken when the low 24 mantissa bits of a,
// or else of b, are zero.
[[nodiscard]] constexpr std::optional<Unpacked> multiply(const Unpacked& a, const Unpacked& b) {
    if (lowMantissaClear(a)) {
        return finishProduct(shortProduct(a.mantissa, b.mantissa), a, b);
    }
    if (lowMantissaClear(b)) {
        return finishProduct(shortProduct(b.mantissa, a.mantissa), a, b);
    }
    return finishProduct(fullProduct(a.mantissa, b.mantissa), a, b);
}

[[nodiscard]] constexpr std::optional<Unpacked> multiplyFull(const Unpacked& a, const Unpacked& b) {
    return finishProduct(fullProduct(a.mantissa, b.mantissa), a, b);
}

// floor(ma * 2^41 / mb) in two 64-bit steps of 23 and 18 bits (ma * 2^23 < 2^63).
[[nodiscard]] constexpr std::uint64_t quotientBits(std::uint64_t ma, std::uint64_t mb) {
    const std::uint64_t high = (ma << 23) / mb;
    const std::uint64_t rest = (ma << 23) % mb;
    return (high << 18) + (rest << 18) / mb;
}

__extension__ using Wide = unsigned __int128;

// The same quotient from a reciprocal r = floor(2^103 / mb) of a divisor above 2^39: the
// estimate ma * r / 2^62 falls short of it by less than 2^-22 before the floor, so it is
// at most one too small, which the remainder shows. The remainder is below 2 mb, so it can
// be computed modulo 2^64.
[[nodiscard]] constexpr std::uint64_t quotientBitsByReciprocal(std::uint64_t ma, std::uint64_t mb,
                                                               std::uint64_t r) {
    auto q = static_cast<std::uint64_t>((Wide{ma} * r) >> 62);
    if ((ma << 41) - q * mb >= mb) {
        ++q;
    }
    return q;
}

// q = floor(ma * 2^41 / mb) has one or two bits below the 40 kept ones; adding one at the
// first of them rounds to nearest, an exact half away from zero.
[[nodiscard]] constexpr std::optional<Unpacked> finishQuotient(std::uint64_t q, const Unpacked& a,
                                                               const Unpacked& b) {
    std::uint64_t m = 0;
    int e = 0;
    if (q >= (std::uint64_t{1} << 41)) {
        m = (q + 2) >> 2;
        e = a.exponent - b.exponent + 129;
    } else {
        m = (q + 1) >> 1;
        e = a.exponent - b.exponent + 128;
    }
    if (m >= kMantissaLimit) {
        m = kHiddenBit;
        ++e;
    }
    return checkRange({m, e}, a.negative != b.negative);
}

// a non-zero, b non-zero.
[[nodiscard]] constexpr std::optional<Unpacked> divide(const Unpacked& a, const Unpacked& b) {
    return finishQuotient(quotientBits(a.mantissa, b.mantissa), a, b);
}

// Times 1.25 with the exponent adding the factor 8.
[[nodiscard]] constexpr std::optional<Unpacked> timesTen(const Unpacked& x) {
    if (isZero(x)) {
        return x;
    }
    int e = x.exponent;
    std::uint64_t w = x.mantissa << kGuardBits;
    w += w >> 2;
    if (w >= kWorkingLimit) {
        w >>= 1;
        ++e;
    }
    return checkRange(roundWorking(w, e + 3), x.negative);
}

// 10^0 to 10^38: entry |p| div 4 of the table of powers of ten thousand, multiplied by
// ten (with rounding) |p| mod 4 times; and for scaling down, floor(2^103 / M) of each
// (entry 0 is not needed: 10^0 divides nothing, and its mantissa is 2^39).
struct PowerOfTen {
    Unpacked value;
    std::uint64_t reciprocal;
};

inline constexpr std::array<PowerOfTen, 39> kPowersOfTen = [] {
    std::array<PowerOfTen, 39> powers{};
    for (std::size_t p = 0; p < powers.size(); ++p) {
        Unpacked f = unpack(powersOfTenThousand[p / 4]);
        for (std::size_t i = 0; i < p % 4; ++i) {
            f = *timesTen(f);
        }
        powers[p].value = f;
        if (p > 0) {
            powers[p].reciprocal = static_cast<std::uint64_t>((Wide{1} << 103) / f.mantissa);
        }
    }
    return powers;
}();

// x times 10^p by multiplication for p >= 0, by division for p < 0; |p| <= 38.
[[nodiscard]] constexpr std::optional<Unpacked> scale(const Unpacked& x, int p) {
    if (p < -38 || p > 38) {
        return std::nullopt;
    }
    if (isZero(x)) {
        return Unpacked{};
    }
    if (p >= 0) {
        return multiply(x, kPowersOfTen[static_cast<std::size_t>(p)].value);
    }
    const PowerOfTen& f = kPowersOfTen[static_cast<std::size_t>(-p)];
    return finishQuotient(quotientBitsByReciprocal(x.mantissa, f.value.mantissa, f.reciprocal), x,
                          f.value);
}

} // namespace quor::values::detail
