#pragma once

#include "folder/print_layout.h"
#include "folder/template_collection.h"
#include "folder/transfer_template.h"
#include "platform/dialog.h"
#include "printing/print_job.h"
#include "printing/printer_device.h"
#include "values/calendar_date.h"
#include "values/six_byte_real.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quor::editor {

// Rates and factors of the discount, as six-byte reals.
inline constexpr SixByteReal kRateTwoPercent = realFromBytes(0x7B, 0x71, 0x3D, 0x0A, 0xD7, 0x23);
inline constexpr SixByteReal kRateThreePercent = realFromBytes(0x7B, 0x29, 0x5C, 0x8F, 0xC2, 0x75);
inline constexpr SixByteReal kPercentDivisor = realFromBytes(0x87, 0x00, 0x00, 0x00, 0x00, 0x48);
inline constexpr SixByteReal kOne = realFromBytes(0x81, 0x00, 0x00, 0x00, 0x00, 0x00);

// The reference line never grows beyond what the record's field holds.
inline constexpr std::size_t kReferenceLineLimit = 60;

// What the editor works on: the open folder and what printing needs. The editor keeps these
// references while it runs and changes only the collection and the saved flag.
struct EditorContext {
    TemplateCollection& templates;
    // Path of the open folder file, Windows-1252; the dialog's caption.
    std::string_view folderPath;
    bool& folderSaved;
    const PrintLayout& printLayout;
    printing::PrinterDevice& printer;
    const Clock& clock;
};

// Whether the search text occurs in the field text, letters a to z taken as A to Z (every
// other byte as it is). An empty search text occurs nowhere.
[[nodiscard]] bool fieldContains(std::string_view field, std::string_view search);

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
    const TransferTemplate& controlsToRecord() override;

    // The editor's state, for the glue and for tests.
    [[nodiscard]] int currentIndex() const { return currentIndex_; }
    [[nodiscard]] int resumeIndex() const { return resumeIndex_; }
    [[nodiscard]] int templateCount() const { return templateCount_; }
    [[nodiscard]] int scrollMax() const { return scrollMax_; }
    [[nodiscard]] int scrollPage() const { return scrollPage_; }
    [[nodiscard]] int scrollPos() const { return scrollPos_; }
    [[nodiscard]] const TransferTemplate& workRecord() const { return workRecord_; }
    [[nodiscard]] std::string_view referenceBase() const { return referenceBase_; }
    [[nodiscard]] std::string_view invoiceNumberText() const { return invoiceNumberText_; }
    [[nodiscard]] std::string_view invoiceDateSuffix() const { return invoiceDateSuffix_; }
    [[nodiscard]] SixByteReal invoiceAmount() const { return invoiceAmount_; }
    [[nodiscard]] std::uint16_t printedCount() const { return printedCount_; }
    [[nodiscard]] SixByteReal printedSum() const { return printedSum_; }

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
    [[nodiscard]] bool templateContains(const TransferTemplate& record,
                                        std::string_view search) const;

    // Invoice data, term, discount, reference line and totals.
    void computeTransferAmount();
    void computeDueDate();
    void selectTermImmediate();
    void selectTerm(std::uint8_t days);
    void selectDiscount(SixByteReal rate);
    void applyCustomDiscount();
    void onInvoiceAmountChanged();
    void onInvoiceDateChanged();
    void onInvoiceNumberChanged();
    [[nodiscard]] bool referenceLineFits() const;
    void composeReferenceLine();
    void printForm();
    void updateTotals();

    void setText(int control, std::string_view text);
    // Writes 211 without the jump that a change of 211 makes.
    void clearRecipientJump();
    void note(std::string_view text, std::string_view caption);
    void reportInsertFailure(InsertStatus status);

    EditorContext context_;
    platform::DialogControls* dialog_ = nullptr;

    TransferTemplate workRecord_;
    std::int16_t currentIndex_ = -1;
    std::int16_t resumeIndex_ = 0;
    std::int16_t templateCount_ = 0;
    std::int16_t scrollMin_ = 0;
    std::int16_t scrollMax_ = -1;
    std::int16_t scrollPage_ = 0;
    std::int16_t scrollPos_ = 0;
    bool suppressRecipientJump_ = false;

    std::string referenceBase_;
    std::string invoiceNumberText_;
    std::string invoiceDateSuffix_;
    SixByteReal invoiceAmount_{};
    std::uint16_t printedCount_ = 0;
    SixByteReal printedSum_{};
};

// Runs the editor modally over the open folder; returns what ended the dialog (1).
int runTransferEditor(platform::DialogRunner& runner, const EditorContext& context);

} // namespace quor::editor
