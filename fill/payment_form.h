#pragma once

#include "folder/sepa_extension.h"
#include "folder/template_collection.h"
#include "folder/transfer_template.h"
#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstdint>
#include <optional>
#include <string>

// One payment filled in on a template, as the transfer editor fills it in.
namespace quor::fill {

// What the user would type and pick in the editor; each part that is not given is left as
// the editor shows it. Texts in Windows-1252.
struct PaymentInput {
    std::string recipient;                            // typed into the recipient jump
    std::optional<std::string> invoiceDate;           // typed into "Datum:"
    std::optional<std::string> invoiceNumber;         // typed into "Nr."
    std::optional<values::SixByteReal> invoiceAmount; // typed into "Betrag:"
    std::optional<std::uint8_t> termDays;             // the term picked
    std::optional<values::SixByteReal> discountRate;  // the discount picked
};

struct FilledForm {
    std::optional<folder::TransferTemplate> record; // what the print job reads back from the form
    // The accounts the SEPA form carries, as the editor shows them; none on the classic form.
    std::optional<folder::SepaAccounts> sepa;
    int index = -1;    // the template's place in the collection
    std::string error; // German, UTF-8
};

// Selects the template as the recipient jump does and fills it in: invoice date, then number,
// then amount, then term and discount, as the editor computes them. The jump's text is cut
// to what the editor's field takes; a template whose name does not start with it is refused,
// so that no payment goes to the template that merely follows in the alphabet. Without an
// invoice amount the template's own amount is the invoice amount.
[[nodiscard]] FilledForm fillForm(const folder::TemplateCollection& templates,
                                  const PaymentInput& input, const values::Clock& clock);

} // namespace quor::fill
