// Reading an invoice into the form: the file, the review, and what was taken over written into
// the form's fields as if typed, so that the editor computes due date, amount and reference
// line as it does for typed data.
#include "editor/editor_messages.h"
#include "editor/invoice_review.h"
#include "editor/transfer_editor.h"
#include "folder/folder_messages.h"
#include "invoice/new_template.h"
#include "invoice/payee_match.h"
#include "invoice/read_invoice.h"
#include "invoice/term_proposal.h"
#include "platform/windows1252.h"
#include "resources/editor/editor_dialog.h"
#include "sepa/iban.h"

#include <cerrno>

namespace quor::editor {

namespace {

using namespace resources;

constexpr unsigned kInvoiceNoteFlags = platform::MB_OK | platform::MB_ICONEXCLAMATION;

// A German text of the reader (UTF-8) for a message box.
std::string boxText(std::string_view utf8) {
    const platform::NearestWindows1252 nearest = platform::utf8ToNearestWindows1252(utf8);
    return nearest.conversion.bytes.value_or(std::string(utf8));
}

std::string fileName(const std::filesystem::path& file) {
    return boxText(file.filename().string());
}

std::string readFailure(const std::filesystem::path& file, const invoice::ReadResult& read) {
    std::string text = fileName(file) + ": ";
    if (read.errorNumber == 0) {
        return text + boxText(read.message);
    }
    const std::string_view reason = folder::systemReason(read.errorNumber);
    text += "Die Datei kann nicht gelesen werden";
    if (read.errorNumber == ENOENT) {
        return text + ": die Datei gibt es nicht.";
    }
    return text + (reason.empty() ? std::string(".") : ": " + std::string(reason) + ".");
}

} // namespace

void TransferEditor::readInvoice() {
    if (context_.invoiceImport == nullptr) {
        dialog_->messageBeep();
        return;
    }
    if (const std::optional<std::filesystem::path> file =
            context_.invoiceImport->chooseInvoiceFile()) {
        readInvoiceFrom(*file);
    }
}

void TransferEditor::readInvoiceFrom(const std::filesystem::path& file) {
    if (context_.invoiceImport == nullptr) {
        dialog_->messageBeep();
        return;
    }
    // What was typed into the accounts stays with the template the form shows.
    keepSepaEdits();
    dialog_->setCursor(platform::CursorShape::hourGlass);
    invoice::ReadResult read = invoice::readInvoiceFile(file);
    dialog_->setCursor(platform::CursorShape::arrow);
    if (!read.ok()) {
        (void)dialog_->messageBox(readFailure(file, read), kInvoiceCaption, kInvoiceNoteFlags);
        return;
    }
    invoice::Invoice& found = *read.invoice;
    if (found.has(invoice::Warning::noInvoiceData)) {
        (void)dialog_->messageBox(
            fileName(file) + ": " + boxText(invoice::warningText(invoice::Warning::noInvoiceData)),
            kInvoiceCaption, kInvoiceNoteFlags);
        return;
    }
    const invoice::PayeeMatch match = invoice::matchPayee(found, context_.templates);
    invoice::addMatchWarnings(found, match);
    const invoice::TermProposal terms =
        invoice::proposeTerms(found, values::todayDate(context_.clock));
    InvoiceReview review(found, match, context_.templates, terms);
    if (context_.invoiceImport->runInvoiceReview(review) != platform::kDialogOk ||
        !review.takeOver()) {
        return;
    }
    takeInvoice(*review.takeOver());
}

void TransferEditor::takeInvoice(const InvoiceTakeOver& taken) {
    int index = taken.templateIndex;
    if (taken.newTemplate) {
        // A template of its own for the payee: the name as confirmed, the account as taken
        // over; the rest of the form stays empty for the user.
        const std::string name = platform::windows1252ToUtf8(taken.recipientName);
        const invoice::NewTemplate made =
            invoice::newTemplate(invoice::Account{taken.iban, taken.bic, name, {}}, name);
        if (!made.ok()) {
            (void)dialog_->messageBox(boxText(made.message), kInvoiceCaption, kInvoiceNoteFlags);
            return;
        }
        const std::optional<int> inserted = addToFolder(made.record, made.accounts);
        if (!inserted) {
            return;
        }
        index = *inserted;
    }
    if (index >= 0 && index < context_.templates.count()) {
        currentIndex_ = static_cast<std::int16_t>(index);
        takeTemplate(index);
        scrollPos_ = currentIndex_;
    } else {
        // No template is the payee: a blank form, as "Radieren" leaves it.
        folder::clearTemplate(workRecord_);
        workSepa_ = folder::SepaAccounts{};
    }
    recordToControls();
    updateScrollBar();
    updateDisplays();

    setText(kEditorRecipientNameEdit, taken.recipientName);
    setText(kEditorRecipientIbanEdit, sepa::groupInFours(taken.iban));
    setText(kEditorRecipientIbanNote, sepa::ibanWarning(taken.iban));
    setText(kEditorRecipientBicEdit, taken.bic);
    setText(kEditorRecipientBicNote, sepa::bicWarning(taken.bic));
    if (!taken.purpose.empty()) {
        setText(kEditorPurposeLine1Edit, taken.purpose);
    }
    // In the order a user types them: number and date make the reference line, the date the
    // due date of the term, the amount the discounted amount.
    setText(kEditorInvoiceNumberEdit, taken.invoiceNumber);
    setText(kEditorInvoiceDateEdit, taken.invoiceDate);
    setText(kEditorInvoiceAmountEdit, taken.amount);
    const int term = taken.termDays == 10   ? kEditorTerm10Radio
                     : taken.termDays == 14 ? kEditorTerm14Radio
                     : taken.termDays == 30 ? kEditorTerm30Radio
                                            : kEditorTermImmediateRadio;
    dialog_->checkRadioButton(kEditorTermImmediateRadio, kEditorTerm30Radio, term);
    if (term == kEditorTermImmediateRadio) {
        selectTermImmediate();
    } else {
        selectTerm(static_cast<std::uint8_t>(taken.termDays));
    }
    if (taken.discountPercent == 2 || taken.discountPercent == 3 || taken.discountPercent == 0) {
        const int button = taken.discountPercent == 2   ? kEditorDiscount2Radio
                           : taken.discountPercent == 3 ? kEditorDiscount3Radio
                                                        : kEditorNoDiscountRadio;
        dialog_->checkRadioButton(kEditorNoDiscountRadio, kEditorDiscount3Radio, button);
        selectDiscount(taken.discountPercent == 2   ? fill::kRateTwoPercent
                       : taken.discountPercent == 3 ? fill::kRateThreePercent
                                                    : values::realZero());
    } else {
        // The free percentage: its change computes the amount and clears the buttons.
        dialog_->setItemInt(kEditorCustomDiscountEdit, taken.discountPercent, false);
        applyCustomDiscount();
    }
}

} // namespace quor::editor
