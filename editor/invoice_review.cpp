/*
 * Lets the user check an invoice's data against editable fields and turns those fields into an
 * InvoiceTakeOver. setup fills both sides from the invoice, the payee match and the proposed
 * terms; notify then passes button presses on to the account switch, the choice of a new template
 * and confirm. From then on the edit fields hold the state: confirm reads them back, and only
 * account_ and newTemplate_ are kept beside them. Two encodings meet here: the invoice's texts are
 * UTF-8, the dialog's are Windows-1252, so an invoice text passes through label for display or
 * fieldText for a field.
 */
#include "editor/invoice_review.h"

#include "folder/transfer_template.h"
#include "invoice/new_template.h"
#include "platform/windows1252.h"
#include "resources/editor/invoice_review_dialog.h"
#include "sepa/iban.h"
#include "values/amount_text.h"
#include "values/calendar_date.h"

#include <array>
#include <utility>
#include <vector>

namespace quor::editor {

using folder::maxTextLength;
using folder::TextField;
using values::dateText;

namespace {

using namespace resources;

constexpr std::size_t kBuffer = 256;
// Wider than an IBAN needs, so that one typed or pasted with blanks between its groups is read
// whole before it is normalized.
constexpr std::size_t kAccountBuffer = 128;
constexpr unsigned kNoteFlags = platform::MB_OK | platform::MB_ICONEXCLAMATION;

// Ties a radio button to its days. The table is read in both directions: setup finds the button
// for the proposed days, confirm the days for the checked button.
struct TermButton {
    int control;
    int days;
};

// These are the terms takeInvoice can set in the form; it treats a number of days other than 10,
// 14 or 30 as immediate, so a new term has to be added there too.
constexpr std::array<TermButton, 4> kTermButtons = {{
    {kReviewTermImmediateRadio, 0},
    {kReviewTerm10Radio, 10},
    {kReviewTerm14Radio, 14},
    {kReviewTerm30Radio, 30},
}};

// A static text's "&" would mark a mnemonic.
std::string escapeMnemonics(std::string_view text) {
    // "Meier & Co" becomes "Meier && Co", which a static text shows with a single "&". An edit
    // field shows "&" as it is, so this must not be applied to text that confirm reads back.
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '&') {
            out += '&';
        }
    }
    return out;
}

// An invoice's text for a static text: the nearest the code page has, "?" for what it lacks.
std::string label(std::string_view utf8) {
    return escapeMnemonics(platform::messageWindows1252(utf8));
}

// A text for a field of the form: replaced characters are said in the notes; a text holding a
// character the code page cannot store is left out rather than changed, and that is said too.
std::string fieldText(std::string_view utf8, std::vector<std::string>& notes) {
    // Notes are appended, not replaced, so one list can gather those of several fields.
    const platform::NearestWindows1252 nearest = platform::utf8ToNearestWindows1252(utf8);
    if (!nearest.conversion.ok()) {
        notes.push_back(platform::refusedCharacterNote(nearest.conversion.failedCharacter));
        // The field then starts empty. For the name this means that confirm refuses until the user
        // has typed one.
        return {};
    }
    if (!nearest.replaced.empty()) {
        notes.push_back(platform::replacementNote(nearest.replaced));
    }
    return *nearest.conversion.bytes;
}

// The field shows the IBAN in groups; this takes it back to the form without blanks that
// InvoiceTakeOver promises.
std::string typedIban(const platform::DialogControls& dialog) {
    return sepa::normalizeAccountText(dialog.itemText(kReviewIbanEdit, kAccountBuffer),
                                      sepa::maxIbanLength);
}

constexpr std::string_view kNoNameMessage = "Bitte den Namen des Empf\xE4ngers eintragen.";

// Says what is wrong with a field and puts the cursor into it.
void refuse(platform::DialogControls& dialog, std::string_view text, int control) {
    (void)dialog.messageBox(text, kInvoiceCaption, kNoteFlags);
    // The callers return without ending the dialog, so the user goes on in this field with the
    // other entries intact.
    dialog.setFocus(control);
}

} // namespace

// All four arguments are kept as references and must outlive the review. The match's warnings have
// to be in the invoice before setup runs, since setup reads them from there.
InvoiceReview::InvoiceReview(const invoice::Invoice& invoice, const invoice::PayeeMatch& match,
                             const folder::TemplateCollection& templates,
                             const invoice::TermProposal& terms)
    : invoice_(invoice), match_(match), templates_(templates), terms_(terms) {}

// An index past the accounts falls back to the holder of the whole invoice. setup relies on this,
// as it asks for account 0 even when the invoice names none.
std::string InvoiceReview::holderOf(std::size_t account) const {
    return account < invoice_.accounts.size()
               ? invoice::newTemplateName(invoice_, invoice_.accounts[account])
               : invoice_.holderName();
}

// Fills the dialog once. The conversions to the edit fields collect their notes on the way, so the
// warnings text has to be put together last.
void InvoiceReview::setup(platform::DialogControls& dialog) {
    std::vector<std::string> notes;
    dialog.limitText(kReviewNameEdit, maxTextLength(TextField::recipientName));
    dialog.limitText(kReviewPurposeEdit, maxTextLength(TextField::purposeLine1));
    dialog.limitText(kReviewNumberEdit, maxTextLength(TextField::referenceLine));
    // Three digits are enough for 100, the highest percentage confirm accepts.
    dialog.limitText(kReviewDiscountEdit, 3);

    dialog.setItemText(kReviewInvoiceName, label(holderOf(0)));
    // A matched template's name goes before the invoice's spelling of it, and is set without
    // conversion because templates already hold the form's encoding.
    const folder::TransferTemplate* payee = match_.found() ? templates_.at(match_.index) : nullptr;
    dialog.setItemText(kReviewNameEdit, payee != nullptr ? std::string(payee->recipientName())
                                                         : fieldText(holderOf(0), notes));
    showAccount(dialog);

    // The invoice's side shows whatever amount was read, with its currency. The field beside it
    // may stay empty, which confirm accepts.
    if (invoice_.amountDue) {
        dialog.setItemText(kReviewInvoiceAmount,
                           label(invoice_.amountDue->text() +
                                 (invoice_.currency.empty() ? "" : " " + invoice_.currency)));
        // Only an amount to pay in euro goes into the form: a credit note's or another
        // currency's would be paid as if it were one.
        if (invoice_.amountDue->positive() && !invoice_.has(invoice::Warning::creditNote) &&
            !invoice_.has(invoice::Warning::notEuro)) {
            dialog.setItemText(kReviewAmountEdit, invoice_.amountDue->text());
        }
    }
    dialog.setItemText(kReviewInvoiceNumber, label(invoice_.invoiceNumber));
    dialog.setItemText(kReviewNumberEdit, fieldText(invoice_.invoiceNumber, notes));
    if (invoice_.issueDate > 0) {
        dialog.setItemText(kReviewInvoiceDate, dateText(invoice_.issueDate));
        dialog.setItemText(kReviewDateEdit, dateText(invoice_.issueDate));
    }
    if (invoice_.dueDate > 0) {
        dialog.setItemText(kReviewInvoiceTerm, "f\xE4llig am " + dateText(invoice_.dueDate));
    }
    // Lists all offers, for example "3 % binnen 10 Tagen; 2 % binnen 20 Tagen"; the percentage for
    // the form comes from the term proposal instead.
    std::string offers;
    for (const invoice::Discount& offer : invoice_.discounts) {
        offers += (offers.empty() ? "" : "; ") + offer.percent.germanText() + " % binnen " +
                  std::to_string(offer.days) + " Tagen";
    }
    dialog.setItemText(kReviewInvoiceDiscount, offers.empty() ? "kein Skonto" : offers);
    for (const TermButton& button : kTermButtons) {
        if (button.days == terms_.termDays) {
            dialog.checkRadioButton(kReviewTermImmediateRadio, kReviewTerm30Radio, button.control);
        }
    }
    dialog.setItemInt(kReviewDiscountEdit, terms_.discountPercent, false);
    dialog.setItemText(kReviewTermNote, label(terms_.note));

    // The invoice's own reference comes first, then the GiroCode's creditor reference, then its
    // remittance text. If all are empty the field stays empty, and takeInvoice leaves the
    // template's purpose line as it is.
    std::string purpose = invoice_.reference;
    if (purpose.empty() && invoice_.girocode) {
        purpose = !invoice_.girocode->creditorReference.empty()
                      ? invoice_.girocode->creditorReference
                      : invoice_.girocode->remittance;
    }
    dialog.setItemText(kReviewInvoicePurpose, label(purpose));
    dialog.setItemText(kReviewPurposeEdit, fieldText(purpose, notes));
    showTemplate(dialog);

    // Every warning, in the order read, then what the conversion to the form changed.
    std::string text;
    // For a changed IBAN the match's own note takes the place of the general warning text.
    for (const invoice::Warning warning : invoice_.warnings) {
        text += (text.empty() ? "" : "\n") + (warning == invoice::Warning::ibanChanged
                                                  ? match_.note
                                                  : std::string(warningText(warning)));
    }
    if (invoice_.accounts.size() > 1) {
        std::string list =
            "Die Rechnung nennt " + std::to_string(invoice_.accounts.size()) + " Konten:";
        // Counted from 1, so that the numbers agree with the "Konto 2 von 3" that showAccount
        // writes.
        for (std::size_t i = 0; i < invoice_.accounts.size(); ++i) {
            list += (i == 0 ? " " : ", ") + std::to_string(i + 1) + ". " +
                    sepa::groupInFours(invoice_.accounts[i].iban);
        }
        // The quotation marks and umlaut are UTF-8 here, unlike in the other literals, because the
        // whole text still goes through label. The literal is split before "Anderes" because its
        // "A" would be read as part of the hex escape.
        text += (text.empty() ? "" : "\n") + list +
                " (\xE2\x80\x9E"
                "Anderes Konto\xE2\x80\x9C w\xC3\xA4hlt).";
    }
    for (const std::string& note : notes) {
        text += (text.empty() ? "" : "\n") + note;
    }
    dialog.setItemText(kReviewWarnings, label(text));
    dialog.setFocus(kReviewNameEdit);
}

// Writes the chosen account to both sides, replacing an IBAN or BIC the user had corrected.
// account_ stays below the number of accounts unless there are none, so the GiroCode's account is
// used only when the invoice lists no other.
void InvoiceReview::showAccount(platform::DialogControls& dialog) {
    std::string iban;
    std::string bic;
    if (account_ < invoice_.accounts.size()) {
        iban = invoice_.accounts[account_].iban;
        bic = invoice_.accounts[account_].bic;
    } else if (invoice_.girocode) {
        iban = invoice_.girocode->iban;
        bic = invoice_.girocode->bic;
    }
    iban = sepa::normalizeAccountText(iban, sepa::maxIbanLength);
    bic = sepa::normalizeAccountText(bic, sepa::maxBicLength);
    dialog.setItemText(kReviewInvoiceIban, sepa::groupInFours(iban));
    dialog.setItemText(kReviewIbanEdit, sepa::groupInFours(iban));
    dialog.setItemText(kReviewInvoiceBic, bic);
    dialog.setItemText(kReviewBicEdit, bic);
    const std::size_t count = invoice_.accounts.size();
    // Two of three accounts in, this reads "Konto 2 von 3, Inhaber" and the name; a single account
    // gives only the holder, and an account taken from the GiroCode leaves the line empty.
    std::string account;
    if (count > 1) {
        account = "Konto " + std::to_string(account_ + 1) + " von " + std::to_string(count);
    }
    if (account_ < count && !invoice_.accounts[account_].name.empty()) {
        account += (account.empty() ? "Inhaber " : ", Inhaber ") + invoice_.accounts[account_].name;
    }
    dialog.setItemText(kReviewInvoiceAccount, label(account));
}

// A chosen new template takes precedence over a match, as it does in confirm. The name is read
// from the field at the time of the call, so chooseNewTemplate calls this again after setting the
// flag.
void InvoiceReview::showTemplate(platform::DialogControls& dialog) {
    std::string text;
    if (newTemplate_) {
        text = "Neuer Vordruck \x84" + dialog.itemText(kReviewNameEdit, kBuffer) +
               "\x93: wird mit \x84\xDC"
               "bernehmen\x93 angelegt.";
    } else if (const folder::TransferTemplate* payee =
                   match_.found() ? templates_.at(match_.index) : nullptr) {
        // Templates are indexed from 0 but shown from 1: index 0 is "Vordruck 1".
        text = "Vordruck " + std::to_string(match_.index + 1) + " \x84" +
               std::string(payee->recipientName()) + "\x93 (gefunden nach " +
               (match_.by == invoice::MatchedBy::iban ? "IBAN" : "Name") + ").";
    } else {
        text = "Kein Vordruck des Ordners ist dieser Empf\xE4nger: \x84Neuer Vordruck\x93 legt "
               "einen an, sonst wird nur das Formular ausgef\xFCllt.";
    }
    // The text is already Windows-1252, so it is only escaped; label would convert it a second
    // time.
    dialog.setItemText(kReviewTemplateText, escapeMnemonics(text));
}

void InvoiceReview::notify(platform::DialogControls& dialog, const platform::ControlEvent& event) {
    switch (event.control) {
    case kReviewTakeOverButton:
        confirm(dialog);
        break;
    case kReviewCancelButton:
        dialog.endDialog(platform::kDialogCancel);
        break;
    case kReviewOtherAccountButton:
        // Beeps when there is nothing to switch to, which also keeps the remainder below from
        // dividing by zero.
        if (invoice_.accounts.size() < 2) {
            dialog.messageBeep();
            break;
        }
        // Goes round: with three accounts 0, 1, 2 and back to 0.
        account_ = (account_ + 1) % invoice_.accounts.size();
        showAccount(dialog);
        // Without a template the account's holder is the name to pay to.
        if (!match_.found()) {
            std::vector<std::string> notes;
            dialog.setItemText(kReviewInvoiceName, label(holderOf(account_)));
            dialog.setItemText(kReviewNameEdit, fieldText(holderOf(account_), notes));
        }
        break;
    case kReviewNewTemplateButton:
        chooseNewTemplate(dialog);
        break;
    case kReviewIbanEdit:
        // Regrouped only on leaving the field, so that the text does not change under the cursor
        // while typing; a text already grouped is not set again.
        if (event.code == platform::Notification::killFocus) {
            const std::string grouped = sepa::groupInFours(typedIban(dialog));
            if (grouped != dialog.itemText(kReviewIbanEdit, kAccountBuffer)) {
                dialog.setItemText(kReviewIbanEdit, grouped);
            }
        }
        break;
    default:
        break;
    }
}

// Only records the choice. The template is added by takeInvoice after the review was confirmed, so
// cancelling leaves the folder unchanged, and the name used is the one in the field at that time.
void InvoiceReview::chooseNewTemplate(platform::DialogControls& dialog) {
    const std::string name = dialog.itemText(kReviewNameEdit, kBuffer);
    if (name.empty()) {
        refuse(dialog, kNoNameMessage, kReviewNameEdit);
        return;
    }
    // The bank compares the name with its account holder's before it pays.
    const std::string question =
        "Neuen Vordruck f\xFCr \x84" + name +
        "\x93 anlegen?\n\nDer Name muss genau so lauten wie der Inhaber des Kontos, sonst meldet "
        "die Bank bei der Pr\xFC"
        "fung des Empf\xE4ngers eine Abweichung.";
    if (dialog.messageBox(question, kInvoiceCaption,
                          platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return;
    }
    newTemplate_ = true;
    showTemplate(dialog);
}

// Reads all fields, then checks them one by one; the first failure returns with the dialog still
// open. takeOver_ is set only after the last check, and readInvoiceFrom takes nothing over without
// it.
void InvoiceReview::confirm(platform::DialogControls& dialog) {
    // With a direct debit the payee collects the money, so a transfer as well would pay the
    // invoice twice.
    if (invoice_.has(invoice::Warning::directDebit)) {
        (void)dialog.messageBox(
            platform::messageWindows1252(invoice::warningText(invoice::Warning::directDebit)),
            kInvoiceCaption, kNoteFlags);
        return;
    }
    InvoiceTakeOver taken;
    taken.recipientName = dialog.itemText(kReviewNameEdit, kBuffer);
    // IBAN and BIC are not checked here: takeInvoice puts their warnings beside the form's fields,
    // where a doubtful value is kept and not refused.
    taken.iban = typedIban(dialog);
    taken.bic = sepa::normalizeAccountText(dialog.itemText(kReviewBicEdit, kAccountBuffer),
                                           sepa::maxBicLength);
    taken.amount = dialog.itemText(kReviewAmountEdit, kBuffer);
    taken.invoiceNumber = dialog.itemText(kReviewNumberEdit, kBuffer);
    taken.invoiceDate = dialog.itemText(kReviewDateEdit, kBuffer);
    taken.purpose = dialog.itemText(kReviewPurposeEdit, kBuffer);
    if (taken.recipientName.empty()) {
        refuse(dialog, kNoNameMessage, kReviewNameEdit);
        return;
    }
    // An empty amount or date passes, as the invoice may not have given one; only text that cannot
    // be read is refused.
    if (!taken.amount.empty() && !values::parseAmount(taken.amount).valid) {
        refuse(dialog, "\x84" + taken.amount + "\x93 ist kein Betrag.", kReviewAmountEdit);
        return;
    }
    if (!taken.invoiceDate.empty() && !values::readDate(taken.invoiceDate).valid) {
        refuse(dialog, "\x84" + taken.invoiceDate + "\x93 ist kein Datum.", kReviewDateEdit);
        return;
    }
    const std::optional<int> percent = dialog.itemInt(kReviewDiscountEdit, false);
    // Tells an empty field, which counts as 0 percent, from one whose content gives no number.
    // Empty passes, 100 passes, 101 is refused.
    const bool noPercent = dialog.itemText(kReviewDiscountEdit, kBuffer).empty();
    if (!noPercent && (!percent || *percent > 100)) {
        refuse(dialog, "Das Skonto ist eine ganze Zahl von 0 bis 100 Prozent.",
               kReviewDiscountEdit);
        return;
    }
    taken.discountPercent = percent.value_or(0);
    // With no button checked termDays keeps its 0, the immediate term.
    for (const TermButton& button : kTermButtons) {
        if (dialog.isButtonChecked(button.control)) {
            taken.termDays = button.days;
        }
    }
    taken.newTemplate = newTemplate_;
    // A new template has no index until takeInvoice has added it. An index outside the folder
    // makes takeInvoice start from a blank form.
    taken.templateIndex = newTemplate_ ? -1 : match_.index;
    takeOver_ = std::move(taken);
    dialog.endDialog(platform::kDialogOk);
}

} // namespace quor::editor
