#pragma once

#include "folder/template_collection.h"
#include "invoice/invoice.h"

#include <string>

namespace quor::invoice {

enum class MatchedBy : std::uint8_t { none, iban, name };

// The template of a folder that an invoice's payee is, if any.
struct PayeeMatch {
    int index = -1; // in the collection; -1 when no template is the payee
    MatchedBy by = MatchedBy::none;
    // Set when the template carries another IBAN than the invoice: the note says which (German,
    // UTF-8), the pattern of invoice fraud.
    bool ibanChanged = false;
    std::string storedIban;
    std::string note;

    [[nodiscard]] bool found() const { return index >= 0; }
};

// By IBAN first: a template whose recipient IBAN is one of the invoice's accounts (or its
// code's). Else by name, case ignored: the account holder BT-85, the payee BT-59, the seller
// BT-27, the code's name, each as the template would hold it in Windows-1252.
[[nodiscard]] PayeeMatch matchPayee(const Invoice& invoice,
                                    const folder::TemplateCollection& templates);

// Adds iban-changed to the invoice's warnings when the match found one.
void addMatchWarnings(Invoice& invoice, const PayeeMatch& match);

} // namespace quor::invoice
