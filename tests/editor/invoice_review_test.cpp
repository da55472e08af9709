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

// What the form cannot take is refused where it was typed: the review says why, puts the
// cursor there and stays open, and nothing is taken over.
TEST(InvoiceReview, RefusesWhatTheFormCannotTakeAtItsField) {
    struct Case {
        const char* what;
        int pressed;
        int field;
        std::string_view typed;
        std::string_view message;
    };
    const Case cases[] = {
        {"no name", kReviewTakeOverButton, kReviewNameEdit, "",
         "Bitte den Namen des Empf\xE4ngers "
         "eintragen."},
        {"no name for a new template", kReviewNewTemplateButton, kReviewNameEdit, "",
         "Bitte den Namen des Empf\xE4ngers eintragen."},
        {"no amount", kReviewTakeOverButton, kReviewAmountEdit, "zw\xF6lf",
         "\x84zw\xF6lf\x93 ist kein Betrag."},
        {"no date", kReviewTakeOverButton, kReviewDateEdit, "morgen",
         "\x84morgen\x93 ist kein Datum."},
        {"over a hundred percent", kReviewTakeOverButton, kReviewDiscountEdit, "101",
         "Das Skonto ist eine ganze Zahl von 0 bis 100 Prozent."},
        {"no percentage", kReviewTakeOverButton, kReviewDiscountEdit, "zwei",
         "Das Skonto ist eine ganze Zahl von 0 bis 100 Prozent."},
    };
    invoice::Invoice read;
    const invoice::PayeeMatch match;
    const folder::TemplateCollection templates;
    const invoice::TermProposal terms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InvoiceReview review(read, match, templates, terms);
        test::ScriptedDialog dialog(invoiceReviewDialog());
        dialog.open(review);
        dialog.retype(kReviewNameEdit, "Meier");
        dialog.retype(c.field, c.typed);
        dialog.focus(kReviewPurposeEdit);
        dialog.click(c.pressed);
        ASSERT_EQ(dialog.messages.size(), 1U);
        EXPECT_EQ(dialog.messages[0].text, c.message);
        EXPECT_EQ(dialog.messages[0].caption, "Rechnung einlesen");
        EXPECT_EQ(dialog.messages[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        EXPECT_EQ(dialog.focused(), c.field);
        EXPECT_FALSE(dialog.ended.has_value());
        EXPECT_FALSE(review.takeOver().has_value());
    }
    // Mended, the same review takes the form's data over.
    InvoiceReview review(read, match, templates, terms);
    test::ScriptedDialog dialog(invoiceReviewDialog());
    dialog.open(review);
    dialog.retype(kReviewNameEdit, "Meier");
    dialog.retype(kReviewAmountEdit, "12.50");
    dialog.retype(kReviewDiscountEdit, "3");
    dialog.click(kReviewTakeOverButton);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(dialog.ended, platform::kDialogOk);
    ASSERT_TRUE(review.takeOver().has_value());
    EXPECT_EQ(review.takeOver()->recipientName, "Meier");
    EXPECT_EQ(review.takeOver()->amount, "12.50");
    EXPECT_EQ(review.takeOver()->discountPercent, 3);
}

} // namespace
} // namespace quor::editor::testing
