// The SEPA accounts of the form: three fields below the form that take IBANs and a BIC as
// typed or pasted, show them grouped and say at the field what looks wrong, without ever
// refusing a value; and the GiroCode of the form.
#include "editor/editor_messages.h"
#include "editor/transfer_editor.h"
#include "resources/editor/editor_dialog.h"
#include "sepa/epc_payload.h"
#include "sepa/iban.h"

#include <array>
#include <optional>
#include <span>

namespace quor::editor {

using folder::SepaAccounts;
using folder::TextField;

namespace {

using namespace resources;

// Room for a pasted IBAN with blanks between its groups, and more.
constexpr std::size_t kAccountBuffer = 128;

struct SepaField {
    int edit;
    int note;
    bool isIban;
    std::string SepaAccounts::*value;
};

constexpr std::array<SepaField, 3> kSepaFields = {{
    {kEditorRecipientIbanEdit, kEditorRecipientIbanNote, true, &SepaAccounts::recipientIban},
    {kEditorRecipientBicEdit, kEditorRecipientBicNote, false, &SepaAccounts::recipientBic},
    {kEditorPayerIbanEdit, kEditorPayerIbanNote, true, &SepaAccounts::payerIban},
}};

std::string normalized(const SepaField& field, std::string_view typed) {
    return sepa::normalizeAccountText(typed,
                                      field.isIban ? sepa::maxIbanLength : sepa::maxBicLength);
}

std::string shownText(const SepaField& field, std::string_view value) {
    return field.isIban ? sepa::groupInFours(value) : std::string(value);
}

std::string warningFor(const SepaField& field, std::string_view value) {
    return field.isIban ? sepa::ibanWarning(value) : sepa::bicWarning(value);
}

} // namespace

void TransferEditor::takeTemplate(int index) {
    workRecord_ = *context_.templates.at(index);
    workSepa_ = context_.templates.sepaAccountsAt(index);
}

void TransferEditor::sepaToControls() {
    SepaAccounts shown = workSepa_;
    // A template without a payer IBAN of its own is paid from the folder's account.
    if (shown.payerIban.empty()) {
        shown.payerIban = context_.templates.sepa().settings().defaultPayerIban;
    }
    for (const SepaField& field : kSepaFields) {
        setText(field.edit, shownText(field, shown.*field.value));
        setText(field.note, warningFor(field, shown.*field.value));
    }
}

void TransferEditor::controlsToSepa() {
    for (const SepaField& field : kSepaFields) {
        workSepa_.*field.value = normalized(field, dialog_->itemText(field.edit, kAccountBuffer));
    }
}

void TransferEditor::onSepaField(const platform::ControlEvent& event) {
    for (const SepaField& field : kSepaFields) {
        if (field.edit != event.control) {
            continue;
        }
        const std::string typed = dialog_->itemText(field.edit, kAccountBuffer);
        const std::string value = normalized(field, typed);
        const std::string warning = warningFor(field, value);
        if (event.code == platform::Notification::killFocus) {
            // Left: kept with the template, shown in its own form, and what is wrong with it
            // said. A value that looks wrong is kept all the same, as an insert keeps it.
            keepSepaEdits(field.edit);
            if (const std::string shown = shownText(field, value); shown != typed) {
                setText(field.edit, shown);
            }
            setText(field.note, warning);
        } else if (event.code == platform::Notification::change && warning.empty()) {
            // While typing, a note goes as soon as the value is right; a new one waits until
            // the field is left, so that a half-typed IBAN is not scolded.
            setText(field.note, {});
        }
        return;
    }
}

bool TransferEditor::formShowsCurrentTemplate() const {
    if (currentIndex_ == -1) {
        return false;
    }
    const std::string name = dialog_->itemText(kEditorRecipientNameEdit,
                                               folder::fieldLayout(TextField::recipientName).size);
    return name == context_.templates.at(currentIndex_)->recipientName();
}

void TransferEditor::keepSepaEdits(int onlyControl) {
    // The accounts belong to the payee, not to one payment: a change goes into the template
    // the form shows at once, without the invoice's data that a replace would store as well. A
    // form whose recipient was renamed is on its way to another template; its accounts go in
    // with an insert or a replace.
    if (!formShowsCurrentTemplate()) {
        return;
    }
    SepaAccounts kept = context_.templates.sepaAccountsAt(currentIndex_);
    const std::string& folderPayer = context_.templates.sepa().settings().defaultPayerIban;
    bool changed = false;
    for (const SepaField& field : kSepaFields) {
        if (onlyControl != 0 && field.edit != onlyControl) {
            continue;
        }
        const std::string value = normalized(field, dialog_->itemText(field.edit, kAccountBuffer));
        std::string& stored = kept.*field.value;
        // The folder's account stands in for a template without a payer IBAN of its own; left
        // as shown, the template stays without one.
        const bool standIn =
            field.value == &SepaAccounts::payerIban && stored.empty() && value == folderPayer;
        if (value != stored && !standIn) {
            stored = value;
            workSepa_.*field.value = value;
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    if (!storeSepaAt(currentIndex_, kept)) {
        note(kNoMemoryMessage, kWarningCaption);
        return;
    }
    context_.folderSaved = false;
}

const SepaAccounts* TransferEditor::sepaAccounts() const {
    return context_.templates.sepa().settings().form == folder::SepaForm::sepa ? &workSepa_
                                                                               : nullptr;
}

bool TransferEditor::storeSepaAt(int index, const SepaAccounts& accounts) {
    return context_.templates.setSepaAccountsAt(index, accounts);
}

TemplateSearch TransferEditor::accountSearch(std::string_view search) {
    // IBANs are kept without blanks: a search typed with them finds them all the same.
    return TemplateSearch::exactText(sepa::normalizeAccountText(search, kAccountBuffer));
}

bool TransferEditor::sepaContains(const folder::TransferTemplate& record,
                                  const TemplateSearch& wanted) const {
    if (wanted.empty()) {
        return false;
    }
    const SepaAccounts& accounts = context_.templates.sepa().accountsOf(&record);
    if (accounts.empty()) {
        return false;
    }
    for (const SepaField& field : kSepaFields) {
        if (wanted.occursIn(accounts.*field.value)) {
            return true;
        }
    }
    return false;
}

std::string TransferEditor::giroCodeWarnings() const {
    // The number typed for the invoice, and not in the lines the code carries: the rule of 60
    // characters left it out, or the form was shown anew after it was typed.
    const std::string typed =
        dialog_->itemText(kEditorInvoiceNumberEdit, fill::kReferenceLineLimit + 1);
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const std::string number = typed.substr(first, typed.find_last_not_of(' ') + 1 - first);
    if (workRecord_.text(TextField::referenceLine).find(number) != std::string_view::npos ||
        workRecord_.text(TextField::purposeLine1).find(number) != std::string_view::npos) {
        return {};
    }
    std::string warning(kGiroCodeNumberPrefix);
    warning += number;
    const fill::ReferenceParts& reference = fill_.reference();
    warning += reference.invoiceNumber == typed && !reference.fits() ? kGiroCodeNumberLeftOut
                                                                     : kGiroCodeNumberNotInLine;
    return warning;
}

void TransferEditor::showGiroCode() {
    if (context_.giroCode == nullptr) {
        return;
    }
    controlsToRecord();
    const sepa::GiroCodeForm form{workRecord_.text(TextField::recipientName),
                                  workSepa_.recipientIban,
                                  workSepa_.recipientBic,
                                  workRecord_.amount(),
                                  workRecord_.text(TextField::purposeLine1),
                                  workRecord_.text(TextField::referenceLine)};
    const sepa::GiroCodePayload payload = sepa::buildGiroCode(form);
    platform::GiroCodeContent content;
    std::optional<payments::PaymentRecord> payment;
    if (payload.ok()) {
        // A code shown is a payment about to be made: the journal is asked first.
        payment = paymentOfForm(payments::PaymentWay::giroCode);
        if (!confirmPayment(*payment)) {
            return;
        }
        content.payload = payload.bytes;
        content.summary = sepa::giroCodeSummary(form, payload);
        content.warnings = giroCodeWarnings();
        content.confirmable = !context_.journal.empty();
    } else {
        content.problem = sepa::giroCodeProblemText(form, payload);
    }
    if (context_.giroCode->showGiroCode(content) && content.confirmable) {
        // Paid when the user says so, not when the code was shown.
        payment->time = payments::localTimeNow();
        (void)journalWritten(payments::appendToJournal(context_.journal, std::span(&*payment, 1)),
                             kGiroCodeNotJournaled);
    }
}

} // namespace quor::editor
