#include "fill/payment_form.h"

#include "fill/fill_session.h"
#include "fill/payment.h"
#include "fill/recipient_jump.h"
#include "platform/windows1252.h"
#include "values/amount_text.h"

#include <utility>

namespace quor::fill {

using folder::TextField;
using values::amountText;
using values::parseAmount;

namespace {

bool startsWithName(std::string_view name, std::string_view typed) {
    return name.size() >= typed.size() &&
           folder::compareNames(name.substr(0, typed.size()), typed) == 0;
}

} // namespace

FilledForm fillForm(const folder::TemplateCollection& templates, const PaymentInput& input,
                    const values::Clock& clock) {
    FilledForm filled;
    const std::string_view typed = std::string_view(input.recipient).substr(0, kValueTextLimit);
    filled.index = recipientJumpIndex(templates, typed);
    if (filled.index < 0) {
        filled.error = "Der Ordner enthält keinen Vordruck.";
        return filled;
    }
    folder::TransferTemplate record = *templates.at(filled.index);
    if (!startsWithName(record.recipientName(), typed)) {
        filled.error = "Kein Vordruck, dessen Empfänger mit „" +
                       platform::windows1252ToUtf8(input.recipient) + "“ beginnt.";
        return filled;
    }

    // The steps of the editor's notifications: the date's (its reference line, then the picked
    // term's date), the number's, then the amount's and the discount's.
    FillSession session;
    session.showTemplate(record.text(TextField::referenceLine));
    std::string line(record.text(TextField::referenceLine));
    const std::string invoiceDate =
        input.invoiceDate ? input.invoiceDate->substr(0, kValueTextLimit) : std::string();
    if (input.invoiceDate) {
        if (std::optional<std::string> shown = session.invoiceDateTyped(invoiceDate)) {
            line = std::move(*shown);
        }
    }
    if (input.invoiceNumber) {
        line = session.invoiceNumberTyped(input.invoiceNumber->substr(0, kReferenceLineLimit));
    }
    (void)record.setText(TextField::referenceLine, line);

    // The date's notification runs the picked term's handler; so does picking it.
    if (input.invoiceDate || input.termDays) {
        const std::uint8_t days = input.termDays.value_or(0);
        record.setTermDays(days);
        record.setFormDate(FillSession::termDate(days, invoiceDate, clock).value_or(0));
    }

    if (input.invoiceAmount || input.discountRate) {
        const values::SixByteReal rate = input.discountRate.value_or(values::realZero());
        // Without an invoice amount, the amount the form shows is taken, as if typed.
        session.setInvoiceAmount(
            input.invoiceAmount.value_or(parseAmount(amountText(record.amount()).view()).value));
        const std::optional<values::SixByteReal> amount = session.transferAmountAt(rate);
        if (!amount || !parseAmount(amountText(*amount).view()).valid) {
            filled.error = "Der Betrag liegt außerhalb des Zahlenbereichs.";
            return filled;
        }
        record.setDiscountRate(rate);
        record.setAmount(*amount);
    }

    // The print job reads the form back: the date and the amount through their texts.
    const values::DateReading shownDate = values::readDate(values::dateText(record.formDate()));
    record.setFormDate(values::packDate(shownDate.day, shownDate.month, shownDate.year));
    record.setAmount(parseAmount(amountText(record.amount()).view()).value);
    filled.record = record;
    const folder::SepaFolderData& sepa = templates.sepa();
    if (sepa.settings().form == folder::SepaForm::sepa) {
        // A template without a payer IBAN of its own is paid from the folder's account.
        folder::SepaAccounts accounts = templates.sepaAccountsAt(filled.index);
        if (accounts.payerIban.empty()) {
            accounts.payerIban = sepa.settings().defaultPayerIban;
        }
        filled.sepa = accounts;
    }
    return filled;
}

} // namespace quor::fill
