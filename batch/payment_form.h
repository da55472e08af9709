#pragma once

#include "folder/sepa_extension.h"
#include "folder/template_collection.h"
#include "folder/transfer_template.h"
#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One payment filled in on a template, as the transfer editor fills it in.
namespace quor::batch {

// What the user would type and pick in the editor; each part that is not given is left as
// the editor shows it. Texts in Windows-1252.
struct PaymentInput {
    std::string recipient;                    // typed into the recipient jump
    std::optional<std::string> invoiceDate;   // typed into "Datum:"
    std::optional<std::string> invoiceNumber; // typed into "Nr."
    std::optional<SixByteReal> invoiceAmount; // typed into "Betrag:"
    std::optional<std::uint8_t> termDays;     // the term picked
    std::optional<SixByteReal> discountRate;  // the discount picked
};

struct FilledForm {
    std::optional<TransferTemplate> record; // what the print job reads back from the form
    // The accounts the SEPA form carries, as the editor shows them; none on the classic form.
    std::optional<SepaAccounts> sepa;
    int index = -1;    // the template's place in the collection
    std::string error; // German, UTF-8
};

// The ten texts the form carries, in its order, Windows-1252.
[[nodiscard]] std::vector<std::string> formTexts(const FilledForm& form);

// Selects the template as the recipient jump does and fills it in: invoice date, then number,
// then amount, then term and discount, as the editor computes them. The jump's text is cut
// to what the editor's field takes; a template whose name does not start with it is refused,
// so that no payment goes to the template that merely follows in the alphabet. Without an
// invoice amount the template's own amount is the invoice amount.
[[nodiscard]] FilledForm fillForm(const TemplateCollection& templates, const PaymentInput& input,
                                  const Clock& clock);

// Why the transfer amount of a filled form does not go out: as the form shows it, it is less
// than 0.01 (a discount of more than 100 %, an amount below zero); nothing when it is 0.01 or
// more. The editor prints such amounts; the batch tool asks for --trotzdem first. UTF-8.
[[nodiscard]] std::optional<std::string> smallAmountRefusal(const FilledForm& form);

} // namespace quor::batch
