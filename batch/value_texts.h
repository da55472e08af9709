#pragma once

#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Amounts, dates and discounts as the batch tool writes them into tables and reads its own
// discount column back, and texts as the terminal may show them. The payment's own readers
// are in fill/payment_input.h.
namespace quor::batch {

// The amount's text on the form (two decimals), with a comma in place of the point on request.
[[nodiscard]] std::string amountField(values::SixByteReal amount, bool decimalComma);

// TT.MM.JJJJ; empty for 0.
[[nodiscard]] std::string dateField(values::DateNumber date);

// A template's discount rate as a percentage: the whole number the editor would take it from,
// or the percentage with two decimals for a rate no editor choice gives.
[[nodiscard]] std::string discountField(values::SixByteReal rate, bool decimalComma);
// Reads what discountField writes (and the plain choices of readDiscountText).
[[nodiscard]] std::optional<values::SixByteReal> readDiscountField(std::string_view text);

// The control characters no table and no text of the tool may hold: C0 but tab, line feed and
// carriage return, DEL and the C1 controls U+0080 to U+009F (escape sequences start with them).
[[nodiscard]] constexpr bool isControlCharacter(char32_t character) {
    return (character < 0x20 && character != '\t' && character != '\n' && character != '\r') ||
           (character >= 0x7F && character <= 0x9F);
}

// UTF-8 text as the terminal may show it: each control character as \x1b (its two hex digits),
// tabs and line breaks too unless `keepLayout`.
[[nodiscard]] std::string visibleText(std::string_view utf8, bool keepLayout = false);

} // namespace quor::batch
