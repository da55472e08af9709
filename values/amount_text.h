#pragma once

#include "values/six_byte_real.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quor::values {

// Twelve decimal digits d1..d12 and an exponent, |x| ~ d1.d2d3...d12 * 10^exponent.
struct DecimalDigits {
    std::array<std::uint8_t, 12> digits{};
    int exponent = 0;
};

[[nodiscard]] DecimalDigits decimalDigits(SixByteReal x);

// The text of an amount, held without heap allocation.
class AmountText {
public:
    static constexpr std::size_t kCapacity = 48; // the longest text has 43 characters

    [[nodiscard]] std::string_view view() const { return {chars_.data(), length_}; }
    [[nodiscard]] std::string str() const { return std::string(view()); }

    friend bool operator==(const AmountText& text, std::string_view other) {
        return text.view() == other;
    }

private:
    friend AmountText amountText(SixByteReal x);
    friend AmountText quickAmountText(SixByteReal x);

    static AmountText fromCents(bool minus, std::uint64_t cents);

    std::array<char, kCapacity> chars_{};
    std::size_t length_ = 0;
};

// The value with exactly two decimals, "-" for a set sign bit, no blanks or separators.
// At most 11 digits are kept, so from 10^9 upwards the last decimal is lost.
[[nodiscard]] AmountText amountText(SixByteReal x);
[[nodiscard]] std::string amountString(SixByteReal x);

// The same text, read straight off the binary value for the amounts below 2^24 whose cents it
// settles beyond doubt (all but those within a hair of half a cent); for loops over many
// amounts.
[[nodiscard]] AmountText quickAmountText(SixByteReal x);

// The cents of that text, sign aside, where it is read straight off the value; nothing where
// amountText decides.
[[nodiscard]] std::optional<std::uint64_t> quickCents(SixByteReal x);

struct AmountParse {
    SixByteReal value; // zero when the text is invalid
    bool valid = false;
    // Fills the result to one word, which is made and returned in a register.
    std::uint8_t reserved = 0;
};

// The reading operation by operation: the digits gathered as V := 10 V + digit, scaled by the
// power of ten of the point and the exponent.
[[nodiscard]] AmountParse parseAmountByOperations(std::string_view text);

// Reads the text up to its first zero byte, at most 255 characters. The amounts people type
// take a shortcut with the same bytes (values/plain_amount.h).
[[nodiscard]] AmountParse parseAmount(std::string_view text);

} // namespace quor::values
