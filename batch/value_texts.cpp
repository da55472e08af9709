/*
 * Writes amounts, dates and discount rates as table cells and makes control characters visible.
 * discountField and readDiscountField are a pair: both try the editor's whole numbers first and
 * fall back to an amount with two decimals, so a change to one needs the other.
 */
#include "batch/value_texts.h"

#include "fill/payment.h"
#include "fill/payment_input.h"
#include "values/amount_text.h"

#include <cstdio>

namespace quor::batch {

using values::SixByteReal;

namespace {

constexpr SixByteReal kHundred = fill::kPercentDivisor;

} // namespace

// Exchanges points only: "1234.50" becomes "1234,50".
std::string amountField(SixByteReal amount, bool decimalComma) {
    std::string text = values::amountText(amount).str();
    if (decimalComma) {
        for (char& c : text) {
            c = c == '.' ? ',' : c;
        }
    }
    return text;
}

// Works byte by byte; other UTF-8 sequences pass through unchanged, so "ü" (C3 BC) stays whole.
std::string visibleText(std::string_view utf8, bool keepLayout) {
    std::string shown;
    shown.reserve(utf8.size());
    const auto escaped = [&](unsigned byte) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        shown += hex;
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const bool layout = byte == '\t' || byte == '\n' || byte == '\r';
        if (byte < 0x20 || byte == 0x7F) {
            if (layout && keepLayout) {
                shown += static_cast<char>(byte);
            } else {
                escaped(byte);
            }
        } else if (byte == 0xC2 && i + 1 < utf8.size() &&
                   isControlCharacter(static_cast<unsigned char>(utf8[i + 1]))) {
            // A C1 control, U+0080 to U+009F: C2 and the code point's own byte.
            escaped(static_cast<unsigned char>(utf8[++i]));
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

std::string dateField(values::DateNumber date) {
    if (date == 0) {
        return {};
    }
    char text[32];
    // 19930201 splits into 01, 02 and 1993.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", static_cast<int>(date % 100),
                  static_cast<int>(date / 100 % 100), static_cast<int>(date / 10000));
    return text;
}

std::string discountField(SixByteReal rate, bool decimalComma) {
    if (values::realIsZero(rate)) {
        return "0";
    }
    const std::optional<SixByteReal> percent = values::realMultiply(rate, kHundred);
    if (!percent) {
        return {};
    }
    const std::optional<std::int32_t> whole = values::realRound(*percent);
    // The whole number is written only if it reads back as this very rate. 0.025 is 2.5 percent,
    // no whole number matches, and the text is "2,50".
    if (whole && *whole > 0 && *whole <= 32767 &&
        fill::readDiscountText(std::to_string(*whole)) == rate) {
        return std::to_string(*whole);
    }
    return amountField(*percent, decimalComma);
}

std::optional<SixByteReal> readDiscountField(std::string_view text) {
    // Tried first, so a whole number gives the editor's own rate; "2,50" goes on to the division.
    if (const std::optional<SixByteReal> choice = fill::readDiscountText(text)) {
        return choice;
    }
    const std::optional<SixByteReal> percent = fill::readAmountText(text);
    if (!percent) {
        return std::nullopt;
    }
    return values::realDivide(*percent, kHundred);
}

} // namespace quor::batch
