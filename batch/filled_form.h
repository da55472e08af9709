#pragma once

#include "fill/payment_form.h"
#include "folder/form_field.h"

#include <optional>
#include <string>

// What quor-batch makes of a filled form: the texts the print job puts on it, and whether its
// amount may go out.
namespace quor::batch {

using fill::FilledForm;
using fill::PaymentInput;

// The ten texts the form carries, Windows-1252.
[[nodiscard]] folder::FormFieldArray<std::string> formTexts(const FilledForm& form);

// Why the transfer amount of a filled form does not go out: as the form shows it, it is less
// than 0.01 (a discount of more than 100 %, an amount below zero); nothing when it is 0.01 or
// more. The editor prints such amounts; the batch tool asks for --trotzdem first. UTF-8.
[[nodiscard]] std::optional<std::string> smallAmountRefusal(const FilledForm& form);

} // namespace quor::batch
