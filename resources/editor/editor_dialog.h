#pragma once

#include "resources/dialog_template.h"

#include <span>
#include <string_view>

namespace quor::resources {

// Control numbers of DLG_AUSFUELLEN, the transfer editor.
enum EditorControl : int {
    kEditorCloseButton = 2,
    kEditorReplaceButton = 111,
    kEditorEraseButton = 112,
    kEditorDeleteButton = 113,
    kEditorInsertButton = 114,
    kEditorTemplateCountText = 115,
    kEditorPositionText = 116,
    kEditorPrintedCountText = 117,
    kEditorPrintedSumText = 118,
    kEditorSearchButton = 119,
    kEditorPrintButton = 120,
    kEditorScrollBar = 210,
    kEditorRecipientJumpEdit = 211,
    kEditorSearchEdit = 212,
    kEditorInvoiceDateEdit = 220,
    kEditorInvoiceAmountEdit = 221,
    kEditorInvoiceNumberEdit = 222,
    kEditorTermImmediateRadio = 230,
    kEditorTerm10Radio = 231,
    kEditorTerm14Radio = 232,
    kEditorTerm30Radio = 233,
    kEditorNoDiscountRadio = 240,
    kEditorDiscount2Radio = 241,
    kEditorDiscount3Radio = 242,
    kEditorCustomDiscountEdit = 243,
    kEditorFormDateEdit = 250,
    kEditorRecipientNameEdit = 251,
    kEditorRecipientAccountEdit = 252,
    kEditorBankCodeEdit = 253,
    kEditorBankNameEdit = 254,
    kEditorAmountEdit = 255,
    kEditorPurposeLine1Edit = 256,
    kEditorReferenceLineEdit = 257,
    kEditorPayerNameEdit = 258,
    kEditorPayerAccountEdit = 259,
    // SEPA: the accounts of the form, a note under each, and the GiroCode window.
    kEditorRecipientIbanEdit = 260,
    kEditorRecipientBicEdit = 261,
    kEditorPayerIbanEdit = 262,
    kEditorRecipientIbanNote = 263,
    kEditorRecipientBicNote = 264,
    kEditorPayerIbanNote = 265,
    kEditorGiroCodeButton = 121,
    // The form view: the form as it would be printed now. The button is added beside the
    // table by the desktop layer (see kEditorFormViewPlace), so the table stays as it is.
    kEditorFormViewButton = 122,
    // Payments: the form put aside for the SEPA file instead of onto paper, and how many were
    // while the editor runs.
    kEditorSepaFileButton = 125,
    kEditorCollectedCountText = 126,
    // Reads an invoice into the form (Ctrl+R); in the second button column.
    kEditorInvoiceButton = 123,
};

// The decoration shares its number with the replace button; it comes after the button in the
// table, so a look-up by number finds the button.
inline constexpr int kEditorDividerLine = 111;

// Where the "Ansicht" button stands, in dialog units: the free place between the position
// display and the recipient jump.
struct ControlPlace {
    int x, y, width, height;
};
inline constexpr ControlPlace kEditorFormViewPlace{230, 45, 30, 14};
inline constexpr std::string_view kEditorFormViewText = "&Ansicht";

// DLG_AUSFUELLEN: the transfer form, the invoice fields and the editor's buttons.
[[nodiscard]] const DialogTemplate& transferEditorDialog();

// Names for screen readers of the controls that have no label of their own in the table.
[[nodiscard]] std::span<const AccessibleName> transferEditorAccessibleNames();

} // namespace quor::resources
