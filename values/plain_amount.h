#pragma once

// The shortcut of parseAmount for the amounts people type: blanks, a sign, one to twelve digits
// of which at most two follow a point, and nothing else. For these the operations of
// parseAmountByOperations come down to a few integer steps with the same bytes:
//
// - The digits. Each V on the way is an integer N below 10^12 < 2^40, and so are 10N and
//   10N + c. An integer below 2^40 has the mantissa M = N * 2^(40 - bits), and its working
//   mantissa has 8 zero guard bits. realTimesTen: W + W div 4 is exact (W = M * 2^8 is a
//   multiple of 4), the halving on a carry drops a zero bit, and adding 128 to zero guard bits
//   carries nowhere; the result is 10N. realAdd(10N, c): a zero c gives 10N back, a zero 10N
//   gives c. Otherwise the smaller operand's shift loses no bit, for its lowest set bit is
//   worth at least 1 and the larger operand's guard bits reach down to 2^(bits - 48) < 1; the
//   sum 10N + c < 2^40 again has zero guard bits after normalising, so rounding changes
//   nothing. V is the integer N, as fromMagnitude builds it.
// - No decimals (with or without a point): realScale(N, 0) = realMultiply(N, 1), always the
//   short form, as 1 = 2^39 has zero low bits. With T = N (when its low 24 bits are zero; tried
//   first): F = 2^39, F_hi = 2^15, F_mid = F_lo = 0, so P = (M div 2^24) * 2^15 * 2^16 = M * 2^7.
//   With T = 1: T div 2^24 = 2^15, P = 2^31 F_hi + 2^15 F_mid + 2^7 F_lo = M * 2^7. Bit 47 is
//   clear, so P := 2P = M * 2^8 with the exponent e(N) + 129 - 128 - 1 = e(N), and rounding
//   adds 128 to zero guard bits: N itself.
// - One or two decimals: realScale(N, -k) = realDivide(N, F), with F = 10 or 100 (1 times ten,
//   exact as above). q = (M * 2^41) div M(F) with M(10) = 5 * 2^37, M(100) = 25 * 2^35; the
//   power of two cancels: q = (M * 2^4) div 5 or (M * 2^6) div 25; the rest is realDivide's.
//   Both divisions are taken as products: x div d = (x * c) div 2^64 with c = ceil(2^64 / d)
//   for every x below 2^46. For c * d = 2^64 + r with r < d, x * c / 2^64 exceeds x / d by
//   x * r / (d * 2^64) < 1 / d, while x / d lies at least 1 / d below the next integer.
// - A zero N gives zero, unsigned.

#include "values/real_core.h"
#include "values/six_byte_real.h"
#include "values/text_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quor::values::detail {

struct PlainAmount {
    std::uint64_t digits = 0; // all of them as one integer
    int decimals = 0;
    bool minus = false;
};

// Stops at the first character that does not fit; only if that is the end of the text (its
// end, or a zero byte within the first 255 characters) is the amount plain.
[[nodiscard]] inline std::optional<PlainAmount> scanPlainAmount(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + std::min(text.size(), kMaxTextLength);
    while (p != end && *p == ' ') {
        ++p;
    }
    PlainAmount amount;
    if (p != end && (*p == '-' || *p == '+')) {
        amount.minus = *p == '-';
        ++p;
    }
    // Wraps on long runs, which are not plain.
    const auto readDigits = [&] {
        const auto* const begin = p;
        for (; p != end; ++p) {
            const unsigned digit = *p - 48U;
            if (digit > 9) {
                break;
            }
            amount.digits = amount.digits * 10 + digit;
        }
        return p - begin;
    };
    std::ptrdiff_t count = readDigits();
    if (p != end && *p == '.') {
        ++p;
        const std::ptrdiff_t decimals = readDigits();
        count += decimals;
        amount.decimals = static_cast<int>(std::min<std::ptrdiff_t>(decimals, 3));
    }
    if ((p != end && *p != 0) || count == 0 || count > 12 || amount.decimals > 2) {
        return std::nullopt;
    }
    return amount;
}

// (x * c) div 2^64.
[[nodiscard]] inline std::uint64_t productHigh(std::uint64_t x, std::uint64_t c) {
    return static_cast<std::uint64_t>((Wide{x} * c) >> 64);
}

[[nodiscard]] inline Unpacked plainAmountValue(const PlainAmount& amount) {
    const Unpacked n = fromMagnitude(amount.digits, amount.minus);
    if (isZero(n) || amount.decimals == 0) {
        return n;
    }
    constexpr Unpacked kTen = fromMagnitude(10, false);
    constexpr Unpacked kHundred = fromMagnitude(100, false);
    static_assert(kTen.mantissa == std::uint64_t{5} << 37);
    static_assert(kHundred.mantissa == std::uint64_t{25} << 35);
    constexpr std::uint64_t kFifth = 0x3333333333333334U;       // ceil(2^64 / 5)
    constexpr std::uint64_t kTwentyFifth = 0x0A3D70A3D70A3D71U; // ceil(2^64 / 25)
    // No exponent can leave the range: N lies between 1 and 10^12.
    return amount.decimals == 1
               ? *finishQuotient(productHigh(n.mantissa << 4, kFifth), n, kTen)
               : *finishQuotient(productHigh(n.mantissa << 6, kTwentyFifth), n, kHundred);
}

} // namespace quor::values::detail
