/*
 * Derives the payer's details for payments by looking up the recipient's IBAN among the folder's
 * templates. Both functions prefer a matching template and then fall back to something wider.
 * IBANs are compared exactly, so both sides need the same spelling.
 */
#include "shell/payment_commands.h"

#include "fill/payment_input.h"

namespace quor::shell {

using folder::SepaAccounts;
using folder::TextField;

namespace {

// The first template (in collection order) paying that recipient IBAN; -1 for none.
int templateFor(const folder::TemplateCollection& templates, std::string_view iban) {
    // Without this, an empty IBAN would match a template that has no recipient IBAN.
    if (iban.empty()) {
        return -1;
    }
    for (int i = 0; i < templates.count(); ++i) {
        if (templates.sepaAccountsAt(i).recipientIban == iban) {
            return i;
        }
    }
    return -1;
}

} // namespace

std::string payerIbanFor(const folder::TemplateCollection& templates,
                         const payments::PaymentRecord& transfer) {
    const std::string_view iban = transfer.iban;
    for (int i = 0; i < templates.count(); ++i) {
        const SepaAccounts& accounts = templates.sepaAccountsAt(i);
        // A match without a payer IBAN is passed over: if the first matching template has none and
        // the second has P, the result is P.
        if (!iban.empty() && accounts.recipientIban == iban && !accounts.payerIban.empty()) {
            return accounts.payerIban;
        }
    }
    return templates.sepa().settings().defaultPayerIban;
}

std::string payerNameFor(const folder::TemplateCollection& templates,
                         std::span<const payments::PaymentRecord> transfers) {
    if (!transfers.empty()) {
        // Only the first match counts here; if its name is blank, the search goes on over all
        // templates, not just those with this IBAN.
        const int index = templateFor(templates, transfers.front().iban);
        if (index >= 0) {
            const std::string_view name =
                fill::trimmed(templates.at(index)->text(TextField::payerName));
            if (!name.empty()) {
                return std::string(name);
            }
        }
    }
    for (int i = 0; i < templates.count(); ++i) {
        const std::string_view name = fill::trimmed(templates.at(i)->text(TextField::payerName));
        if (!name.empty()) {
            return std::string(name);
        }
    }
    return {};
}

} // namespace quor::shell
