#pragma once

#include "payments/payment_list.h"
#include "platform/message_box.h"
#include "resources/payments/payment_dialogs.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTableView;

namespace quor::platform::qt {

class PaymentRowsModel;

// What the payment dialogs ask of the desktop besides themselves.
struct PaymentDialogServices {
    platform::MessageBoxes& boxes;
    // The save dialog over the owner: caption, filter, suffix, proposed path; the path chosen
    // or nothing.
    std::function<std::optional<QString>(QWidget*, const QString&, const QString&, const QString&,
                                         const QString&)>
        chooseFileToSave;
    // Shows the help topic of that context number.
    std::function<void(int)> help;
};

// "Zahlungsliste": the journal of the open folder as a table, newest first, a search that
// narrows it as it is typed, the exact sum of the chosen rows and the shown rows saved as a
// table. Controls are found and handled by their numbers (resources/payments).
class PaymentListDialog final : public QDialog {
public:
    PaymentListDialog(payments::PaymentList list, PaymentDialogServices services, QWidget* owner);
    ~PaymentListDialog() override;

    [[nodiscard]] QWidget* control(int id) const;
    [[nodiscard]] QTableView* table() const { return table_; }
    // The rows shown now, in the order shown.
    [[nodiscard]] std::vector<const payments::PaymentListRow*> shownRows() const;
    [[nodiscard]] QString sumText() const;
    [[nodiscard]] QString noteText() const;

    // The handler of each button, by its number.
    void onControl(int id);

private:
    void applySearch();
    void updateSum();
    void saveCsv();

    payments::PaymentList list_;
    PaymentDialogServices services_;
    std::map<int, QWidget*> controls_;
    PaymentRowsModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* sum_ = nullptr;
    QLabel* note_ = nullptr;
};

} // namespace quor::platform::qt
