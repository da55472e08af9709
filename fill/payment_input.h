#pragma once

#include "fill/payment_form.h"
#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The parts of a payment as a person writes them, on a command line or in a table cell (UTF-8),
// checked and read into what the form takes. Blanks around a text are ignored.
namespace quor::fill {

[[nodiscard]] std::string_view trimmed(std::string_view text);

// "12,50", "1.234,50", "12.50" or "-3": a decimal comma (points before it grouping thousands
// in threes) or one decimal point, at most two decimals. No exponent, nothing else. A single
// point before exactly three digits ("1.234") is refused: it groups thousands as often as it
// is a decimal point.
struct AmountReading {
    std::optional<values::SixByteReal> amount;
    // On failure what is wrong with the text, in German, to follow it quoted: "ist keine Zahl".
    std::string problem;
};
[[nodiscard]] AmountReading readAmount(std::string_view text);
[[nodiscard]] std::optional<values::SixByteReal> readAmountText(std::string_view text);

// Whether the amount's text on the form reads back as the same amount text: beyond some 10^35 it
// does not, and the form (and any table written from it) could not carry it.
[[nodiscard]] bool amountFitsForm(values::SixByteReal amount);
// The amount a template keeps for a table's amount: as read, except that one the form shows as
// "-0.00" becomes zero.
[[nodiscard]] values::SixByteReal amountAsFormShowsIt(values::SixByteReal amount);

// A valid date in the form day.month.year with four digits for the year, 1981 to 2098.
[[nodiscard]] std::optional<values::DateNumber> readDateText(std::string_view text);

// 0, 10, 14 or 30.
[[nodiscard]] std::optional<std::uint8_t> readTermText(std::string_view text);

// What the editor's discount offers: 0 ("ohne Abzug"), 2 and 3 (its buttons) or a whole
// percentage N from 1 to 32767 (its field).
[[nodiscard]] std::optional<values::SixByteReal> readDiscountText(std::string_view text);

// Text from a table field for a record field: Windows-1252 and within the field's length. A
// field of the form is one line, so each line break (CR LF, LF or CR) becomes one blank. With
// `takeNearest` a character the code page lacks takes its nearest letter where it has one, and
// `note` says which. On failure the message without the line.
struct FieldText {
    std::optional<std::string> bytes;
    std::string error;
    std::string note;
};
[[nodiscard]] FieldText folderTextOf(std::string_view utf8, std::string_view header,
                                     std::size_t maxLength, bool takeNearest = false);

// The parts of a payment by their German names, as typed (UTF-8).
struct PaymentTexts {
    std::string recipient;
    std::optional<std::string> invoiceDate;
    std::optional<std::string> invoiceNumber;
    std::optional<std::string> amount;
    std::optional<std::string> term;
    std::optional<std::string> discount;
};

inline constexpr std::string_view kRecipientName = "Empfänger";
inline constexpr std::string_view kInvoiceDateName = "Rechnungsdatum";
inline constexpr std::string_view kInvoiceNumberName = "Rechnungsnummer";
inline constexpr std::string_view kAmountName = "Betrag";
inline constexpr std::string_view kTermName = "Zahlungsziel";
inline constexpr std::string_view kDiscountName = "Skonto";

// The payment, checked; on failure the message (with `where` in front), UTF-8.
[[nodiscard]] std::optional<PaymentInput> paymentOf(const PaymentTexts& texts,
                                                    const std::string& where, std::string& error);

} // namespace quor::fill
