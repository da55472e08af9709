/*
 * Turns one transfer record into one printed page and tells the user when that fails or has to
 * wait. runPrintJob converts the layout to dots, has the form read its controls into the record,
 * and passes printOnePage a callback that draws the fields. printOnePage frames the drawing with
 * the start and end of the document and condenses the device's answers into a PrintJobResult, from
 * which the message is built. Positions are 16-bit dots throughout.
 */
#include "printing/print_job.h"

#include "printing/sepa_print.h"
#include "values/amount_text.h"
#include "values/calendar_date.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace quor::printing {

using folder::FormField;
using folder::PrintLayout;
using folder::TransferTemplate;

namespace {

// The order in which the fields go onto the paper: the amount follows the recipient's account.
constexpr std::array<FormField, folder::kFormFieldCount> kPrintOrder = {
    FormField::date,         FormField::recipientName, FormField::recipientAccount,
    FormField::amount,       FormField::bankCode,      FormField::bankName,
    FormField::purposeLine1, FormField::referenceLine, FormField::payerName,
    FormField::payerAccount,
};

constexpr std::string_view kParkBlank = " ";

// A 16-bit addition that wraps as the 16-bit program's did.
std::int16_t addDots(std::int16_t a, std::int16_t b) {
    // The addition is done on unsigned values, and the result is cut to 16 bits: 32000 + 1000
    // gives 33000, which comes back as -32536.
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b)));
}

// A job reports the first of its steps that failed, else what its last step said.
void step(platform::PrintStatus& outcome, platform::PrintStatus next) {
    // The caller has already carried out the next step when this runs. A failure therefore hides
    // the later results but does not keep the later calls from being made.
    if (outcome.ok) {
        outcome = std::move(next);
    }
}

} // namespace

std::string printedFieldText(const TransferTemplate& record, FormField field) {
    // Date and amount are not stored as text and are formatted below. Whatever has no text field
    // and is not the date is treated as the amount, so a new form field of that kind needs its own
    // case here.
    if (const std::optional<folder::TextField> text = folder::textFieldOf(field)) {
        return std::string(record.text(*text));
    }
    return field == FormField::date ? values::dateText(record.formDate())
                                    : values::amountText(record.amount()).str();
}

DevicePoint correctedPoint(DevicePoint point, const PrinterDevice& printer) {
    const forms::PrinterCorrection& correction = printer.correction();
    if (correction.isNone()) {
        return point;
    }
    // The shift is stored in tenths and converted at each axis's own resolution, because
    // correctedDot works in dots; the scale is passed on as stored.
    return {
        forms::correctedDot(point.x, printer.tenthsToDeviceX(correction.shiftX), correction.scaleX),
        forms::correctedDot(point.y, printer.tenthsToDeviceY(correction.shiftY),
                            correction.scaleY)};
}

// Works in place, so a second call would correct the points twice. The result of
// computeDevicePositions has already been through it.
void applyPrinterCorrection(DevicePositions& positions, const PrinterDevice& printer) {
    for (DevicePoint& point : positions) {
        point = correctedPoint(point, printer);
    }
}

DevicePositions computeDevicePositions(const PrintLayout& layout, const PrinterDevice& printer) {
    // At 300 dpi a tenth of a millimetre is about 1.18 dots. An offset of 2 tenths and a field at
    // 2 tenths each round from 2.36 to 2 and add up to 4, whereas 4 tenths converted at once would
    // give 5.
    const std::int16_t offsetX = printer.tenthsToDeviceX(layout.offsetX);
    const std::int16_t offsetY = printer.tenthsToDeviceY(layout.offsetY);
    DevicePositions positions{};
    for (const FormField field : folder::kFormFields) {
        positions[field].x = addDots(offsetX, printer.tenthsToDeviceX(layout[field].x));
        positions[field].y = addDots(offsetY, printer.tenthsToDeviceY(layout[field].y));
    }
    applyPrinterCorrection(positions, printer);
    return positions;
}

platform::PrintStatus printFields(platform::PrinterContext& device, const PrinterDevice& printer,
                                  const PrintLayout& layout, const DevicePositions& positions,
                                  const TransferTemplate& record,
                                  const folder::SepaAccounts* sepa) {
    // The blank moves the head out of the paper's path; the test is on the stored tenths.
    if (layout.parkPosition != 0) {
        // Neither the layout's offsets nor the printer's correction applies to the park position.
        // At 100 dpi a park position of 1 tenth rounds to 0 dots, yet the blank is still drawn.
        platform::PrintStatus parked =
            device.drawText(printer.tenthsToDeviceX(layout.parkPosition), 0, kParkBlank);
        if (!parked.ok) {
            return parked;
        }
    }
    for (const FormField field : kPrintOrder) {
        if (sepa != nullptr) {
            // On the SEPA form each field is handed over, even one whose text is empty; the test
            // for empty text below applies to the classic form only.
            platform::PrintStatus drawn =
                printSepaField(device, printer, positions[field], field, record, *sepa);
            if (!drawn.ok) {
                return drawn;
            }
            continue;
        }
        const std::string text = printedFieldText(record, field);
        if (text.empty()) {
            continue;
        }
        platform::PrintStatus drawn = device.drawText(positions[field].x, positions[field].y, text);
        if (!drawn.ok) {
            return drawn;
        }
    }
    return platform::PrintStatus::success();
}

std::string printJobMessage(const PrintJobResult& result) {
    switch (result.failure) {
    case PrintFailure::none:
        if (result.waitingAt.empty()) {
            return {};
        }
        // The bytes 84 and 93 are the opening and closing German quotation marks in Windows-1252.
        return "Der Drucker \x84" + result.waitingAt +
               "\x93 ist angehalten. Der Auftrag wartet und wird gedruckt, sobald der Drucker "
               "wieder bereit ist.";
    case PrintFailure::noDevice:
        return "Kein Drucker verf\xFCgbar. Bitte richten Sie einen Standarddrucker ein.";
    case PrintFailure::serviceUnreachable:
        return "Der Druckdienst ist nicht erreichbar. Das Formular wurde nicht gedruckt.";
    case PrintFailure::refused:
        break;
    }
    std::string text = "Der Druckauftrag wurde vom Drucker abgelehnt";
    if (result.reason.empty()) {
        return text + ".";
    }
    text += ": ";
    text += result.reason;
    // The device's reason may already end in a full stop. "Kein Papier" gets one added, "Kein
    // Papier." stays as it is.
    if (text.back() != '.') {
        text += '.';
    }
    return text;
}

PrintJobResult printOnePage(PrinterDevice& printer, const PageDrawing& draw) {
    PrintJobResult result;
    platform::PrinterContext* device = printer.deviceHandle();
    if (device == nullptr) {
        result.failure = PrintFailure::noDevice;
        return result;
    }
    // If the document cannot be started, neither the drawing nor the two end calls take place, and
    // this status alone decides the result.
    platform::PrintStatus outcome = device->startDocument(printer.documentName());
    if (outcome.ok) {
        step(outcome, draw(*device));
        // Runs even when drawing failed, so the page is closed before the document; the drawing's
        // error remains the one reported.
        step(outcome, device->endPage());
        // A started document is always ended, so the device is free for the next job.
        step(outcome, device->endDocument());
    }
    // A job held back by the spooler still reached it and comes out once the printer runs.
    result.reachedDevice = outcome.ok;
    if (outcome.ok) {
        // With all steps successful, outcome is what endDocument returned, so the waiting printer
        // is taken from that last answer.
        result.waitingAt = std::move(outcome.waitingAt);
    } else {
        result.failure =
            outcome.serviceUnreachable ? PrintFailure::serviceUnreachable : PrintFailure::refused;
        result.reason = std::move(outcome.reason);
    }
    return result;
}

void reportPrintJob(const PrintJobResult& result, platform::MessageBoxes& owner) {
    if (const std::string message = printJobMessage(result); !message.empty()) {
        owner.messageBox(message, kPrintCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

PrintJobResult runPrintJob(PrinterDevice& printer, const PrintLayout& layout, PrintableForm& form,
                           platform::MessageBoxes& owner) {
    form.setFormCursor(platform::CursorShape::hourGlass);
    const DevicePositions positions = computeDevicePositions(layout, printer);
    const TransferTemplate& record = form.controlsToRecord();
    // Asked for only after controlsToRecord, because the accounts are read together with the
    // record.
    const folder::SepaAccounts* sepa = form.sepaAccounts();
    // The callback captures locals by reference, which holds because printOnePage calls it before
    // returning and does not keep it.
    const PrintJobResult result = printOnePage(printer, [&](platform::PrinterContext& device) {
        return printFields(device, printer, layout, positions, record, sepa);
    });
    // The arrow returns before the report, so a message box does not open under the hour-glass. A
    // return added above this line would have to restore it too.
    form.setFormCursor(platform::CursorShape::arrow);
    reportPrintJob(result, owner);
    return result;
}

} // namespace quor::printing
