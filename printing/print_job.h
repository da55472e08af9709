#pragma once

#include "folder/form_field.h"
#include "folder/print_layout.h"
#include "folder/sepa_extension.h"
#include "folder/transfer_template.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "printing/printer_device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace quor::printing {

// A place on the page in printer dots.
struct DevicePoint {
    std::int16_t x = 0;
    std::int16_t y = 0;

    friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// The ten field positions of the layout in dots.
using DevicePositions = folder::FormFieldArray<DevicePoint>;

// Offset and field position are converted and rounded each on its own and then added as
// 16-bit numbers, so a position can be one dot away from the conversion of their sum. The
// printer's correction, when it has one, is applied on top (applyPrinterCorrection).
[[nodiscard]] DevicePositions computeDevicePositions(const folder::PrintLayout& layout,
                                                     const PrinterDevice& printer);

// Moves positions by the printer's correction: its shift in dots and its scale from the
// printer's origin. A printer without correction leaves every dot as it is.
void applyPrinterCorrection(DevicePositions& positions, const PrinterDevice& printer);
[[nodiscard]] DevicePoint correctedPoint(DevicePoint point, const PrinterDevice& printer);

// The text the job prints for the field of the record.
[[nodiscard]] std::string printedFieldText(const folder::TransferTemplate& record,
                                           folder::FormField field);

// Draws the park blank (when the layout asks for it) and the ten texts of the record in the
// order in which the head passes them; empty texts are skipped. Stops at the first failure.
// With SEPA accounts the texts go onto the SEPA form (printSepaField).
[[nodiscard]] platform::PrintStatus
printFields(platform::PrinterContext& device, const PrinterDevice& printer,
            const folder::PrintLayout& layout, const DevicePositions& positions,
            const folder::TransferTemplate& record, const folder::SepaAccounts* sepa = nullptr);

// What a print job needs of the form it prints: the transfer editor.
class PrintableForm {
public:
    PrintableForm() = default;
    PrintableForm(const PrintableForm&) = delete;
    PrintableForm& operator=(const PrintableForm&) = delete;
    virtual ~PrintableForm() = default;

    // Shows the cursor over the form's window and keeps it there while the mouse moves.
    virtual void setFormCursor(platform::CursorShape shape) = 0;
    // Reads what the form's fields show now into the working record and returns it.
    virtual const folder::TransferTemplate& controlsToRecord() = 0;
    // The form's SEPA accounts, read with the record, when the folder prints on the SEPA form;
    // nullptr for the classic form.
    [[nodiscard]] virtual const folder::SepaAccounts* sepaAccounts() const { return nullptr; }
};

enum class PrintFailure {
    none,
    noDevice,           // no printer could be opened at start-up
    refused,            // the device or its spooler did not take the job
    serviceUnreachable, // the print service does not answer
};

struct PrintJobResult {
    bool reachedDevice = false;
    PrintFailure failure = PrintFailure::none;
    std::string reason; // the device's own words on a refusal, Windows-1252
    // The printer at which a job that reached the spooler waits (stopped printer, held job).
    std::string waitingAt;
};

inline constexpr std::string_view kPrintCaption = "Drucken";

// The note a job shows: why it failed, or where it waits; empty for a job on its way to the
// paper.
[[nodiscard]] std::string printJobMessage(const PrintJobResult& result);

// One page on the default printer: starts the document, lets `draw` fill the page, ends page
// and document (an ended start always ends the document) and says how it went.
using PageDrawing = std::function<platform::PrintStatus(platform::PrinterContext&)>;
[[nodiscard]] PrintJobResult printOnePage(PrinterDevice& printer, const PageDrawing& draw);
// Tells the user through `owner` what printJobMessage says about the job, if anything.
void reportPrintJob(const PrintJobResult& result, platform::MessageBoxes& owner);

// One form on one page of the default printer, under the hour-glass. Reads the form back
// before printing, so what the fields show is what is printed. When the page reached no device,
// or waits at a stopped printer, the user is told so through `owner`. Changes neither the
// folder nor its saved state.
PrintJobResult runPrintJob(PrinterDevice& printer, const folder::PrintLayout& layout,
                           PrintableForm& form, platform::MessageBoxes& owner);

} // namespace quor::printing
