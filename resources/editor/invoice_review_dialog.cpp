#include "resources/editor/invoice_review_dialog.h"

#include <array>

namespace quor::resources {

namespace {

using Kind = ControlKind;

constexpr TextAlign kLeft = TextAlign::left;
constexpr TextAlign kCentre = TextAlign::center;

// Three columns: the row's label, what the invoice says, what the form will get. In each row
// the invoice's text comes first in the table, so that the label stands just before the field
// it names; Tab goes down the form's column.
constexpr int kInvoiceX = 68;
constexpr int kInvoiceWidth = 150;
constexpr int kFormX = 222;
constexpr int kFormWidth = 152;

constexpr int row(int n) {
    return 16 + 14 * n;
}

constexpr ControlTemplate invoiceText(int id, int n) {
    return staticText(id, {}, kInvoiceX, row(n) + 2, kInvoiceWidth, 8);
}

constexpr ControlTemplate label(std::string_view text, int n) {
    return staticText(-1, text, 6, row(n) + 2, 60, 8);
}

constexpr ControlTemplate edit(int id, int n, int width = kFormWidth) {
    return {id, Kind::edit, {}, kFormX, row(n), width, 12, kLeft, false, true};
}

constexpr std::array<ControlTemplate, 44> kControls = {{
    invoiceText(kReviewInvoiceName, 0),
    label("&Empf\xE4nger", 0),
    edit(kReviewNameEdit, 0),
    invoiceText(kReviewInvoiceIban, 1),
    label("&IBAN", 1),
    edit(kReviewIbanEdit, 1),
    invoiceText(kReviewInvoiceBic, 2),
    label("&BIC", 2),
    edit(kReviewBicEdit, 2, 70),
    invoiceText(kReviewInvoiceAccount, 3),
    label("Konto", 3),
    {kReviewOtherAccountButton, Kind::pushButton, "Anderes Kont&o", kFormX, row(3), 70, 12, kCentre,
     false, true},
    invoiceText(kReviewInvoiceAmount, 4),
    label("Be&trag", 4),
    edit(kReviewAmountEdit, 4, 70),
    invoiceText(kReviewInvoiceNumber, 5),
    label("Rechnungs&nummer", 5),
    edit(kReviewNumberEdit, 5),
    invoiceText(kReviewInvoiceDate, 6),
    label("Rechnungs&datum", 6),
    edit(kReviewDateEdit, 6, 70),
    invoiceText(kReviewInvoiceTerm, 7),
    label("Zahlungsziel", 7),
    {kReviewTermImmediateRadio, Kind::autoRadioButton, "&sofort", kFormX, row(7) + 1, 36, 10, kLeft,
     true, true},
    {kReviewTerm10Radio, Kind::autoRadioButton, "&10 Tage", kFormX + 38, row(7) + 1, 38, 10, kLeft,
     false, true},
    {kReviewTerm14Radio, Kind::autoRadioButton, "1&4 Tage", kFormX + 76, row(7) + 1, 38, 10, kLeft,
     false, true},
    {kReviewTerm30Radio, Kind::autoRadioButton, "3&0 Tage", kFormX + 114, row(7) + 1, 38, 10, kLeft,
     false, true},
    invoiceText(kReviewInvoiceDiscount, 8),
    label("S&konto in %", 8),
    edit(kReviewDiscountEdit, 8, 24),
    invoiceText(kReviewInvoicePurpose, 9),
    label("Verwendungs&zweck", 9),
    edit(kReviewPurposeEdit, 9),
    staticText(kReviewTermNote, {}, 6, row(10) + 2, 368, 16),
    staticText(kReviewTemplateText, {}, 6, row(11) + 8, 290, 16),
    {kReviewNewTemplateButton, Kind::pushButton, "Neuer &Vordruck", 300, row(11) + 8, 74, 14,
     kCentre, false, true},
    staticText(kReviewWarnings, {}, 6, row(13) + 2, 368, 56),
    {kReviewTakeOverButton, Kind::defaultPushButton,
     "&\xDC"
     "bernehmen",
     222, 262, 74, 16, kCentre, false, true},
    {kReviewCancelButton, Kind::pushButton, "Abbre&chen", 300, 262, 74, 16, kCentre, false, true},
    staticText(-1, "Laut Rechnung", kInvoiceX, 4, kInvoiceWidth, 8),
    staticText(-1, "Ins Formular", kFormX, 4, kFormWidth, 8),
    {-1, Kind::shadeLine, {}, 0, row(11) + 2, 380, 2, kLeft, false, false},
    {-1, Kind::shadeLine, {}, 0, row(13) - 2, 380, 2, kLeft, false, false},
    {-1, Kind::shadeLine, {}, 0, 256, 380, 2, kLeft, false, false},
}};

constexpr DialogTemplate kDialog{"DLG_RECHNUNG", "Rechnung einlesen", 20, 20,  380, 282, true,
                                 true,           kControls,           {}, true};

} // namespace

const DialogTemplate& invoiceReviewDialog() {
    return kDialog;
}

} // namespace quor::resources
