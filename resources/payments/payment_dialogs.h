#pragma once

#include <span>
#include <string_view>

// The two dialogs of the payments in the "Überweisungen" menu: the payment list and the SEPA
// file of the collected transfers. They are laid out by the toolkit (they grow with the
// window), so their tables hold the controls in reading order with number, kind and text but
// no positions. Texts are Windows-1252 bytes; '&' marks the mnemonic.
namespace quor::resources {

enum class PaymentControlKind {
    label,      // names the control after it (its buddy)
    text,       // a text the dialog writes
    edit,       // a one-line edit
    table,      // the rows: keyboard navigation, several chosen at once
    checkTable, // rows with a check box each
    button,
    defaultButton,
};

struct PaymentControl {
    int id;
    PaymentControlKind kind;
    std::string_view text;
    // For screen readers, where the text alone does not say it.
    std::string_view accessibleName = {};
};

struct PaymentDialogTable {
    std::string_view name;
    std::string_view caption;
    std::span<const PaymentControl> controls;
    int helpContext; // the topic F1 and "Hilfe" show
};

// "Zahlungsliste"
enum PaymentListControl : int {
    kPaymentListSearchLabel = 1101,
    kPaymentListSearch = 1102,
    kPaymentListNote = 1103,
    kPaymentListTable = 1104,
    kPaymentListSum = 1105,
    kPaymentListSaveCsv = 1106,
    kPaymentListHelp = 1107,
    kPaymentListClose = 2,
};

// "SEPA-Datei erstellen"
enum SepaFileControl : int {
    kSepaFileListLabel = 1201,
    kSepaFileList = 1202,
    kSepaFileSum = 1203,
    kSepaFileDateLabel = 1204,
    kSepaFileDate = 1205,
    kSepaFilePayerLabel = 1206,
    kSepaFilePayerName = 1207,
    kSepaFilePayerIban = 1208,
    kSepaFileNote = 1209,
    kSepaFileWrite = 1,
    kSepaFileHelp = 1210,
    kSepaFileCancel = 2,
};

[[nodiscard]] const PaymentDialogTable& paymentListDialog();
[[nodiscard]] const PaymentDialogTable& sepaFileDialog();

// The control of the table with that number; nullptr when it has none.
[[nodiscard]] const PaymentControl* paymentControl(const PaymentDialogTable& table, int id);

} // namespace quor::resources
