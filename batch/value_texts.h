#pragma once

#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Amounts, dates, terms and discounts as the batch tool reads them from the command line and
// from tables, and writes them into tables. Blanks around a text are ignored.
namespace quor::batch {

// "12,50", "1.234,50", "12.50" or "-3": a decimal comma (points before it grouping thousands
// in threes) or one decimal point, at most two decimals. No exponent, nothing else. A single
// point before exactly three digits ("1.234") is refused: it groups thousands as often as it
// is a decimal point.
struct AmountReading {
    std::optional<SixByteReal> amount;
    // On failure what is wrong with the text, in German, to follow it quoted: "ist keine Zahl".
    std::string problem;
};
[[nodiscard]] AmountReading readAmount(std::string_view text);
[[nodiscard]] std::optional<SixByteReal> readAmountText(std::string_view text);

// Whether the amount's text on the form reads back as the same amount text: beyond some 10^35 it
// does not, and the form (and any table written from it) could not carry it.
[[nodiscard]] bool amountFitsForm(SixByteReal amount);
// The amount a template keeps for a table's amount: as read, except that one the form shows as
// "-0.00" becomes zero.
[[nodiscard]] SixByteReal amountAsFormShowsIt(SixByteReal amount);

// The amount's text on the form (two decimals), with a comma in place of the point on request.
[[nodiscard]] std::string amountField(SixByteReal amount, bool decimalComma);

// A valid date in the form day.month.year with four digits for the year, 1981 to 2098.
[[nodiscard]] std::optional<DateNumber> readDateText(std::string_view text);

// TT.MM.JJJJ; empty for 0.
[[nodiscard]] std::string dateField(DateNumber date);

// 0, 10, 14 or 30.
[[nodiscard]] std::optional<std::uint8_t> readTermText(std::string_view text);

// What the editor's discount offers: 0 ("ohne Abzug"), 2 and 3 (its buttons) or a whole
// percentage N from 1 to 32767 (its field).
[[nodiscard]] std::optional<SixByteReal> readDiscountText(std::string_view text);

// A template's discount rate as a percentage: the whole number the editor would take it from,
// or the percentage with two decimals for a rate no editor choice gives.
[[nodiscard]] std::string discountField(SixByteReal rate, bool decimalComma);
// Reads what discountField writes (and the plain choices of readDiscountText).
[[nodiscard]] std::optional<SixByteReal> readDiscountField(std::string_view text);

[[nodiscard]] std::string_view trimmed(std::string_view text);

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
