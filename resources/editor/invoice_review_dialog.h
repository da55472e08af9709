#pragma once

#include "resources/dialog_template.h"

namespace quor::resources {

// Control numbers of DLG_RECHNUNG, the review of an invoice read into the transfer editor:
// what the invoice says (static texts) beside what the form will get (edits and buttons).
enum InvoiceReviewControl : int {
    kReviewTakeOverButton = 1,
    kReviewCancelButton = 2,
    kReviewInvoiceName = 501,
    kReviewInvoiceIban = 502,
    kReviewInvoiceBic = 503,
    kReviewInvoiceAccount = 504,
    kReviewInvoiceAmount = 505,
    kReviewInvoiceNumber = 506,
    kReviewInvoiceDate = 507,
    kReviewInvoiceTerm = 508,
    kReviewInvoiceDiscount = 509,
    kReviewInvoicePurpose = 510,
    kReviewNameEdit = 511,
    kReviewIbanEdit = 512,
    kReviewBicEdit = 513,
    kReviewOtherAccountButton = 514,
    kReviewAmountEdit = 515,
    kReviewNumberEdit = 516,
    kReviewDateEdit = 517,
    kReviewDiscountEdit = 519,
    kReviewPurposeEdit = 520,
    kReviewTermImmediateRadio = 521,
    kReviewTerm10Radio = 522,
    kReviewTerm14Radio = 523,
    kReviewTerm30Radio = 524,
    kReviewTermNote = 530,
    kReviewTemplateText = 531,
    kReviewNewTemplateButton = 532,
    kReviewWarnings = 533,
};

// DLG_RECHNUNG, centred on the editor.
[[nodiscard]] const DialogTemplate& invoiceReviewDialog();

} // namespace quor::resources
