// Payments from the editor: before a form is printed, paid by GiroCode or put aside for the SEPA
// file, the folder's journal is asked whether the invoice was paid already or the payee's
// account has changed; each payment that went out is entered in it. The journal never stops a
// payment: a damaged or unwritable one is told, and the payment goes on.
#include "editor/editor_messages.h"
#include "editor/transfer_editor.h"
#include "payments/payment_checks.h"
#include "payments/sepa_file.h"
#include "payments/transfer_collection.h"
#include "platform/windows1252.h"
#include "resources/editor/editor_dialog.h"
#include "sepa/iban.h"

#include <span>

namespace quor::editor {

namespace {

using namespace resources;
using payments::PaymentRecord;
using payments::PaymentWay;

constexpr unsigned kPayQuestionFlags =
    platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2;

// What the trial file is made with: only the transfer's own data is checked there, the payer's
// name and the message belong to the file that is written later.
constexpr std::string_view kTrialPayerName = "Quor";
constexpr std::string_view kTrialMessageId = "QUOR";

} // namespace

PaymentRecord TransferEditor::paymentOfForm(PaymentWay way) const {
    const values::DateReading invoiceDate =
        values::readDate(dialog_->itemText(kEditorInvoiceDateEdit, fill::kValueTextLimit + 1));
    return payments::paymentRecordOf(
        workRecord_, workSepa_,
        dialog_->itemText(kEditorInvoiceNumberEdit, fill::kReferenceLineLimit + 1),
        invoiceDate.valid ? values::packDate(invoiceDate.day, invoiceDate.month, invoiceDate.year)
                          : 0,
        way);
}

bool TransferEditor::confirmPayment(const PaymentRecord& payment) {
    if (context_.journal.empty()) {
        return true;
    }
    const payments::JournalFile file = payments::loadJournal(context_.journal);
    if (!file.error.empty()) {
        // Unreadable: nothing to check against, which the user should know each time.
        noteUtf8(file.error + " " + std::string(payments::kChecksSkippedNote), kWarningCaption);
        return true;
    }
    if (!journalDamageTold_) {
        const payments::JournalContent content = payments::readJournalBytes(file.bytes);
        if (!content.problems.empty()) {
            journalDamageTold_ = true;
            noteUtf8(payments::journalProblemsNote(context_.journal, content.problems),
                     kWarningCaption);
        }
    }
    const payments::PaymentWarnings warnings =
        payments::checkPayments(file.bytes, std::span(&payment, 1)).front();
    // Both are asked: a payment made twice may also go to a changed account.
    if (warnings.duplicate &&
        dialog_->messageBox(
            platform::messageWindows1252(payments::duplicateQuestion(payment, *warnings.duplicate)),
            kWarningCaption, kPayQuestionFlags) != platform::IDYES) {
        return false;
    }
    if (warnings.changedAccount &&
        dialog_->messageBox(platform::messageWindows1252(payments::changedAccountQuestion(
                                payment, *warnings.changedAccount)),
                            kWarningCaption, kPayQuestionFlags) != platform::IDYES) {
        return false;
    }
    return true;
}

bool TransferEditor::journalWritten(const payments::JournalWriteResult& result,
                                    std::string_view consequence) {
    if (result.ok()) {
        return true;
    }
    note(platform::messageWindows1252(payments::journalWriteMessage(context_.journal, result)) +
             " " + std::string(consequence),
         kWarningCaption);
    return false;
}

std::optional<std::string> TransferEditor::sepaTransferProblem(const PaymentRecord& payment) const {
    const std::string notCollected = " " + std::string(kSepaNotCollected);
    if (payment.iban.empty()) {
        return std::string(kSepaNoRecipientIban) + notCollected;
    }
    if (sepa::checkIban(payment.iban) != sepa::IbanVerdict::valid) {
        return std::string(kSepaBadRecipientIban) + sepa::ibanWarning(payment.iban) + "." +
               notCollected;
    }
    // The form's payer, or the folder's where the template names none.
    const std::string& payerIban = !workSepa_.payerIban.empty()
                                       ? workSepa_.payerIban
                                       : context_.templates.sepa().settings().defaultPayerIban;
    if (payerIban.empty()) {
        return std::string(kSepaNoPayerIban) + notCollected;
    }
    if (sepa::checkIban(payerIban) != sepa::IbanVerdict::valid) {
        return std::string(kSepaBadPayerIban) + sepa::ibanWarning(payerIban) + "." + notCollected;
    }
    // The rest as the file will check it: the amount, the BIC, the names and the characters.
    payments::SepaFileRequest trial;
    trial.transfers.push_back({payment, {std::string(kTrialPayerName), payerIban, {}}, {}});
    trial.messageId = kTrialMessageId;
    trial.created = payment.time;
    trial.today = context_.clock.today();
    const payments::SepaDocument document = payments::buildSepaFile(trial);
    if (document.errors.empty()) {
        return std::nullopt;
    }
    std::string problem;
    for (const std::string& error : document.errors) {
        problem += platform::messageWindows1252(error) + " ";
    }
    problem.pop_back();
    return problem + notCollected;
}

void TransferEditor::collectForSepaFile() {
    controlsToRecord();
    const PaymentRecord payment = paymentOfForm(PaymentWay::sepaFile);
    if (context_.journal.empty()) {
        return;
    }
    if (const std::optional<std::string> problem = sepaTransferProblem(payment)) {
        note(*problem, kWarningCaption);
        return;
    }
    if (!confirmPayment(payment)) {
        return;
    }
    if (journalWritten(payments::collectTransfer(context_.journal, payment), kSepaNotCollected)) {
        ++collectedCount_;
    }
    updateCollectedCount();
}

void TransferEditor::updateCollectedCount() {
    dialog_->setItemInt(kEditorCollectedCountText, collectedCount_, false);
}

void TransferEditor::noteUtf8(std::string_view text, std::string_view caption) {
    note(platform::messageWindows1252(text), caption);
}

} // namespace quor::editor
