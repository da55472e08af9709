#pragma once

#include "fill/payment.h"
#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quor::fill {

// One form being filled in, step by step as the user types and picks: what the reference line,
// the form date and the transfer amount become at each step. The transfer editor's handlers and
// fillForm drive the same steps, so a typed date always changes the reference line before the
// term's date, and the amount follows from the invoice amount and the discount alike in both.
class FillSession {
public:
    // A template is shown: its stored reference line, no invoice number or date in it yet.
    void showTemplate(std::string_view referenceLine);

    // The invoice date typed: the reference line to show with the date's suffix, or nothing
    // when the line would not fit the field with it (the line then stays as shown). The picked
    // term's date follows (termDate).
    [[nodiscard]] std::optional<std::string> invoiceDateTyped(std::string_view invoiceDate);
    // The invoice number typed: the reference line to show; without room the number is left
    // out, and the line may still exceed the field, which the next read of the form cuts.
    [[nodiscard]] std::string invoiceNumberTyped(std::string_view invoiceNumber);

    // The form date for a term: with "sofort" (0 days) the day of filling in, otherwise the
    // invoice date advanced by the term; nothing when the invoice date is no valid date.
    [[nodiscard]] static std::optional<values::DateNumber>
    termDate(std::uint8_t termDays, std::string_view invoiceDate, const values::Clock& clock);

    // The invoice amount typed: whether a transfer amount may be computed from it. The value is
    // kept whatever the verdict.
    bool invoiceAmountTyped(std::string_view text);
    void setInvoiceAmount(values::SixByteReal amount) { invoiceAmount_ = amount; }
    // The transfer amount of the invoice amount at the discount; nothing beyond the range of
    // the numbers.
    [[nodiscard]] std::optional<values::SixByteReal>
    transferAmountAt(values::SixByteReal discountRate) const;

    [[nodiscard]] const ReferenceParts& reference() const { return reference_; }
    [[nodiscard]] values::SixByteReal invoiceAmount() const { return invoiceAmount_; }

private:
    ReferenceParts reference_;
    values::SixByteReal invoiceAmount_{};
};

} // namespace quor::fill
