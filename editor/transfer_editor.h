#pragma once

#include "editor/template_search.h"
#include "fill/fill_session.h"
#include "fill/payment.h"
#include "fill/recipient_jump.h"
#include "folder/print_layout.h"
#include "folder/template_collection.h"
#include "folder/transfer_template.h"
#include "payments/journal.h"
#include "payments/payment_record.h"
#include "platform/dialog.h"
#include "platform/giro_code.h"
#include "printing/form_check.h"
#include "printing/print_job.h"
#include "printing/printer_device.h"
#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quor::editor {

class InvoiceImport;
struct InvoiceTakeOver;

// What the editor works on: the open folder and what printing needs. The editor keeps these
// references while it runs and changes only the collection and the saved flag.
struct EditorContext {
    folder::TemplateCollection& templates;
    // Path of the open folder file, Windows-1252; the dialog's caption.
    std::string_view folderPath;
    bool& folderSaved;
    const folder::PrintLayout& printLayout;
    printing::PrinterDevice& printer;
    const values::Clock& clock;
    // Shows the GiroCode of the form; none in a build without the window.
    platform::GiroCodeViewer* giroCode = nullptr;
    // The form view of button "Ansicht" (F5); none in a build without the window.
    printing::FormViewer* formView = nullptr;
    // The paper form the folder prints on; with one, printing asks first when a text overflows
    // its field.
    const forms::FormDescription* form = nullptr;
    // The folder's payment journal: asked before a form is paid (printed, paid by GiroCode, put
    // aside for a SEPA file) and told of each payment. None where payments are left aside.
    std::filesystem::path journal{};
    // The file dialog and review of button "Rechnung..." (Ctrl+R); without it the button beeps.
    InvoiceImport* invoiceImport = nullptr;
};

// DLG_AUSFUELLEN: browses, edits, searches and prints the templates of the open folder. It
// works on a copy of one template, workRecord, and copies records into and out of the
// collection. Every control notification goes to the handler bound to the control's number;
// the handlers do not look at the kind of notification.
class TransferEditor final : public platform::DialogHandler, public printing::PrintableForm {
public:
    explicit TransferEditor(const EditorContext& context);

    void setup(platform::DialogControls& dialog) override;
    void notify(platform::DialogControls& dialog, const platform::ControlEvent& event) override;

    void setFormCursor(platform::CursorShape shape) override;
    // Reads controls 250 to 259 into workRecord; rate, term and the reserved byte stay.
    const folder::TransferTemplate& controlsToRecord() override;
    // The form's accounts when the folder prints on the SEPA form.
    [[nodiscard]] const folder::SepaAccounts* sepaAccounts() const override;

    // The editor's state, for the glue and for tests.
    [[nodiscard]] int currentIndex() const { return currentIndex_; }
    [[nodiscard]] int resumeIndex() const { return resumeIndex_; }
    [[nodiscard]] int templateCount() const { return templateCount_; }
    [[nodiscard]] int scrollMax() const { return scrollMax_; }
    [[nodiscard]] int scrollPage() const { return scrollPage_; }
    [[nodiscard]] int scrollPos() const { return scrollPos_; }
    [[nodiscard]] const folder::TransferTemplate& workRecord() const { return workRecord_; }
    // The SEPA accounts of the form, as last read or shown.
    [[nodiscard]] const folder::SepaAccounts& workSepa() const { return workSepa_; }
    [[nodiscard]] std::string_view referenceBase() const { return fill_.reference().base; }
    [[nodiscard]] std::string_view invoiceNumberText() const {
        return fill_.reference().invoiceNumber;
    }
    [[nodiscard]] std::string_view invoiceDateSuffix() const {
        return fill_.reference().dateSuffix;
    }
    [[nodiscard]] values::SixByteReal invoiceAmount() const { return fill_.invoiceAmount(); }
    [[nodiscard]] std::uint16_t printedCount() const { return totals_.count(); }
    // Transfers put aside for the SEPA file while the editor runs.
    [[nodiscard]] int collectedCount() const { return collectedCount_; }

    // Reads an invoice file, shows the review and fills the form from what the user took over
    // (invoice_import.cpp): button "Rechnung..." and a file dropped onto the editor.
    void readInvoiceFrom(const std::filesystem::path& file);

private:
    struct Binding;

    // Record transfer, displays and navigation.
    void recordToControls();
    void updateDisplays();
    void updateScrollBar();
    void navigate(int code, int thumbPosition);
    void jumpToRecipient();
    void close();

    // Editing commands and search.
    void insertTemplate();
    void replaceTemplate();
    void deleteTemplate();
    void eraseForm();
    void searchTemplates();

    // Invoice data, term, discount, reference line and totals.
    void computeTransferAmount();
    void computeDueDate();
    void selectTermImmediate();
    void selectTerm(std::uint8_t days);
    void selectDiscount(values::SixByteReal rate);
    void applyCustomDiscount();
    void onInvoiceAmountChanged();
    void onInvoiceDateChanged();
    void onInvoiceNumberChanged();
    void printForm();
    // False when a text overflows its field and the user chose not to print.
    [[nodiscard]] bool confirmOverflow();
    void showFormView();
    void updateTotals();

    // SEPA accounts of the form (sepa_fields.cpp): they go with workRecord into and out of the
    // collection.
    void takeTemplate(int index);
    void sepaToControls();
    void controlsToSepa();
    void onSepaField(const platform::ControlEvent& event);
    // Stores the SEPA fields (one, or all three for 0) into the current template where they
    // differ from it, while the form still shows that template's recipient.
    void keepSepaEdits(int onlyControl = 0);
    [[nodiscard]] bool formShowsCurrentTemplate() const;
    [[nodiscard]] bool storeSepaAt(int index, const folder::SepaAccounts& accounts);
    // The search for the text as accounts are kept, made once per search.
    [[nodiscard]] static TemplateSearch accountSearch(std::string_view search);
    // Whether an account of the record holds that text.
    [[nodiscard]] bool sepaContains(const folder::TransferTemplate& record,
                                    const TemplateSearch& wanted) const;
    void showGiroCode();
    void readInvoice();
    void takeInvoice(const InvoiceTakeOver& taken);
    // What the form shows that the code of workRecord leaves out, for the GiroCode window.
    [[nodiscard]] std::string giroCodeWarnings() const;

    // Payments (editor_payments.cpp): the journal's checks before the form is paid, its
    // entries, and the transfers put aside for the SEPA file.
    // The payment of the form as last read, at the time now.
    [[nodiscard]] payments::PaymentRecord paymentOfForm(payments::PaymentWay way) const;
    // False when the journal knows the payment or another account of the payee and the user
    // chose not to pay.
    [[nodiscard]] bool confirmPayment(const payments::PaymentRecord& payment);
    // Tells the user of a failed journal entry and then the consequence for the payment, a
    // Windows-1252 text.
    bool journalWritten(const payments::JournalWriteResult& result, std::string_view consequence);
    void collectForSepaFile();
    // Why the form cannot go into a SEPA file, Windows-1252; nothing when it can.
    [[nodiscard]] std::optional<std::string>
    sepaTransferProblem(const payments::PaymentRecord& payment) const;
    void updateCollectedCount();
    void noteUtf8(std::string_view text, std::string_view caption);

    void setText(int control, std::string_view text);
    // Writes 211 without the jump that a change of 211 makes.
    void clearRecipientJump();
    void note(std::string_view text, std::string_view caption);
    void reportInsertFailure(folder::InsertStatus status);
    // Inserts the record with its accounts and counts it; on failure tells why and leaves the
    // folder as it was.
    [[nodiscard]] std::optional<int> addToFolder(const folder::TransferTemplate& record,
                                                 const folder::SepaAccounts& accounts);

    EditorContext context_;
    platform::DialogControls* dialog_ = nullptr;

    folder::TransferTemplate workRecord_;
    folder::SepaAccounts workSepa_;
    std::int16_t currentIndex_ = -1;
    std::int16_t resumeIndex_ = 0;
    std::int16_t templateCount_ = 0;
    std::int16_t scrollMin_ = 0;
    std::int16_t scrollMax_ = -1;
    std::int16_t scrollPage_ = 0;
    std::int16_t scrollPos_ = 0;
    bool suppressRecipientJump_ = false;

    // The reference line's parts and the invoice amount, as the user typed them.
    fill::FillSession fill_;
    fill::PrintedTotals totals_;
    int collectedCount_ = 0;
    // A damaged journal is told once while the editor runs, not before every payment.
    bool journalDamageTold_ = false;
};

// Runs the editor modally over the open folder; returns what ended the dialog (1).
int runTransferEditor(platform::DialogRunner& runner, const EditorContext& context);

} // namespace quor::editor
