#include "resources/payments/payment_dialogs.h"

#include <array>

namespace quor::resources {

namespace {

using Kind = PaymentControlKind;

constexpr std::array kPaymentList = {
    PaymentControl{kPaymentListSearchLabel, Kind::label, "&Suchen:"},
    PaymentControl{kPaymentListSearch, Kind::edit, {}},
    PaymentControl{kPaymentListNote, Kind::text, {}},
    PaymentControl{kPaymentListTable, Kind::table, {}, "Zahlungen"},
    PaymentControl{kPaymentListSum, Kind::text, {}},
    PaymentControl{kPaymentListSaveCsv, Kind::button, "Als &CSV speichern..."},
    PaymentControl{kPaymentListHelp, Kind::button, "&Hilfe"},
    // No default button: Enter in the search must not close the list (Escape does).
    PaymentControl{kPaymentListClose, Kind::button,
                   "Schlie\xDF"
                   "en"},
};

constexpr std::array kSepaFile = {
    PaymentControl{kSepaFileListLabel, Kind::label,
                   "&Noch nicht gesendete \xDC"
                   "berweisungen:"},
    PaymentControl{kSepaFileList, Kind::checkTable, {}},
    PaymentControl{kSepaFileSum, Kind::text, {}},
    PaymentControl{kSepaFileDateLabel, Kind::label,
                   "&Ausf\xFChrungsdatum (leer: jeweils die F\xE4lligkeit):"},
    PaymentControl{kSepaFileDate, Kind::edit, {}},
    PaymentControl{kSepaFilePayerLabel, Kind::label, "Name des Auftra&ggebers:"},
    PaymentControl{kSepaFilePayerName, Kind::edit, {}},
    PaymentControl{kSepaFilePayerIban, Kind::text, {}},
    PaymentControl{kSepaFileNote, Kind::text, {}},
    PaymentControl{kSepaFileWrite, Kind::defaultButton, "SEPA-Datei &erstellen..."},
    PaymentControl{kSepaFileHelp, Kind::button, "&Hilfe"},
    PaymentControl{kSepaFileCancel, Kind::button, "Abbrechen"},
};

constexpr PaymentDialogTable kPaymentListDialog{"DLG_ZAHLUNGSLISTE", "Zahlungsliste", kPaymentList,
                                                203};
constexpr PaymentDialogTable kSepaFileDialog{"DLG_SEPA_DATEI", "SEPA-Datei erstellen", kSepaFile,
                                             204};

} // namespace

const PaymentDialogTable& paymentListDialog() {
    return kPaymentListDialog;
}

const PaymentDialogTable& sepaFileDialog() {
    return kSepaFileDialog;
}

const PaymentControl* paymentControl(const PaymentDialogTable& table, int id) {
    for (const PaymentControl& control : table.controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

} // namespace quor::resources
