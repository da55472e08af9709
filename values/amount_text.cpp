#include "values/amount_text.h"

#include "values/plain_amount.h"
#include "values/real_core.h"
#include "values/text_scan.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quor::values {

using detail::Unpacked;

namespace {

constexpr int floorDiv(int numerator, int denominator) {
    const int q = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? q - 1 : q;
}

// One digit more: V := realAdd(realTimesTen(V), realFromInteger(c)), with realAdd's rule that a
// zero operand gives the other one back.
std::optional<Unpacked> appendDigit(const Unpacked& v, char c) {
    const std::optional<Unpacked> tenfold = detail::timesTen(v);
    if (!tenfold) {
        return std::nullopt;
    }
    const Unpacked digit = detail::fromMagnitude(static_cast<std::uint64_t>(c - '0'), false);
    if (detail::isZero(digit)) {
        return tenfold;
    }
    if (detail::isZero(*tenfold)) {
        return digit;
    }
    return detail::add(*tenfold, digit);
}

// The exponent after "E": a signed integer from -63 to 63; nothing at all after the
// letter, the sign or the "$" has no result.
std::optional<int> readExponent(std::string_view text, std::size_t& pos) {
    const std::optional<std::int32_t> x = detail::scanInteger(text, pos);
    if (!x || *x < -63 || *x > 63) {
        return std::nullopt;
    }
    return *x;
}

// |x| / 10^exponent as a fixed-point number w with 44 fraction bits: its integer part is
// the first digit, and each further digit is the integer part of ten times the fraction.
struct ScaledValue {
    std::uint64_t w = 0;
    int exponent = 0;
};

ScaledValue scaleToFirstDigit(SixByteReal x) {
    if (realIsZero(x)) {
        return {};
    }
    Unpacked magnitude = detail::unpack(x);
    magnitude.negative = false;

    // An estimate of the decimal exponent from the binary one; the scaled value y then
    // lies at or above one after at most one further step.
    const int t = magnitude.exponent - 128;
    int exponent = floorDiv(77 * t + 5, 256);
    if (exponent == -39) {
        exponent = -38;
    }
    std::optional<Unpacked> y = detail::scale(magnitude, -exponent);
    if (y && y->exponent < 129) {
        y = detail::timesTen(*y);
        --exponent;
    }
    // y lies between 1 and 10 for every exponent; no step on the way can fail.
    if (!y || y->exponent < 129 || y->exponent > 132) {
        return {};
    }
    // Bits 47 to 44 of w hold the integer part of y.
    return {(y->mantissa << detail::kGuardBits) >> (132 - y->exponent), exponent};
}

std::uint8_t nextDigit(std::uint64_t& w) {
    constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 44) - 1;
    const auto digit = static_cast<std::uint8_t>(w >> 44);
    w = (w & kFractionBits) * 10;
    return digit;
}

} // namespace

DecimalDigits decimalDigits(SixByteReal x) {
    ScaledValue scaled = scaleToFirstDigit(x);
    DecimalDigits out;
    for (std::uint8_t& digit : out.digits) {
        digit = nextDigit(scaled.w);
    }
    out.exponent = scaled.exponent;
    return out;
}

AmountText amountText(SixByteReal x) {
    ScaledValue scaled = scaleToFirstDigit(x);
    int exponent = scaled.exponent;

    // Retain the digits that reach the second decimal (at most 11), rounded half up on
    // the next digit.
    std::array<std::uint8_t, 12> digits{};
    int count = 0;
    if (exponent + 3 >= 0) {
        const int n = std::min(exponent + 3, 11);
        for (int i = 0; i < n; ++i) {
            digits[static_cast<std::size_t>(i)] = nextDigit(scaled.w);
        }
        count = n;
        if (nextDigit(scaled.w) >= 5) {
            int i = n - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == 9) {
                digits[static_cast<std::size_t>(i)] = 0;
                --i;
            }
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else { // all nines, or no digit at all
                digits[0] = 1;
                count = 1;
                ++exponent;
            }
        }
    }
    const auto digitAt = [&](int i) {
        return i < count ? static_cast<char>('0' + digits[static_cast<std::size_t>(i)]) : '0';
    };

    AmountText text;
    char* out = text.chars_.data();
    if ((x.bytes[5] & 0x80U) != 0) { // also for a value shown as zero
        *out++ = '-';
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        const int zeros = std::min(-exponent - 1, 2);
        for (int i = 0; i < zeros; ++i) {
            *out++ = '0';
        }
        for (int i = 0; i < 2 - zeros; ++i) {
            *out++ = digitAt(i);
        }
    } else {
        for (int i = 0; i <= exponent; ++i) {
            *out++ = digitAt(i);
        }
        *out++ = '.';
        *out++ = digitAt(exponent + 1);
        *out++ = digitAt(exponent + 2);
    }
    text.length_ = static_cast<std::size_t>(out - text.chars_.data());
    return text;
}

namespace {

// The cents of |x| as amountText rounds them, where the binary value settles them beyond doubt.
std::optional<std::uint64_t> settledCents(SixByteReal x) {
    // |x| = M * 2^(e - 168) with the 40-bit mantissa M; its cents c = 100 M / 2^s.
    const int s = 168 - x.bytes[0];
    if (s > 63) {
        return 0; // below 2^-23, or zero: no cent at all
    }
    if (s < 16) {
        return std::nullopt; // from 2^24 upwards
    }
    const std::uint64_t scaled = 100 * detail::unpack(x).mantissa; // below 2^47
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    const std::uint64_t fraction = scaled & ((half << 1) - 1);
    // The digits amountText works from carry a relative error below 2^-38; a cut that close
    // to half a cent is left to it.
    const std::uint64_t doubt = (scaled >> 30) + (std::uint64_t{1} << (s > 20 ? s - 20 : 0)) + 1;
    const std::uint64_t distance = fraction > half ? fraction - half : half - fraction;
    if (distance <= doubt) {
        return std::nullopt;
    }
    return (scaled >> s) + (fraction > half ? 1 : 0);
}

} // namespace

AmountText AmountText::fromCents(bool minus, std::uint64_t cents) {
    AmountText text;
    char* const begin = text.chars_.data();
    char* out = begin;
    if (minus) {
        *out++ = '-';
    }
    out = std::to_chars(out, begin + text.chars_.size(), cents / 100).ptr;
    *out++ = '.';
    *out++ = static_cast<char>('0' + cents % 100 / 10);
    *out++ = static_cast<char>('0' + cents % 10);
    text.length_ = static_cast<std::size_t>(out - begin);
    return text;
}

AmountText quickAmountText(SixByteReal x) {
    const std::optional<std::uint64_t> cents = settledCents(x);
    if (!cents) {
        return amountText(x);
    }
    return AmountText::fromCents((x.bytes[5] & 0x80U) != 0, *cents);
}

std::optional<std::uint64_t> quickCents(SixByteReal x) {
    return settledCents(x);
}

std::string amountString(SixByteReal x) {
    return amountText(x).str();
}

AmountParse parseAmountByOperations(std::string_view raw) {
    constexpr AmountParse kInvalid{};
    const std::string_view text = detail::boundedText(raw);
    const std::size_t n = text.size();
    std::size_t pos = 0;

    while (pos < n && text[pos] == ' ') {
        ++pos;
    }
    if (pos == n) {
        return kInvalid;
    }
    bool minus = false;
    if (text[pos] == '+' || text[pos] == '-') {
        minus = text[pos] == '-';
        ++pos;
    }

    std::optional<Unpacked> value = Unpacked{};
    bool anyIntegerDigit = false;
    for (; pos < n && detail::isDecimalDigit(text[pos]); ++pos) {
        value = appendDigit(*value, text[pos]);
        if (!value) {
            return kInvalid;
        }
        anyIntegerDigit = true;
    }
    int fractionDigits = 0;
    if (!anyIntegerDigit || (pos < n && text[pos] == '.')) {
        if (pos == n || text[pos] != '.') {
            return kInvalid;
        }
        ++pos;
        for (; pos < n && detail::isDecimalDigit(text[pos]); ++pos) {
            value = appendDigit(*value, text[pos]);
            if (!value) {
                return kInvalid;
            }
            ++fractionDigits;
        }
    }
    int x = 0;
    if (pos < n && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        const std::optional<int> exponent = readExponent(text, pos);
        if (!exponent) {
            return kInvalid;
        }
        x = *exponent;
    }
    // A trailing blank, a comma or a letter makes the text unreadable.
    if (pos != n) {
        return kInvalid;
    }

    // Scale in two steps when the power is below the range of one.
    int p = x - fractionDigits;
    if (p < -36) {
        value = detail::scale(*value, -36);
        p += 36;
    }
    if (value) {
        value = detail::scale(*value, p);
    }
    if (!value) {
        return kInvalid;
    }
    // Zero stays unsigned.
    value->negative = minus && !detail::isZero(*value);
    return {detail::pack(*value), true};
}

AmountParse parseAmount(std::string_view text) {
    if (const std::optional<detail::PlainAmount> plain = detail::scanPlainAmount(text)) {
        const std::uint64_t word = detail::packWord(detail::plainAmountValue(*plain));
        if constexpr (std::endian::native == std::endian::little) {
            // The value's six bytes, then the flag: one word, never taken apart in memory.
            static_assert(sizeof(AmountParse) == sizeof word && offsetof(AmountParse, valid) == 6);
            return std::bit_cast<AmountParse>(word | std::uint64_t{1} << 48);
        } else {
            return {detail::pack(detail::plainAmountValue(*plain)), true};
        }
    }
    return parseAmountByOperations(text);
}

} // namespace quor::values
