// The review of an invoice against a scripted dialog: how the invoice's texts are shown.
#include "editor/invoice_review.h"
#include "folder/template_collection.h"
#include "resources/editor/invoice_review_dialog.h"
#include "tests/support/scripted_dialog.h"

#include <gtest/gtest.h>
#include <string>

namespace quor::editor::testing {
namespace {

using namespace resources;

// A text beyond the code page keeps what it can: the nearest letters, a decomposed umlaut as
// the umlaut, "?" only for what has no place, and an "&" that is no mnemonic.
TEST(InvoiceReview, ShowsTheInvoicesTextsAsNearAsTheCodePageAllows) {
    invoice::Invoice read;
    read.invoiceNumber = "R-1 \xE2\x86\x92 2"; // an arrow
    read.reference = "Miete \xC5\x81\xC3\xB3"
                     "d\xC5\xBA, Zimmer u\xCC\x88"
                     "ber dem Hof \xE6\xA0\xAA & Co";
    const invoice::PayeeMatch match;
    const folder::TemplateCollection templates;
    const invoice::TermProposal terms;
    InvoiceReview review(read, match, templates, terms);
    test::ScriptedDialog dialog(invoiceReviewDialog());
    dialog.open(review);
    EXPECT_EQ(dialog.text(kReviewInvoicePurpose), "Miete L\xF3"
                                                  "dz, Zimmer \xFC"
                                                  "ber dem Hof ? && Co");
    EXPECT_EQ(dialog.text(kReviewInvoiceNumber), "R-1 ? 2");
}

} // namespace
} // namespace quor::editor::testing
