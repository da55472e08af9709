#pragma once

#include "payments/collected_sepa_file.h"
#include "platform/qt/payments/payment_list_dialog.h"
#include "values/calendar_date.h"

#include <QDialog>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace quor::platform::qt {

// What the SEPA file dialog works on: the folder's pending transfers and its payer.
struct SepaFileSource {
    std::filesystem::path folder;
    std::vector<payments::PaymentRecord> pending; // oldest first
    // A note on the journal (damaged lines) or why it cannot be read; UTF-8.
    std::string note;
    payments::PayerIbanOf payerIbanOf;
    std::string payerName; // UTF-8, the name proposed
};

// "SEPA-Datei erstellen": the pending transfers with check boxes (all checked), an optional
// execution date and the payer; then the file's name, the file written and its transfers
// marked sent, and what was written. Controls are found and handled by their numbers.
class SepaFileDialog final : public QDialog {
public:
    SepaFileDialog(SepaFileSource source, PaymentDialogServices services,
                   const values::Clock& clock, QWidget* owner);
    ~SepaFileDialog() override;

    [[nodiscard]] QWidget* control(int id) const;
    [[nodiscard]] QTableWidget* list() const { return list_; }
    [[nodiscard]] QString sumText() const;
    // The outcome of the last write, when there was one.
    [[nodiscard]] const std::optional<payments::CollectedFileResult>& lastResult() const {
        return result_;
    }

    void onControl(int id);

private:
    [[nodiscard]] std::vector<payments::PaymentRecord> checkedTransfers() const;
    void updateSum();
    void writeFile();

    SepaFileSource source_;
    PaymentDialogServices services_;
    const values::Clock& clock_;
    std::map<int, QWidget*> controls_;
    QTableWidget* list_ = nullptr;
    QLabel* sum_ = nullptr;
    std::optional<payments::CollectedFileResult> result_;
};

} // namespace quor::platform::qt
