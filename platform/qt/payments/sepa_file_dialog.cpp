/*
 * Lists pending transfers with check boxes, writes the checked ones into a SEPA file and has them
 * marked in the journal. Row i of the table is element i of source_.pending from construction on,
 * and the check marks are the only record of the choice; the sum and the file both read them
 * through checkedTransfers. writeFile prepares the request, asks for a path, writes, and repeats
 * the journal entry alone if that part failed. The dialog closes itself as accepted only after the
 * closing report.
 */
#include "platform/qt/payments/sepa_file_dialog.h"

#include "payments/payment_list.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/payments/payment_controls.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/windows1252.h"
#include "sepa/iban.h"
#include "values/calendar_date.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quor::platform::qt {

using namespace resources;
using values::CalendarDay;
using values::Clock;
using values::DateNumber;
using values::packDate;
using values::SixByteReal;

namespace {

constexpr std::string_view kCaption = "SEPA-Datei erstellen";

// For the record texts kept in Windows-1252, the recipient's name and the invoice number; the
// other cells are built as UTF-8 and go through fromStdString.
QString textOf(std::string_view windows1252) {
    return fromWindows1252(windows1252);
}

// Puts a newline before a line once there is text: "a" and "b" give "a\nb", and no lines give an
// empty text.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

} // namespace

// The clock is kept by reference and must outlive the dialog. Sorting or removing table rows later
// would break the match with source_.pending and send the wrong transfers.
SepaFileDialog::SepaFileDialog(SepaFileSource source, PaymentDialogServices services,
                               const Clock& clock, QWidget* owner)
    : QDialog(owner), source_(std::move(source)), services_(std::move(services)), clock_(clock) {
    const PaymentDialogTable& table = sepaFileDialog();
    preparePaymentDialog(*this, table, services_.help);

    list_ = new QTableWidget(static_cast<int>(source_.pending.size()), 6, this);
    list_->setHorizontalHeaderLabels({QStringLiteral("Empf\u00E4nger"), QStringLiteral("IBAN"),
                                      QStringLiteral("Betrag"), QStringLiteral("Rechnungsnummer"),
                                      QStringLiteral("F\u00E4lligkeit"),
                                      QStringLiteral("Vorgemerkt am")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTabKeyNavigation(false);
    list_->verticalHeader()->setVisible(false);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setMinimumSize(620, 180);
    for (std::size_t i = 0; i < source_.pending.size(); ++i) {
        const payments::PaymentRecord& p = source_.pending[i];
        // The day of collection is packed into a DateNumber so that both date columns pass through
        // the same formatting.
        const DateNumber collected = packDate(p.time.day.day, p.time.day.month, p.time.day.year);
        const QString cells[] = {textOf(p.recipientName),
                                 QString::fromStdString(sepa::groupInFours(p.iban)),
                                 QString::fromStdString(payments::amountWithComma(p.amount)),
                                 textOf(p.invoiceNumber),
                                 QString::fromStdString(payments::journalDateText(p.dueDate)),
                                 QString::fromStdString(payments::journalDateText(collected))};
        for (int column = 0; column < 6; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // These flags replace the defaults, so cells are neither editable nor checkable unless
            // added again below.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The check mark lives in the first column only, where checkedTransfers looks for it.
            if (column == 0) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
            }
            if (column == 2) {
                item->setTextAlignment(Qt::AlignVCenter | Qt::AlignRight);
            }
            list_->setItem(static_cast<int>(i), column, item);
        }
    }
    list_->resizeColumnsToContents();
    // Gives the keyboard a current row from the start; an empty table has none to give.
    if (!source_.pending.empty()) {
        list_->setCurrentCell(0, 0);
    }

    controls_ = makePaymentControls(table, *this, {{kSepaFileList, list_}});
    sum_ = qobject_cast<QLabel*>(controls_.at(kSepaFileSum));
    auto* date = qobject_cast<QLineEdit*>(controls_.at(kSepaFileDate));
    date->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    // Ten characters are exactly TT.MM.JJJJ: 2 + 1 + 2 + 1 + 4.
    date->setMaxLength(10);
    auto* name = qobject_cast<QLineEdit*>(controls_.at(kSepaFilePayerName));
    name->setText(QString::fromStdString(source_.payerName));
    // The limit also cuts a proposed name that is already longer. It counts Qt characters, not
    // UTF-8 bytes.
    name->setMaxLength(static_cast<int>(payments::kMaxSepaNameLength));

    // The payer's account as the file will name it, or where to set it.
    auto* iban = qobject_cast<QLabel*>(controls_.at(kSepaFilePayerIban));
    std::string payerIban;
    bool missing = false;
    // The first account found is the one shown, but a single transfer without one is enough to
    // show the message instead. With the answers "A" and "", payerIban is "A" and missing is true,
    // so "A" is not displayed.
    for (const payments::PaymentRecord& p : source_.pending) {
        const std::string own = source_.payerIbanOf(p);
        missing = missing || own.empty();
        if (payerIban.empty()) {
            payerIban = own;
        }
    }
    // The loop had nothing to ask about, so the account is looked up with a blank record.
    if (source_.pending.empty()) {
        payerIban = source_.payerIbanOf(payments::PaymentRecord{});
        missing = payerIban.empty();
    }
    iban->setText(missing ? QString::fromStdString(std::string(payments::missingPayerIbanMessage()))
                          : QStringLiteral("IBAN des Auftraggebers: ") +
                                QString::fromStdString(sepa::groupInFours(payerIban)));
    iban->setAccessibleName(iban->text());

    auto* note = qobject_cast<QLabel*>(controls_.at(kSepaFileNote));
    std::string noteText = source_.note;
    if (source_.pending.empty()) {
        // The hint goes on a line of its own below a note from the source. The literal is split
        // after some escapes because a hex escape takes in all hex digits that follow: the "b" and
        // "e" of "berweisung" would otherwise become part of \x9C.
        noteText += std::string(noteText.empty() ? "" : "\n") +
                    "Keine \xC3\x9C"
                    "berweisung ist vorgemerkt: Im Fenster \xE2\x80\x9E\xC3\x9C"
                    "berweisungen ausf\xC3\xBCllen\xE2\x80\x9C merkt \xE2\x80\x9EIn "
                    "SEPA-Datei...\xE2\x80\x9C eine \xC3\x9C"
                    "berweisung f\xC3\xBCr die n\xC3\xA4"
                    "chste SEPA-Datei vor.";
    }
    note->setText(QString::fromStdString(noteText));
    note->setAccessibleName(note->text());
    note->setVisible(!noteText.empty());
    // Depends on the pending list, not on the check marks: with every box cleared the button stays
    // enabled.
    controls_.at(kSepaFileWrite)->setEnabled(!source_.pending.empty());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(controls_.at(kSepaFileListLabel));
    layout->addWidget(list_, 1);
    layout->addWidget(sum_);
    auto* form = new QHBoxLayout;
    form->addWidget(controls_.at(kSepaFileDateLabel));
    form->addWidget(date);
    form->addSpacing(12);
    form->addWidget(controls_.at(kSepaFilePayerLabel));
    form->addWidget(name, 1);
    layout->addLayout(form);
    layout->addWidget(iban);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(controls_.at(kSepaFileWrite));
    buttons->addWidget(controls_.at(kSepaFileHelp));
    buttons->addStretch(1);
    buttons->addWidget(controls_.at(kSepaFileCancel));
    layout->addLayout(buttons);

    bindPaymentButtons(table, controls_, [this](int id) { onControl(id); });
    // Connected only after the table is filled. Setting up the items would otherwise call
    // updateSum for each change while sum_ is still null.
    connect(list_, &QTableWidget::itemChanged, this, [this] { updateSum(); });
    updateSum();
    list_->setFocus();
}

SepaFileDialog::~SepaFileDialog() = default;

QWidget* SepaFileDialog::control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

QString SepaFileDialog::sumText() const {
    return sum_->text();
}

// Returns copies in table order. Each row has an item in column 0, because the constructor fills
// every cell.
std::vector<payments::PaymentRecord> SepaFileDialog::checkedTransfers() const {
    std::vector<payments::PaymentRecord> checked;
    for (int row = 0; row < list_->rowCount(); ++row) {
        if (list_->item(row, 0)->checkState() == Qt::Checked) {
            checked.push_back(source_.pending[static_cast<std::size_t>(row)]);
        }
    }
    return checked;
}

// Adds up the checked rows; the highlighted row has no influence.
void SepaFileDialog::updateSum() {
    std::vector<SixByteReal> amounts;
    for (const payments::PaymentRecord& p : checkedTransfers()) {
        amounts.push_back(p.amount);
    }
    sum_->setText(QString::fromStdString(payments::selectionSumText(amounts)));
    sum_->setAccessibleName(sum_->text());
}

void SepaFileDialog::onControl(int id) {
    switch (id) {
    case kSepaFileWrite:
        writeFile();
        break;
    case kSepaFileHelp:
        if (services_.help) {
            services_.help(sepaFileDialog().helpContext);
        }
        break;
    case kSepaFileCancel:
        reject();
        break;
    default:
        break;
    }
}

// Every return before the write, and a refused or failed write, leaves the dialog open with its
// input, so the user can correct it and try again. Once the file is on disk there is no way back
// to the input, only on to the report.
void SepaFileDialog::writeFile() {
    // Messages are composed in UTF-8 and converted here, since the message box takes Windows-1252.
    const auto error = [this](const std::string& utf8) {
        (void)services_.boxes.messageBox(platform::messageWindows1252(utf8), "Fehler !",
                                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    };
    payments::CollectedFileChoice choice;
    choice.transfers = checkedTransfers();
    choice.executionDate =
        qobject_cast<QLineEdit*>(controls_.at(kSepaFileDate))->text().toStdString();
    choice.payerName =
        qobject_cast<QLineEdit*>(controls_.at(kSepaFilePayerName))->text().toStdString();
    payments::PreparedFile prepared = payments::prepareCollectedFile(
        source_.folder, choice, source_.payerIbanOf, clock_.today(), payments::localTimeNow());
    // A file that fails its own checks is never written: said before a name is asked for.
    if (!prepared.errors.empty()) {
        error(joined(prepared.errors) + "\n\nDie SEPA-Datei wurde nicht geschrieben.");
        return;
    }
    if (!services_.chooseFileToSave) {
        return;
    }
    // Proposes a name in the parent of the source folder with today's date: 5 March 2024 gives
    // "SEPA-2024-03-05.xml".
    const CalendarDay today = clock_.today();
    const std::filesystem::path proposed =
        source_.folder.parent_path() /
        ("SEPA-" + values::isoDateText(packDate(today.day, today.month, today.year)) + ".xml");
    const std::optional<QString> chosen = services_.chooseFileToSave(
        this, QStringLiteral("SEPA-Datei speichern"), QStringLiteral("SEPA-Datei (*.xml)"),
        QStringLiteral("xml"), QFile::decodeName(proposed.c_str()));
    // Cancelling the save dialog and declining to replace a file end the same way, with nothing
    // written.
    if (!chosen || !replaceQuestion(services_.boxes, *chosen, kCaption)) {
        return;
    }
    // The request has been prepared without a path; it gets one only now that the user has settled
    // on it.
    prepared.request.output = localPath(*chosen);
    // Kept in the member so that lastResult can tell the outcome after the dialog closes. The
    // reference below lets the retry loop update that same object.
    result_ = payments::writeCollectedFile(prepared.request);
    payments::CollectedFileResult& result = *result_;
    if (result.stage == payments::CollectedFileStage::refused ||
        result.stage == payments::CollectedFileStage::notWritten) {
        error(joined(result.errors) + "\n\nDie SEPA-Datei wurde nicht geschrieben, im "
                                      "Zahlungsjournal wurde nichts eingetragen.");
        return;
    }
    const std::filesystem::path journal = payments::journalPathFor(source_.folder);
    // The file is already written, so a retry appends only the marks and never writes the file
    // again. Success sets the stage to done, which ends the loop; a failure puts its own message
    // in place of the old one and asks again. Any answer but yes leaves the stage at
    // journalFailed, and the report then carries the exclamation icon.
    while (result.stage == payments::CollectedFileStage::journalFailed) {
        const int answer = services_.boxes.messageBox(
            platform::messageWindows1252(
                joined(result.errors) + "\n\nDie SEPA-Datei " + prepared.request.output.string() +
                " ist geschrieben, ihre \xC3\x9C"
                "berweisungen stehen aber noch als nicht gesendet in der Liste. Noch "
                "einmal versuchen?"),
            std::string(kCaption), platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
        if (answer != platform::IDYES) {
            break;
        }
        const payments::JournalWriteResult again = payments::appendToJournal(journal, result.marks);
        if (again.ok()) {
            result.stage = payments::CollectedFileStage::done;
            result.errors.clear();
        } else {
            result.errors = {payments::journalWriteMessage(journal, again)};
        }
    }
    (void)services_.boxes.messageBox(
        platform::messageWindows1252(
            payments::collectedFileReport(result, prepared.request.output)),
        std::string(kCaption),
        platform::MB_OK |
            (result.stage == payments::CollectedFileStage::done ? platform::MB_ICONASTERISK
                                                                : platform::MB_ICONEXCLAMATION));
    // Also reached when the journal did not take the marks, since the file exists by then; a
    // caller has to look at the stage in lastResult.
    accept();
}

} // namespace quor::platform::qt
