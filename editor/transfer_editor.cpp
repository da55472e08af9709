/*
 * Drives the modal dialog in which the templates of a folder are browsed, edited, searched and
 * printed. Events enter through notify, which passes each to the handler of its control number.
 * The handlers meet in workRecord_ and workSepa_: takeTemplate and recordToControls bring a stored
 * template to the form, controlsToRecord reads the form back, and inserting or replacing stores
 * the result. While no template is current, currentIndex_ is -1. A handler that moves the index or
 * changes the count has to bring scrollPos_ and scrollMax_ along before it calls updateScrollBar
 * and updateDisplays.
 */
#include "editor/transfer_editor.h"

#include "editor/editor_messages.h"
#include "editor/template_search.h"
#include "resources/editor/editor_dialog.h"
#include "values/amount_text.h"

#include <array>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>

namespace quor::editor {

using folder::clearTemplate;
using folder::FormField;
using folder::InsertStatus;
using folder::SepaAccounts;
using folder::TextField;
using folder::TransferTemplate;
using values::amountText;
using values::dateText;
using values::realZero;
using values::SixByteReal;

namespace {

using namespace resources;

// What each read of a control may take: buffer sizes, terminator included.
constexpr std::size_t kValueBuffer = fill::kValueTextLimit + 1;
constexpr std::size_t kInvoiceNumberBuffer = fill::kReferenceLineLimit + 1;

// The edit that shows a printed field on the form.
constexpr int formControl(FormField field) {
    switch (field) {
    case FormField::date:
        return kEditorFormDateEdit;
    case FormField::recipientName:
        return kEditorRecipientNameEdit;
    case FormField::recipientAccount:
        return kEditorRecipientAccountEdit;
    case FormField::bankCode:
        return kEditorBankCodeEdit;
    case FormField::bankName:
        return kEditorBankNameEdit;
    case FormField::amount:
        return kEditorAmountEdit;
    case FormField::purposeLine1:
        return kEditorPurposeLine1Edit;
    case FormField::referenceLine:
        return kEditorReferenceLineEdit;
    case FormField::payerName:
        return kEditorPayerNameEdit;
    case FormField::payerAccount:
        return kEditorPayerAccountEdit;
    }
    // Reached only by a value that no case above names; the function still has to return some
    // control.
    return kEditorFormDateEdit;
}

constexpr unsigned kNoteFlags = platform::MB_OK | platform::MB_ICONEXCLAMATION;
// No is the preselected button, so pressing Enter without reading does not delete a template.
constexpr unsigned kQuestionFlags =
    platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2;

// A collection that takes each name once refuses a record whose name it holds.
bool refusesName(const folder::TemplateCollection& templates, const TransferTemplate& record) {
    return !templates.equalKeysAllowed() && templates.indexOf(&record) != -1;
}

} // namespace

// One handler per control number.
struct TransferEditor::Binding {
    int control;
    void (*handle)(TransferEditor& editor, const platform::ControlEvent& event);
};

TransferEditor::TransferEditor(const EditorContext& context) : context_(context) {}

void TransferEditor::notify(platform::DialogControls& dialog, const platform::ControlEvent& event) {
    using Event = const platform::ControlEvent&;
    // Lambdas without captures turn into plain function pointers, which lets the table be a
    // compile-time constant. The size has to follow the list: too many entries do not compile,
    // while too few would leave entries at the end with control 0 and a null handler.
    static constexpr std::array<Binding, 27> kBindings = {{
        {kEditorCloseButton, [](TransferEditor& e, Event) { e.close(); }},
        {kEditorScrollBar,
         [](TransferEditor& e, Event ev) { e.navigate(ev.scrollCode, ev.thumbPosition); }},
        {kEditorRecipientJumpEdit, [](TransferEditor& e, Event) { e.jumpToRecipient(); }},
        {kEditorInvoiceDateEdit, [](TransferEditor& e, Event) { e.onInvoiceDateChanged(); }},
        {kEditorInvoiceAmountEdit, [](TransferEditor& e, Event) { e.onInvoiceAmountChanged(); }},
        {kEditorInvoiceNumberEdit, [](TransferEditor& e, Event) { e.onInvoiceNumberChanged(); }},
        {kEditorTermImmediateRadio, [](TransferEditor& e, Event) { e.selectTermImmediate(); }},
        {kEditorTerm10Radio, [](TransferEditor& e, Event) { e.selectTerm(10); }},
        {kEditorTerm14Radio, [](TransferEditor& e, Event) { e.selectTerm(14); }},
        {kEditorTerm30Radio, [](TransferEditor& e, Event) { e.selectTerm(30); }},
        {kEditorNoDiscountRadio, [](TransferEditor& e, Event) { e.selectDiscount(realZero()); }},
        {kEditorDiscount2Radio,
         [](TransferEditor& e, Event) { e.selectDiscount(fill::kRateTwoPercent); }},
        {kEditorDiscount3Radio,
         [](TransferEditor& e, Event) { e.selectDiscount(fill::kRateThreePercent); }},
        {kEditorCustomDiscountEdit, [](TransferEditor& e, Event) { e.applyCustomDiscount(); }},
        {kEditorReplaceButton, [](TransferEditor& e, Event) { e.replaceTemplate(); }},
        {kEditorEraseButton, [](TransferEditor& e, Event) { e.eraseForm(); }},
        {kEditorDeleteButton, [](TransferEditor& e, Event) { e.deleteTemplate(); }},
        {kEditorInsertButton, [](TransferEditor& e, Event) { e.insertTemplate(); }},
        {kEditorSearchButton, [](TransferEditor& e, Event) { e.searchTemplates(); }},
        {kEditorPrintButton, [](TransferEditor& e, Event) { e.printForm(); }},
        {kEditorRecipientIbanEdit, [](TransferEditor& e, Event ev) { e.onSepaField(ev); }},
        {kEditorRecipientBicEdit, [](TransferEditor& e, Event ev) { e.onSepaField(ev); }},
        {kEditorPayerIbanEdit, [](TransferEditor& e, Event ev) { e.onSepaField(ev); }},
        {kEditorGiroCodeButton, [](TransferEditor& e, Event) { e.showGiroCode(); }},
        {kEditorFormViewButton, [](TransferEditor& e, Event) { e.showFormView(); }},
        {kEditorSepaFileButton, [](TransferEditor& e, Event) { e.collectForSepaFile(); }},
        {kEditorInvoiceButton, [](TransferEditor& e, Event) { e.readInvoice(); }},
    }};
    // Set before any handler runs, because the handlers and their helpers reach the controls only
    // through this pointer.
    dialog_ = &dialog;
    // A control number without an entry falls through the loop and has no effect.
    for (const Binding& binding : kBindings) {
        if (binding.control == event.control) {
            binding.handle(*this, event);
            return;
        }
    }
}

// ---- Opening, record transfer, displays, navigation ----

void TransferEditor::setup(platform::DialogControls& dialog) {
    // Comes first: takeTemplate, recordToControls and the update functions below work on the
    // dialog through this member.
    dialog_ = &dialog;
    dialog.setCaption(context_.folderPath);
    // What the form shows is what its template holds, and what the GiroCode carries.
    for (const FormField field : folder::kFormFields) {
        // Fields with no record text behind them yield nothing here and get no limit;
        // recordToControls likewise writes the date and the amount outside its loop.
        if (const std::optional<TextField> text = folder::textFieldOf(field)) {
            dialog.limitText(formControl(field), folder::maxTextLength(*text));
        }
    }

    // -1 stands until a template is taken, so an empty folder opens with no position shown and a
    // form that was not filled.
    currentIndex_ = -1;
    templateCount_ = context_.templates.count();
    if (templateCount_ > 0) {
        currentIndex_ = 0;
        takeTemplate(0);
        recordToControls();
    }

    scrollMin_ = 0;
    // The highest index, not the count: 25 templates give the range 0 to 24.
    scrollMax_ = static_cast<std::int16_t>(templateCount_ - 1);
    scrollPos_ = 0;
    updateScrollBar();
    updateDisplays();

    dialog.checkRadioButton(kEditorTermImmediateRadio, kEditorTerm30Radio,
                            kEditorTermImmediateRadio);
    dialog.checkRadioButton(kEditorNoDiscountRadio, kEditorDiscount3Radio, kEditorNoDiscountRadio);

    // The work record is made to agree with the two radio groups just set, immediate term and no
    // discount. This has to come after takeTemplate(0), which may have brought other values with
    // the first template.
    workRecord_.setDiscountRate(realZero());
    workRecord_.setTermDays(0);
    fill_.setInvoiceAmount(realZero());
    totals_ = fill::PrintedTotals{};
    updateTotals();
    collectedCount_ = 0;
    updateCollectedCount();
    journalDamageTold_ = false;
}

void TransferEditor::recordToControls() {
    setText(kEditorFormDateEdit, dateText(workRecord_.formDate()));
    setText(kEditorAmountEdit, amountText(workRecord_.amount()).view());
    for (const FormField field : folder::kFormFields) {
        if (const std::optional<TextField> text = folder::textFieldOf(field)) {
            setText(formControl(field), workRecord_.text(*text));
        }
    }
    // The fill session has to know the line now on the form, since onInvoiceDateChanged and
    // onInvoiceNumberChanged get their new reference lines from it.
    fill_.showTemplate(workRecord_.text(TextField::referenceLine));
    sepaToControls();
}

const TransferTemplate& TransferEditor::controlsToRecord() {
    // A text that is no date packs whatever the reader made of it, zeros included.
    const values::DateReading date =
        values::readDate(dialog_->itemText(kEditorFormDateEdit, kValueBuffer));
    workRecord_.setFormDate(values::packDate(date.day, date.month, date.year));
    workRecord_.setAmount(
        values::parseAmount(dialog_->itemText(kEditorAmountEdit, kValueBuffer)).value);
    for (const FormField field : folder::kFormFields) {
        if (const std::optional<TextField> text = folder::textFieldOf(field)) {
            // The read is bounded by the field's size in the record, terminator included, so a
            // text longer than its field is cut here.
            workRecord_.setText(
                *text, dialog_->itemText(formControl(field), folder::fieldLayout(*text).size));
        }
    }
    controlsToSepa();
    // The caller gets the member itself, not a copy: the next controlsToRecord or clearTemplate
    // changes what the reference shows.
    return workRecord_;
}

void TransferEditor::updateDisplays() {
    if (currentIndex_ == -1) {
        setText(kEditorPositionText, {});
        clearRecipientJump();
    } else {
        // Indexes count from 0, the position shown from 1: index 0 reads as 1, index 24 as 25.
        setText(kEditorPositionText, values::integerText(currentIndex_ + 1));
    }
    dialog_->setItemInt(kEditorTemplateCountText, templateCount_, false);
}

void TransferEditor::updateScrollBar() {
    // A tenth of the highest index, rounded down: with 25 templates, 24 / 10 gives steps of 2.
    scrollPage_ = static_cast<std::int16_t>(scrollMax_ / 10);
    // The range is set without redrawing; setScrollPos then redraws once, and only if a template
    // is current.
    dialog_->setScrollRange(kEditorScrollBar, scrollMin_, scrollMax_, false);
    dialog_->setScrollPos(kEditorScrollBar, scrollPos_, currentIndex_ != -1);
}

void TransferEditor::navigate(int code, int thumbPosition) {
    if (context_.templates.count() == 0) {
        dialog_->messageBeep();
        return;
    }
    // What was typed into the accounts stays with the template being left.
    keepSepaEdits();
    const int last = templateCount_ - 1;
    // After a deletion this is -1, which no index chosen below can equal, so the form is then
    // filled in any case.
    const int old = currentIndex_;
    // Right after a deletion the way on starts where the template was.
    int index = currentIndex_ == -1 ? resumeIndex_ : currentIndex_;
    switch (code) {
    case platform::SB_LINEUP:
        index -= 1;
        break;
    case platform::SB_LINEDOWN:
        index += 1;
        break;
    case platform::SB_PAGEUP:
        index -= scrollPage_;
        break;
    case platform::SB_PAGEDOWN:
        index += scrollPage_;
        break;
    case platform::SB_THUMBPOSITION:
    case platform::SB_THUMBTRACK:
        // The request carries a 16-bit position.
        index = static_cast<std::int16_t>(thumbPosition);
        break;
    case platform::SB_TOP:
        index = scrollMin_;
        break;
    case platform::SB_BOTTOM:
        index = last;
        break;
    // Other codes, such as the end of a scroll, move nothing. After a deletion even they make a
    // template current again, the one at resumeIndex_, limited to the range below.
    default:
        break;
    }
    // Steps are not checked where they are made, only here. With 25 templates and a page of 2, a
    // page down from 23 gives 25 and is brought back to 24. resumeIndex_ can itself lie past the
    // end, when the last template was the one deleted.
    if (index > last) {
        index = last;
    }
    if (index < scrollMin_) {
        index = scrollMin_;
    }
    currentIndex_ = static_cast<std::int16_t>(index);
    scrollPos_ = currentIndex_;
    dialog_->setScrollPos(kEditorScrollBar, scrollPos_, true);
    updateDisplays();
    // Taken even if the index did not change: the work record is loaded anew while the form is
    // left alone.
    takeTemplate(currentIndex_);
    // On the same template the form keeps what the user typed.
    if (currentIndex_ != old) {
        recordToControls();
    }
}

void TransferEditor::jumpToRecipient() {
    const int count = context_.templates.count();
    // The flag is set while clearRecipientJump empties the edit, so that this change is not taken
    // for typing.
    if (suppressRecipientJump_ || count == 0) {
        return;
    }
    // Has to run while currentIndex_ still names the template whose accounts are on the form;
    // takeTemplate then brings in another.
    keepSepaEdits();
    const int index = fill::recipientJumpIndex(
        context_.templates, dialog_->itemText(kEditorRecipientJumpEdit, kValueBuffer));
    takeTemplate(index);
    // Unlike navigate, this fills the form even if the jump ends on the template already current,
    // so text typed there and not stored is replaced.
    recordToControls();
    currentIndex_ = static_cast<std::int16_t>(index);
    scrollPos_ = currentIndex_;
    updateScrollBar();
    updateDisplays();
}

void TransferEditor::close() {
    // Escape leaves a field without its losing the focus first.
    keepSepaEdits();
    dialog_->endDialog(platform::kDialogOk);
}

// ---- Editing commands and search ----

void TransferEditor::insertTemplate() {
    clearRecipientJump();
    controlsToRecord();
    // On failure addToFolder has already told the user. Index and form stay as they are, so the
    // text can be corrected and inserted again.
    const std::optional<int> inserted = addToFolder(workRecord_, workSepa_);
    if (!inserted) {
        return;
    }
    // The place it went to is the place indexOf finds it at.
    currentIndex_ = static_cast<std::int16_t>(*inserted);
    scrollPos_ = currentIndex_;
    updateScrollBar();
    updateDisplays();
    note(kInsertedMessage, kNoteCaption);
}

std::optional<int> TransferEditor::addToFolder(const folder::TransferTemplate& record,
                                               const folder::SepaAccounts& accounts) {
    const folder::InsertResult inserted = context_.templates.insert(record);
    if (!inserted.ok()) {
        reportInsertFailure(inserted.status);
        return std::nullopt;
    }
    // A record and its accounts go in together or not at all: if the accounts cannot be stored,
    // the record just inserted is taken out again. The count and the unsaved mark are touched only
    // after both steps succeeded.
    if (!storeSepaAt(inserted.index, accounts)) {
        (void)context_.templates.removeAt(inserted.index);
        reportInsertFailure(InsertStatus::outOfMemory);
        return std::nullopt;
    }
    context_.folderSaved = false;
    // Count and range are kept up here, but the current index, the scroll bar and the displays are
    // left to the caller, as insertTemplate shows.
    ++templateCount_;
    scrollMax_ = static_cast<std::int16_t>(templateCount_ - 1);
    return inserted.index;
}

void TransferEditor::replaceTemplate() {
    if (context_.templates.count() == 0) {
        note(kNoTemplateMessage, kWarningCaption);
        return;
    }
    // The folder has templates but none is current, as after a deletion.
    if (currentIndex_ == -1) {
        note(kNothingToReplaceMessage, kWarningCaption);
        return;
    }
    // Both records are had before the old one goes, so that nothing is lost should memory run
    // short, or should a folder that takes each name once refuse the new one: then the old one
    // goes back.
    const TransferTemplate& current = *context_.templates.at(currentIndex_);
    // Both are allocated with the stored record's content while it is still in the folder. The
    // content of this one is overwritten from the form further down; having it now means that no
    // record has to be allocated once the old one is gone. `current` must not be used after
    // removeAt.
    std::unique_ptr<TransferTemplate> replacement(new (std::nothrow) TransferTemplate(current));
    std::unique_ptr<TransferTemplate> previous(new (std::nothrow) TransferTemplate(current));
    if (!replacement || !previous) {
        note(kNoMemoryMessage, kWarningCaption);
        return;
    }
    // A copy by value, taken before the removal, after which the index no longer stands for this
    // template.
    const SepaAccounts previousSepa = context_.templates.sepaAccountsAt(currentIndex_);
    (void)context_.templates.removeAt(currentIndex_);

    // Rewritten from what was read: dates and amounts in their own text forms, texts cut to
    // their fields, and the line in 257 the new reference base.
    controlsToRecord();
    // Shows the user the text forms that are about to be stored, before it is known whether the
    // name is accepted.
    recordToControls();

    // The slot just freed leaves room, so only a name already there can stop an insertion.
    *replacement = workRecord_;
    // Tested ahead of the insertion because std::move gives the record away. The old record is
    // already out of the folder, so keeping its name unchanged is not refused on its own account.
    const bool replaced = !refusesName(context_.templates, *replacement);
    folder::InsertResult stored;
    if (replaced) {
        stored = context_.templates.insert(std::move(replacement));
    } else if (!refusesName(context_.templates, *previous)) {
        stored = context_.templates.insert(std::move(previous));
    } else {
        // A damaged folder holding one name twice: kept, if out of order.
        stored = context_.templates.append(std::move(previous));
    }
    // A changed name can put the record at another place, so the index follows the result instead
    // of staying where it was.
    currentIndex_ = static_cast<std::int16_t>(stored.index);
    // Only memory running out could stop this, and then the record is kept without them.
    (void)storeSepaAt(stored.index, replaced ? workSepa_ : previousSepa);
    // With the old record put back there is nothing new to save. templateCount_ needs no change in
    // either case, as one record went out and one came in.
    if (replaced) {
        context_.folderSaved = false;
    }
    scrollPos_ = currentIndex_;
    updateScrollBar();
    updateDisplays();
    if (replaced) {
        note(kReplacedMessage, kNoteCaption);
    } else {
        // The form and workRecord_ still hold the refused text, so the user can change the name
        // and replace again.
        reportInsertFailure(InsertStatus::duplicateKey);
    }
}

void TransferEditor::deleteTemplate() {
    if (context_.templates.count() == 0) {
        note(kNoTemplateMessage, kWarningCaption);
        return;
    }
    if (currentIndex_ == -1) {
        note(kAlreadyRemovedMessage, kWarningCaption);
        return;
    }
    // Any answer but Yes, closing the box included, keeps the template.
    if (dialog_->messageBox(kDeleteQuestion, kConfirmCaption, kQuestionFlags) != platform::IDYES) {
        return;
    }
    (void)context_.templates.removeAt(currentIndex_);
    context_.folderSaved = false;
    --templateCount_;
    scrollMax_ = static_cast<std::int16_t>(templateCount_ - 1);
    // Saved before the index is given up, for navigate to go on from. Deleting at index 2 leaves 2
    // here and -1 in currentIndex_; a search, by contrast, starts from currentIndex_ and so begins
    // with the first template.
    resumeIndex_ = currentIndex_;
    currentIndex_ = -1;
    updateScrollBar();
    updateDisplays();
    clearTemplate(workRecord_);
    workSepa_ = SepaAccounts{};
    recordToControls();
    // Relies on the count having been lowered above: 0 means that the folder is now empty.
    note(templateCount_ == 0 ? kLastRemovedMessage : kRemovedMessage, kNoteCaption);
}

void TransferEditor::eraseForm() {
    // Only the form and the work record are blanked. The folder and currentIndex_ stay, so a
    // replacement afterwards still applies to the current template.
    clearTemplate(workRecord_);
    workSepa_ = SepaAccounts{};
    recordToControls();
}

void TransferEditor::searchTemplates() {
    const folder::TemplateCollection& templates = context_.templates;
    if (templates.count() == 0) {
        note(kNoTemplateMessage, kWarningCaption);
        return;
    }
    keepSepaEdits();
    const std::string search = dialog_->itemText(kEditorSearchEdit, kValueBuffer);
    // One object serves the whole run, because it remembers its verdicts on dates and amounts and
    // need not make the same text again for the next record. An empty text matches no record in
    // it.
    TemplateSearch searchFor(search);
    const TemplateSearch wantedAccount = accountSearch(search);
    const std::int16_t start = currentIndex_;
    bool found = false;

    dialog_->setCursor(platform::CursorShape::hourGlass);
    // Only the templates after the current one, without wrapping around. The records are
    // tested where they lie; the one found is copied.
    int index = currentIndex_;
    // With 5 templates and index 1 current, the records 2, 3 and 4 are tested; with none current,
    // all from 0 on. If the last one is current the loop does not run and the text counts as not
    // found. The accounts are looked at only where the record itself does not match.
    while (index < templateCount_ - 1 && !found) {
        ++index;
        found = searchFor.matches(*templates.at(index)) ||
                sepaContains(*templates.at(index), wantedAccount);
    }
    dialog_->setCursor(platform::CursorShape::arrow);

    if (found) {
        currentIndex_ = static_cast<std::int16_t>(index);
        takeTemplate(index);
    } else {
        currentIndex_ = start;
        if (start != -1) {
            takeTemplate(start);
        } else {
            // None was current (just deleted): none stays current and the form stays blank.
            clearTemplate(workRecord_);
            workSepa_ = SepaAccounts{};
        }
        std::string message = "\"" + search + "\"";
        message += kNotFoundSuffix;
        note(message, kSearchCaption);
    }
    // Runs after a failed search too: the form then shows the stored template again, or stays
    // blank, and typed text that was not stored is gone.
    recordToControls();
    // -1 is no scroll position, so without a current template the old position is kept.
    if (currentIndex_ != -1) {
        scrollPos_ = currentIndex_;
    }
    updateScrollBar();
    updateDisplays();
}

// ---- Invoice data, term, discount, reference line, totals ----

void TransferEditor::computeTransferAmount() {
    // The rate is read from the work record, so callers have to set it there first.
    const std::optional<SixByteReal> amount = fill_.transferAmountAt(workRecord_.discountRate());
    if (!amount) {
        // Beyond the range of the numbers: no amount rather than a wrong one.
        setText(kEditorAmountEdit, {});
        return;
    }
    workRecord_.setAmount(*amount);
    setText(kEditorAmountEdit, amountText(*amount).view());
}

void TransferEditor::computeDueDate() {
    const std::optional<values::DateNumber> due = fill::FillSession::termDate(
        workRecord_.termDays(), dialog_->itemText(kEditorInvoiceDateEdit, kValueBuffer),
        context_.clock);
    // Only the control gets the date; it reaches workRecord_ when controlsToRecord next reads the
    // form. Without a due date the edit is emptied, so that no earlier date is left standing.
    setText(kEditorFormDateEdit, due ? dateText(*due) : std::string());
}

void TransferEditor::selectTermImmediate() {
    // The invoice date is passed empty, since an immediate term does not count from it. If no date
    // results, the record gets 0.
    workRecord_.setFormDate(fill::FillSession::termDate(0, {}, context_.clock).value_or(0));
    setText(kEditorFormDateEdit, dateText(workRecord_.formDate()));
    workRecord_.setTermDays(0);
}

void TransferEditor::selectTerm(std::uint8_t days) {
    // Has to come first: computeDueDate reads the number of days from the work record.
    workRecord_.setTermDays(days);
    computeDueDate();
}

void TransferEditor::selectDiscount(SixByteReal rate) {
    workRecord_.setDiscountRate(rate);
    computeTransferAmount();
    // Keeps a single discount in force. The change this raises on the edit leads to
    // applyCustomDiscount, which finds no number there and returns, leaving the rate and the radio
    // buttons as they are.
    setText(kEditorCustomDiscountEdit, {});
}

void TransferEditor::applyCustomDiscount() {
    const std::optional<int> percent = dialog_->itemInt(kEditorCustomDiscountEdit, false);
    if (!percent) {
        return;
    }
    const std::optional<SixByteReal> rate = fill::customDiscountRate(*percent);
    // A percentage that is refused leaves the former rate, amount and radio buttons in place.
    if (!rate) {
        return;
    }
    workRecord_.setDiscountRate(*rate);
    computeTransferAmount();
    // The counterpart of selectDiscount, which empties the percentage: with a custom rate no
    // button may stay checked, or onInvoiceAmountChanged would go back to that button's rate at
    // the next change.
    dialog_->checkButton(kEditorNoDiscountRadio, false);
    dialog_->checkButton(kEditorDiscount2Radio, false);
    dialog_->checkButton(kEditorDiscount3Radio, false);
}

void TransferEditor::onInvoiceAmountChanged() {
    if (!fill_.invoiceAmountTyped(dialog_->itemText(kEditorInvoiceAmountEdit, kValueBuffer))) {
        // An amount worked out from the former invoice amount must not stay beside a text that
        // gives none.
        setText(kEditorAmountEdit, {});
        return;
    }
    if (dialog_->isButtonChecked(kEditorNoDiscountRadio)) {
        selectDiscount(realZero());
    }
    if (dialog_->isButtonChecked(kEditorDiscount2Radio)) {
        selectDiscount(fill::kRateTwoPercent);
    }
    if (dialog_->isButtonChecked(kEditorDiscount3Radio)) {
        selectDiscount(fill::kRateThreePercent);
    }
    // Computes the amount only while a custom percentage is in force: a discount button has
    // just emptied 243 otherwise.
    applyCustomDiscount();
}

void TransferEditor::onInvoiceDateChanged() {
    // The reference line first, then the picked term's date.
    if (const std::optional<std::string> line =
            fill_.invoiceDateTyped(dialog_->itemText(kEditorInvoiceDateEdit, kValueBuffer))) {
        // If the session returns no line, the one on the form stays.
        setText(kEditorReferenceLineEdit, *line);
    }
    // The picked term is applied again because its date counts from the invoice date. With the 14
    // day button checked, selectTerm(14) reads the edit afresh and writes the new date.
    if (dialog_->isButtonChecked(kEditorTermImmediateRadio)) {
        selectTermImmediate();
    }
    if (dialog_->isButtonChecked(kEditorTerm10Radio)) {
        selectTerm(10);
    }
    if (dialog_->isButtonChecked(kEditorTerm14Radio)) {
        selectTerm(14);
    }
    if (dialog_->isButtonChecked(kEditorTerm30Radio)) {
        selectTerm(30);
    }
}

void TransferEditor::onInvoiceNumberChanged() {
    setText(kEditorReferenceLineEdit, fill_.invoiceNumberTyped(dialog_->itemText(
                                          kEditorInvoiceNumberEdit, kInvoiceNumberBuffer)));
}

bool TransferEditor::confirmOverflow() {
    // With no form to measure against there is nothing to ask, and printing goes on.
    if (context_.form == nullptr) {
        return true;
    }
    const TransferTemplate& record = controlsToRecord();
    for (const forms::FieldCheck& check : printing::checkPrintedFields(
             *context_.form, context_.printLayout, context_.printer, record, sepaAccounts())) {
        // Only the first field that overflows is asked about, and the answer stands for the whole
        // form: after Yes the remaining checks are not looked at.
        if (check.overflows()) {
            return dialog_->messageBox(
                       forms::overflowQuestion(*context_.form, check), printing::kPrintCaption,
                       platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
        }
    }
    return true;
}

void TransferEditor::showFormView() {
    if (context_.formView != nullptr) {
        // Reads the form first, so the view shows what is typed now, stored in the folder or not.
        const TransferTemplate& record = controlsToRecord();
        context_.formView->showFormView(record, sepaAccounts());
    }
}

void TransferEditor::printForm() {
    controlsToRecord();
    // Without a printer nothing is paid, which the job says; nothing to ask about first.
    const bool printable = context_.printer.deviceHandle() != nullptr;
    // The order of the questions matters: a refused payment ends the command before the overflow
    // check is made. Without a printer the payment question is skipped.
    if ((printable && !confirmPayment(paymentOfForm(payments::PaymentWay::form))) ||
        !confirmOverflow()) {
        return;
    }
    const printing::PrintJobResult job =
        printing::runPrintJob(context_.printer, context_.printLayout, *this, *dialog_);
    // Only a form that reached the printer counts; the job has told the user otherwise.
    if (job.reachedDevice && !totals_.add(workRecord_.amount())) {
        note(fill::kSumOverflowMessage, kWarningCaption);
    }
    updateTotals();
    // What was printed, as the job read it from the form.
    if (job.reachedDevice && !context_.journal.empty()) {
        const payments::PaymentRecord printed = paymentOfForm(payments::PaymentWay::form);
        (void)journalWritten(payments::appendToJournal(context_.journal, std::span(&printed, 1)),
                             kPrintedNotJournaled);
    }
}

void TransferEditor::updateTotals() {
    setText(kEditorPrintedSumText, amountText(totals_.sum()).view());
    dialog_->setItemInt(kEditorPrintedCountText, totals_.count(), false);
}

void TransferEditor::setFormCursor(platform::CursorShape shape) {
    dialog_->setCursor(shape);
}

// ---- Small helpers ----

void TransferEditor::setText(int control, std::string_view text) {
    dialog_->setItemText(control, text);
}

void TransferEditor::clearRecipientJump() {
    // Setting an edit's text raises the same change event as typing, and does so before the call
    // returns. The flag therefore needs to stand only around this one call; without it, emptying
    // the edit would jump to a template.
    suppressRecipientJump_ = true;
    setText(kEditorRecipientJumpEdit, {});
    suppressRecipientJump_ = false;
}

void TransferEditor::note(std::string_view text, std::string_view caption) {
    (void)dialog_->messageBox(text, caption, kNoteFlags);
}

void TransferEditor::reportInsertFailure(InsertStatus status) {
    switch (status) {
    case InsertStatus::full:
        note(kFolderFullMessage, kWarningCaption);
        return;
    case InsertStatus::duplicateKey:
        note(kDuplicateNameMessage, kWarningCaption);
        return;
    // These have no message of their own and end in the one about memory below. addToFolder also
    // passes outOfMemory itself when the accounts could not be stored.
    case InsertStatus::inserted:
    case InsertStatus::outOfMemory:
    case InsertStatus::noRecord:
        break;
    }
    note(kNoMemoryMessage, kWarningCaption);
}

int runTransferEditor(platform::DialogRunner& runner, const EditorContext& context) {
    // The editor lives in this stack frame, which is long enough because a modal run returns only
    // once the dialog has ended.
    TransferEditor editor(context);
    return runner.runModal(resources::transferEditorDialog(), editor);
}

} // namespace quor::editor
