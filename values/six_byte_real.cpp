/*
 * Unpacks six-byte operands, hands the fields to the shared arithmetic and packs the outcome, an
 * absent result passing through as absent. Unpacking sets the implied one even for a zero, so
 * sums, products and quotients must sort zeros out beforehand, while scaling and times ten do so
 * themselves.
 */
#include "values/six_byte_real.h"

#include "values/real_core.h"

#include <cstdint>
#include <optional>

namespace quor::values {

using detail::pack;
using detail::unpack;

std::optional<SixByteReal> realAdd(SixByteReal a, SixByteReal b) {
    // A zero operand gives the other one back byte for byte.
    if (realIsZero(b)) {
        return a;
    }
    if (realIsZero(a)) {
        return b;
    }
    return pack(detail::add(unpack(a), unpack(b)));
}

std::optional<SixByteReal> realSubtract(SixByteReal a, SixByteReal b) {
    if (realIsZero(b)) {
        return a;
    }
    return realAdd(a, realNegate(b));
}

std::optional<SixByteReal> realMultiply(SixByteReal a, SixByteReal b) {
    if (realIsZero(a) || realIsZero(b)) {
        return realZero();
    }
    return pack(detail::multiply(unpack(a), unpack(b)));
}

std::optional<SixByteReal> realMultiplyFull(SixByteReal a, SixByteReal b) {
    if (realIsZero(a) || realIsZero(b)) {
        return realZero();
    }
    return pack(detail::multiplyFull(unpack(a), unpack(b)));
}

std::optional<SixByteReal> realDivide(SixByteReal a, SixByteReal b) {
    // Tested before the dividend, so zero by zero has no result either.
    if (realIsZero(b)) {
        return std::nullopt;
    }
    if (realIsZero(a)) {
        return realZero();
    }
    return pack(detail::divide(unpack(a), unpack(b)));
}

SixByteReal realFromInteger(std::int32_t n) {
    // Negated unsigned, as -2^31 has no positive counterpart in 32 bits.
    const auto magnitude =
        n < 0 ? 0U - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    return pack(detail::fromMagnitude(magnitude, n < 0));
}

std::optional<std::int32_t> realRound(SixByteReal x) {
    const detail::Unpacked u = unpack(x);
    if (u.exponent < 128) { // zero, or below one half
        return 0;
    }
    if (u.exponent > 159) {
        return std::nullopt;
    }
    // The mantissa counts units of 2^(exponent - 168): 2.5 has exponent 130 and mantissa 5 * 2^37,
    // so the shift by 38 leaves 2, and bit 37, being set, makes it 3.
    std::uint64_t i = u.mantissa >> (168 - u.exponent);
    if (((u.mantissa >> (167 - u.exponent)) & 1U) != 0) { // the fraction is one half or more
        ++i;
    }
    // Rounding up can still reach 2^31, as 2147483647.5 does.
    if (i >= (std::uint64_t{1} << 31)) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int32_t>(i);
    return u.negative ? -magnitude : magnitude;
}

std::optional<SixByteReal> realTimesTen(SixByteReal x) {
    return pack(detail::timesTen(unpack(x)));
}

std::optional<SixByteReal> realScale(SixByteReal x, int p) {
    return pack(detail::scale(unpack(x), p));
}

} // namespace quor::values
