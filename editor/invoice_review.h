#pragma once

#include "folder/template_collection.h"
#include "invoice/invoice.h"
#include "invoice/payee_match.h"
#include "invoice/term_proposal.h"
#include "platform/dialog.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quor::editor {

// What the review hands to the editor once "Übernehmen" is pressed. Texts are Windows-1252, as
// the form holds them.
struct InvoiceTakeOver {
    int templateIndex = -1;   // the payee's template; -1 for none
    bool newTemplate = false; // "Neuer Vordruck": a template named recipientName is added
    std::string recipientName;
    std::string iban; // without blanks
    std::string bic;
    std::string amount;
    std::string invoiceNumber;
    std::string invoiceDate;
    std::string purpose;
    int termDays = 0;        // 0, 10, 14 or 30
    int discountPercent = 0; // whole percent
};

// DLG_RECHNUNG: what the invoice says beside what the form will get, every field open to
// correction, the warnings of the invoice and of its match, the account to pay to where the
// invoice names several, and the choice of a new template where no template is the payee.
// Nothing leaves the dialog but through "Übernehmen".
class InvoiceReview final : public platform::DialogHandler {
public:
    InvoiceReview(const invoice::Invoice& invoice, const invoice::PayeeMatch& match,
                  const folder::TemplateCollection& templates, const invoice::TermProposal& terms);

    void setup(platform::DialogControls& dialog) override;
    void notify(platform::DialogControls& dialog, const platform::ControlEvent& event) override;

    // Set once the user took the data over.
    [[nodiscard]] const std::optional<InvoiceTakeOver>& takeOver() const { return takeOver_; }

private:
    void showAccount(platform::DialogControls& dialog);
    void showTemplate(platform::DialogControls& dialog);
    void chooseNewTemplate(platform::DialogControls& dialog);
    void confirm(platform::DialogControls& dialog);
    [[nodiscard]] std::string holderOf(std::size_t account) const;

    const invoice::Invoice& invoice_;
    const invoice::PayeeMatch& match_;
    const folder::TemplateCollection& templates_;
    const invoice::TermProposal& terms_;
    std::size_t account_ = 0;
    bool newTemplate_ = false;
    std::optional<InvoiceTakeOver> takeOver_;
};

// The caption of the review and of its messages.
inline constexpr std::string_view kInvoiceCaption = "Rechnung einlesen";

// What the editor needs of the desktop to read an invoice: the file dialog and the review
// dialog, modal over the editor.
class InvoiceImport {
public:
    virtual ~InvoiceImport() = default;
    // The file the user picks; nothing on "Abbrechen".
    [[nodiscard]] virtual std::optional<std::filesystem::path> chooseInvoiceFile() = 0;
    // Runs the review; returns what ended it.
    virtual int runInvoiceReview(platform::DialogHandler& review) = 0;
};

} // namespace quor::editor
