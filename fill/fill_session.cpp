/*
 * Carries the reference line's parts and the invoice amount from one typed field to the next, and
 * returns what the form should then show.
 */
#include "fill/fill_session.h"

namespace quor::fill {

void FillSession::showTemplate(std::string_view referenceLine) {
    // Number and date suffix from the previous template are dropped here; invoiceAmount_ survives
    // the change.
    reference_ = ReferenceParts{std::string(referenceLine), {}, {}};
}

std::optional<std::string> FillSession::invoiceDateTyped(std::string_view invoiceDate) {
    // Stored before the fit test, so the new suffix stays in reference_ even when nothing is
    // returned.
    reference_.dateSuffix = invoiceDateSuffix(invoiceDate);
    if (!reference_.fits()) {
        return std::nullopt;
    }
    return reference_.composed();
}

std::string FillSession::invoiceNumberTyped(std::string_view invoiceNumber) {
    reference_.invoiceNumber = std::string(invoiceNumber);
    return reference_.afterNumber();
}

std::optional<values::DateNumber> FillSession::termDate(std::uint8_t termDays,
                                                        std::string_view invoiceDate,
                                                        const values::Clock& clock) {
    // With 0 days invoiceDate is never read, so it may be empty or invalid.
    if (termDays == 0) {
        return immediateDate(clock);
    }
    return dueDate(invoiceDate, termDays);
}

bool FillSession::invoiceAmountTyped(std::string_view text) {
    const InvoiceAmount invoice = readInvoiceAmount(text);
    invoiceAmount_ = invoice.value;
    return invoice.usable;
}

std::optional<values::SixByteReal>
FillSession::transferAmountAt(values::SixByteReal discountRate) const {
    // Uses the last stored amount even if invoiceAmountTyped returned false; callers must heed
    // that result.
    return transferAmount(invoiceAmount_, discountRate);
}

} // namespace quor::fill
