/*
 * Shows a payment list as a table, narrows it by a typed search, sums the selected rows and writes
 * the shown ones as CSV. The dialog owns the list, and the model holds only pointers to the
 * matching rows, so the sum and the export read the same vector the table displays. Typing
 * rebuilds that vector and then the sum, while a change of selection renews the sum alone. Buttons
 * reach their actions by control number.
 */
#include "platform/qt/payments/payment_list_dialog.h"

#include "payments/kept_files.h"
#include "platform/file_replace.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/payments/payment_controls.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/windows1252.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quor::platform::qt {

using namespace resources;
using values::SixByteReal;

// The shown rows of the list: all of them, or those the search finds.
class PaymentRowsModel final : public QAbstractTableModel {
public:
    // Keeps a reference to the list, so the list must outlive the model. The column captions are
    // converted once here, because headerData is asked for them again and again.
    PaymentRowsModel(const payments::PaymentList& list, QObject* parent)
        : QAbstractTableModel(parent), list_(list) {
        const std::array<std::string, payments::kJournalFieldCount> columns =
            payments::paymentListColumns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns_[i] = QString::fromStdString(columns[i]);
        }
        show(std::string_view());
    }

    // The vector may change only between beginResetModel and endResetModel, or the view would work
    // with stale row numbers. It holds addresses of elements of list_.rows, so adding or removing
    // rows there would leave them dangling. The reset also drops the selection, so the caller must
    // renew whatever depends on it.
    void show(std::string_view search) {
        beginResetModel();
        shown_.clear();
        for (const payments::PaymentListRow& row : list_.rows) {
            if (payments::rowMatches(row, search)) {
                shown_.push_back(&row);
            }
        }
        endResetModel();
    }

    [[nodiscard]] const std::vector<const payments::PaymentListRow*>& shown() const {
        return shown_;
    }

    // The table is flat: a valid parent is a cell, and a cell has no children.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(shown_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(payments::kJournalFieldCount);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({})) {
            return {};
        }
        const auto column = static_cast<std::size_t>(index.column());
        // The tooltip repeats the cell's text, so a value cut off by a narrow column can still be
        // read in full; the table does not wrap words.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole) {
            return QString::fromStdString(
                shown_[static_cast<std::size_t>(index.row())]->cells[column]);
        }
        if (role == Qt::TextAlignmentRole) {
            // The flags keep their own type inside the QVariant. Amounts go to the right so that
            // their digits line up.
            return QVariant::fromValue(
                Qt::AlignVCenter |
                (column == payments::kAmountColumn ? Qt::AlignRight : Qt::AlignLeft));
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // The section is checked before it indexes columns_. Row headers and other roles fall
        // through to the base class.
        if (orientation == Qt::Horizontal &&
            (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && section >= 0 &&
            section < columnCount({})) {
            return columns_[static_cast<std::size_t>(section)];
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    const payments::PaymentList& list_;
    std::array<QString, payments::kJournalFieldCount> columns_;
    // In the order of list_.rows; the position here is the row number in the view.
    std::vector<const payments::PaymentListRow*> shown_;
};

// The order of the steps matters: the table must exist before makePaymentControls registers it,
// and the controls must exist before the layout and the connections use them. A number missing
// from controls_ makes at() throw.
PaymentListDialog::PaymentListDialog(payments::PaymentList list, PaymentDialogServices services,
                                     QWidget* owner)
    : QDialog(owner), list_(std::move(list)), services_(std::move(services)) {
    const PaymentDialogTable& table = paymentListDialog();
    preparePaymentDialog(*this, table, services_.help);

    table_ = new QTableView(this);
    // The model refers to the member list_, not to the parameter, which has been moved from by
    // now.
    model_ = new PaymentRowsModel(list_, table_);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control; the arrow keys move inside it.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    table_->setMinimumSize(720, 260);

    controls_ = makePaymentControls(table, *this, {{kPaymentListTable, table_}});
    search_ = qobject_cast<QLineEdit*>(controls_.at(kPaymentListSearch));
    sum_ = qobject_cast<QLabel*>(controls_.at(kPaymentListSum));
    note_ = qobject_cast<QLabel*>(controls_.at(kPaymentListNote));

    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(controls_.at(kPaymentListSearchLabel));
    searchRow->addWidget(search_, 1);
    layout->addLayout(searchRow);
    layout->addWidget(note_);
    layout->addWidget(table_, 1);
    layout->addWidget(sum_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(controls_.at(kPaymentListSaveCsv));
    buttons->addWidget(controls_.at(kPaymentListHelp));
    buttons->addStretch(1);
    buttons->addWidget(controls_.at(kPaymentListClose));
    layout->addLayout(buttons);

    // An error displaces the note, so only one of them is shown; with neither, the label is hidden
    // and takes no room.
    const std::string note = !list_.error.empty() ? list_.error : list_.note;
    note_->setText(QString::fromStdString(note));
    note_->setAccessibleName(note_->text());
    note_->setVisible(!note.empty());
    table_->resizeColumnsToContents();

    bindPaymentButtons(table, controls_, [this](int id) { onControl(id); });
    connect(search_, &QLineEdit::textChanged, this, [this] { applySearch(); });
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateSum(); });
    // No signal has come yet, so the text for an empty selection is set by hand.
    updateSum();
    search_->setFocus();
}

PaymentListDialog::~PaymentListDialog() = default;

// Gives nullptr for an unknown number instead of throwing.
QWidget* PaymentListDialog::control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

// A copy of the pointers: a later search does not change it, but the rows belong to the dialog and
// go with it.
std::vector<const payments::PaymentListRow*> PaymentListDialog::shownRows() const {
    return model_->shown();
}

QString PaymentListDialog::sumText() const {
    return sum_->text();
}

QString PaymentListDialog::noteText() const {
    return note_->text();
}

// Numbers without a case are ignored, and so is the help button when no help function was
// supplied.
void PaymentListDialog::onControl(int id) {
    switch (id) {
    case kPaymentListSaveCsv:
        saveCsv();
        break;
    case kPaymentListHelp:
        if (services_.help) {
            services_.help(paymentListDialog().helpContext);
        }
        break;
    case kPaymentListClose:
        accept();
        break;
    default:
        break;
    }
}

// The bytes need a variable of their own, since the string_view only borrows them. The sum is
// renewed here because a model reset clears the selection without a selectionChanged signal.
void PaymentListDialog::applySearch() {
    const QByteArray search = search_->text().toUtf8();
    model_->show(std::string_view(search.constData(), static_cast<std::size_t>(search.size())));
    // The model was reset: a new selection model is not made, but the old selection is gone.
    updateSum();
}

// selectedRows gives one index per selected row, counted among the shown rows and not in the whole
// list. If the search leaves list rows 0, 3 and 5, selecting table row 1 adds the amount of list
// row 3.
void PaymentListDialog::updateSum() {
    std::vector<SixByteReal> amounts;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        amounts.push_back(model_->shown()[static_cast<std::size_t>(index.row())]->entry.amount);
    }
    sum_->setText(QString::fromStdString(payments::selectionSumText(amounts)));
    sum_->setAccessibleName(sum_->text());
}

// Each early return leaves the disk as it was and the dialog open; only replaceFile at the end
// writes.
void PaymentListDialog::saveCsv() {
    const std::string caption = "Als CSV speichern";
    // The two stem() calls take off up to two extensions: "a.b.csv" becomes "a.b", then "a", and
    // the proposal is "a-Zahlungsliste.csv" beside the journal.
    const std::filesystem::path proposed =
        list_.journal.parent_path() / (list_.journal.stem().stem().string() + "-Zahlungsliste.csv");
    if (!services_.chooseFileToSave) {
        return;
    }
    const std::optional<QString> chosen = services_.chooseFileToSave(
        this, QString::fromStdString(caption), QStringLiteral("CSV-Tabelle (*.csv)"),
        QStringLiteral("csv"), QFile::decodeName(proposed.c_str()));
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = localPath(*chosen);
    // Asked before the replace question, so nobody agrees to replace a file that is then refused.
    if (payments::keptFileAt(path, list_.folder)) {
        (void)services_.boxes.messageBox(
            platform::messageWindows1252(payments::keptFileRefusal("Die Zahlungsliste", path)),
            "Fehler !", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    if (!replaceQuestion(services_.boxes, *chosen, caption)) {
        return;
    }
    // The rows come from the search, not from the selection: selecting two of ten shown rows still
    // exports ten.
    const std::vector<const payments::PaymentListRow*> rows = model_->shown();
    const platform::FileReplaceResult written =
        platform::replaceFile(path, payments::paymentListCsv(rows));
    if (!written.ok()) {
        (void)services_.boxes.messageBox(
            platform::messageWindows1252("Die Datei " + path.string() +
                                         " kann nicht geschrieben werden: " +
                                         payments::systemErrorReason(written.errorNumber) +
                                         ". Eine vorhandene Datei bleibt, wie sie war."),
            "Fehler !", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

} // namespace quor::platform::qt
