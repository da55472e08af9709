#pragma once

#include "folder/template_collection.h"
#include "payments/payment_record.h"

#include <span>
#include <string>

// What the payment commands take from the open folder.
namespace quor::shell {

// The payer's IBAN for a transfer: that of the first template paying the same recipient IBAN
// with a payer IBAN of its own, else the folder's (normalised; empty when neither has one).
[[nodiscard]] std::string payerIbanFor(const folder::TemplateCollection& templates,
                                       const payments::PaymentRecord& transfer);

// The payer's name proposed for a SEPA file: that of the first transfer's template (by
// recipient IBAN), else the first template's that has one (Windows-1252; may be empty).
[[nodiscard]] std::string payerNameFor(const folder::TemplateCollection& templates,
                                       std::span<const payments::PaymentRecord> transfers);

} // namespace quor::shell
