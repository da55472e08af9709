#pragma once

// Byte-level scanning shared by the amount and date readers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quor::values::detail {

// Texts are zero-terminated byte strings of which at most 255 characters are read.
inline constexpr std::size_t kMaxTextLength = 255;

[[nodiscard]] constexpr std::string_view boundedText(std::string_view text) {
    text = text.substr(0, kMaxTextLength);
    const std::size_t end = text.find('\0');
    return end == std::string_view::npos ? text : text.substr(0, end);
}

[[nodiscard]] constexpr bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

[[nodiscard]] constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// An optional sign, then "$" and hexadecimal digits read as a 32-bit two's-complement
// number, or decimal digits below 2^31. Stops at the first character that is no digit of
// the kind and leaves it at pos; no digit at all reads as 0. Nothing at all after the
// sign or the "$", a 33rd bit or a decimal value of 2^31 or more has no result.
[[nodiscard]] constexpr std::optional<std::int32_t> scanInteger(std::string_view text,
                                                                std::size_t& pos) {
    const std::size_t n = text.size();
    if (pos == n) {
        return std::nullopt;
    }
    bool minus = false;
    if (text[pos] == '+' || text[pos] == '-') {
        minus = text[pos] == '-';
        ++pos;
        if (pos == n) {
            return std::nullopt;
        }
    }
    std::uint32_t value = 0;
    if (text[pos] == '$') {
        ++pos;
        if (pos == n) {
            return std::nullopt;
        }
        std::uint64_t bits = 0;
        for (; pos < n && hexDigitValue(text[pos]) >= 0; ++pos) {
            bits = bits * 16 + static_cast<std::uint64_t>(hexDigitValue(text[pos]));
            if (bits > 0xFFFFFFFFU) {
                return std::nullopt;
            }
        }
        value = static_cast<std::uint32_t>(bits);
    } else {
        std::uint64_t running = 0;
        for (; pos < n && isDecimalDigit(text[pos]); ++pos) {
            running = running * 10 + static_cast<std::uint64_t>(text[pos] - '0');
            if (running >= (std::uint64_t{1} << 31)) {
                return std::nullopt;
            }
        }
        value = static_cast<std::uint32_t>(running);
    }
    // Two's-complement negation; the hexadecimal $80000000 stays as it is.
    return static_cast<std::int32_t>(minus ? 0U - value : value);
}

} // namespace quor::values::detail
