/*
 * Lays out DLG_RECHNUNG as a table of controls fixed at compile time and hands it out by
 * reference. Small helpers turn a row number into positions, so that the label, the invoice's text
 * and the form's field of a row line up. The texts that depend on the invoice start empty and can
 * be reached through their control numbers.
 */
#include "resources/editor/invoice_review_dialog.h"

#include <array>

namespace quor::resources {

namespace {

// Three columns: the row's label, what the invoice says, what the form will get. In each row
// the invoice's text comes first in the table, so that the label stands just before the field
// it names; Tab goes down the form's column.
constexpr int kInvoiceX = 68;
// The column ends at 68 + 150 = 218, 4 units before the form's column.
constexpr int kInvoiceWidth = 150;
constexpr int kFormX = 222;
// The right edge, 222 + 152 = 374, is also that of the wide notes (6 + 368).
constexpr int kFormWidth = 152;

// Rows are 14 units apart and edits 12 high, which leaves a gap of 2: row(0) is 16, row(7) is 114.
// The notes below the fields and two of the dividing lines hang on it too.
constexpr int row(int n) {
    return 16 + 14 * n;
}

// The 2 units added to the row centre an 8-unit text beside a 12-unit edit.
constexpr ControlTemplate invoiceText(int id, int n) {
    return staticText(id, {}, kInvoiceX, row(n) + 2, kInvoiceWidth, 8);
}

constexpr ControlTemplate label(std::string_view text, int n) {
    return staticText(-1, text, 6, row(n) + 2, 60, 8);
}

constexpr ControlTemplate formEdit(int id, int n, int width = kFormWidth) {
    return edit(id, kFormX, row(n), width, 12);
}

// The columns 0 to 3 give x = 222, 260, 298 and 336, so the last button ends at 374 with the
// form's column. The row is fixed at 7.
constexpr ControlTemplate termButton(int id, std::string_view text, int column,
                                     ControlOptions options = {}) {
    return radioButton(id, text, kFormX + 38 * column, row(7) + 1, column == 0 ? 36 : 38, 10,
                       options);
}

// Each letter marked with & occurs once in this table, so a new label needs a free one. The
// array's count must grow with the entries, or it does not compile.
constexpr std::array<ControlTemplate, 44> kControls = {{
    invoiceText(kReviewInvoiceName, 0),
    label("&Empf\xE4nger", 0),
    formEdit(kReviewNameEdit, 0),
    invoiceText(kReviewInvoiceIban, 1),
    label("&IBAN", 1),
    formEdit(kReviewIbanEdit, 1),
    invoiceText(kReviewInvoiceBic, 2),
    label("&BIC", 2),
    formEdit(kReviewBicEdit, 2, 70),
    invoiceText(kReviewInvoiceAccount, 3),
    label("K&onto", 3),
    pushButton(kReviewOtherAccountButton, "&Anderes Konto", kFormX, row(3), 70, 12),
    invoiceText(kReviewInvoiceAmount, 4),
    label("Be&trag", 4),
    formEdit(kReviewAmountEdit, 4, 70),
    invoiceText(kReviewInvoiceNumber, 5),
    label("Rechnungs&nummer", 5),
    formEdit(kReviewNumberEdit, 5),
    invoiceText(kReviewInvoiceDate, 6),
    label("Rechnungs&datum", 6),
    formEdit(kReviewDateEdit, 6, 70),
    invoiceText(kReviewInvoiceTerm, 7),
    label("Zahlun&gsziel", 7),
    termButton(kReviewTermImmediateRadio, "&sofort", 0, {.startsGroup = true}),
    termButton(kReviewTerm10Radio, "&10 Tage", 1),
    termButton(kReviewTerm14Radio, "1&4 Tage", 2),
    termButton(kReviewTerm30Radio, "3&0 Tage", 3),
    invoiceText(kReviewInvoiceDiscount, 8),
    label("S&konto in %", 8),
    formEdit(kReviewDiscountEdit, 8, 24),
    invoiceText(kReviewInvoicePurpose, 9),
    label("Verwendungs&zweck", 9),
    formEdit(kReviewPurposeEdit, 9),
    staticText(kReviewTermNote, {}, 6, row(10) + 2, 368, 16),
    staticText(kReviewTemplateText, {}, 6, row(11) + 8, 290, 16),
    pushButton(kReviewNewTemplateButton, "Neuer &Vordruck", 300, row(11) + 8, 74, 14),
    staticText(kReviewWarnings, {}, 6, row(13) + 2, 368, 56),
    defaultPushButton(kReviewTakeOverButton,
                      "&\xDC"
                      "bernehmen",
                      222, 262, 74, 16),
    pushButton(kReviewCancelButton, "Abbre&chen", 300, 262, 74, 16),
    staticText(-1, "Laut Rechnung", kInvoiceX, 4, kInvoiceWidth, 8),
    staticText(-1, "Ins Formular", kFormX, 4, kFormWidth, 8),
    shadeLine(-1, 0, row(11) + 2, 380, 2),
    shadeLine(-1, 0, row(13) - 2, 380, 2),
    shadeLine(-1, 0, 256, 380, 2),
}};

// The warnings end at 200 + 56 = 256, where the last line runs; the buttons below reach 278 of the
// 282 units.
constexpr DialogTemplate kDialog{
    .name = "DLG_RECHNUNG",
    .caption = "Rechnung einlesen",
    .x = 20,
    .y = 20,
    .width = 380,
    .height = 282,
    .systemMenu = true,
    .customLook = true,
    .controls = kControls,
    .centredOnOwner = true,
};

} // namespace

const DialogTemplate& invoiceReviewDialog() {
    return kDialog;
}

} // namespace quor::resources
