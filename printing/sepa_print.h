#pragma once

#include "folder/form_field.h"
#include "folder/print_layout.h"
#include "folder/sepa_extension.h"
#include "folder/transfer_template.h"
#include "forms/form_description.h"
#include "platform/printer.h"
#include "printing/printer_device.h"

#include <cstddef>
#include <string>

namespace quor::printing {

struct DevicePoint;

// The text a field carries on the SEPA form: the recipient's IBAN where the account number
// went, the BIC where the bank code went, the payer's IBAN where the payer's account went, no
// bank name (the form has no box for it); every other field as on the classic form (the amount
// with its point, as the data has it).
[[nodiscard]] std::string sepaFieldText(const folder::TransferTemplate& record,
                                        const folder::SepaAccounts& accounts,
                                        folder::FormField field);

// The text that the SEPA form shows in a field: sepaFieldText, with the amount written as
// people write it there, with a decimal comma ("1209,87").
[[nodiscard]] std::string sepaPrintedText(const folder::TransferTemplate& record,
                                          const folder::SepaAccounts& accounts,
                                          folder::FormField field);

// How far right of the field's position its printed text of `length` characters starts on the
// SEPA form, in dots: the amount stands right-aligned in its boxes, so that the cents fill the
// last two (an amount longer than its boxes starts in the first, like every other text); every
// other text starts at the position.
[[nodiscard]] int sepaTextIndentDots(const PrinterDevice& printer, folder::FormField field,
                                     std::size_t length);

// Draws one field on the SEPA form: IBANs, the BIC and the amount one character per box of the
// form's cell pitch, the rest as one text. An empty text draws nothing.
[[nodiscard]] platform::PrintStatus printSepaField(platform::PrinterContext& device,
                                                   const PrinterDevice& printer, DevicePoint at,
                                                   folder::FormField field,
                                                   const folder::TransferTemplate& record,
                                                   const folder::SepaAccounts& accounts);

// The ten field positions that put each field's text into its box of the form: the first
// character cell at the box's left edge (half a column in where the box has no cells), the line
// at the bottom of the box, both for the default shift of the print. Fields the form has no box
// for keep their place; park position and shift stay as they are. For the classic form these
// are the default positions.
[[nodiscard]] folder::PrintLayout layoutForForm(const forms::FormDescription& form,
                                                const folder::PrintLayout& base);

// A folder changes its form: its field positions follow when they are still the ones made for
// the old form; positions of the folder's own stay. True when they followed.
bool followFormLayout(folder::PrintLayout& layout, folder::SepaForm from, folder::SepaForm to);

// The built-in description of a folder's form.
[[nodiscard]] const forms::FormDescription& formDescription(folder::SepaForm form);

} // namespace quor::printing
