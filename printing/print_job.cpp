#include "printing/print_job.h"

#include "printing/sepa_print.h"
#include "values/amount_text.h"
#include "values/calendar_date.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace quor::printing {

using folder::PrintLayout;
using folder::TextField;
using folder::TransferTemplate;

namespace {

// Field numbers in the order of the form.
enum FieldIndex : std::size_t {
    kDate,
    kRecipientName,
    kRecipientAccount,
    kBankCode,
    kBankName,
    kAmount,
    kPurposeLine1,
    kReferenceLine,
    kPayerName,
    kPayerAccount,
};

// The order in which the fields go onto the paper: the amount follows the recipient's account.
constexpr std::array<FieldIndex, PrintLayout::fieldCount> kPrintOrder = {
    kDate,     kRecipientName, kRecipientAccount, kAmount,    kBankCode,
    kBankName, kPurposeLine1,  kReferenceLine,    kPayerName, kPayerAccount,
};

constexpr std::string_view kParkBlank = " ";

// A 16-bit addition that wraps as the 16-bit program's did.
std::int16_t addDots(std::int16_t a, std::int16_t b) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b)));
}

std::string fieldText(const TransferTemplate& record, FieldIndex field) {
    switch (field) {
    case kDate:
        return values::dateText(record.formDate());
    case kRecipientName:
        return std::string(record.text(TextField::recipientName));
    case kRecipientAccount:
        return std::string(record.text(TextField::recipientAccount));
    case kBankCode:
        return std::string(record.text(TextField::bankCode));
    case kBankName:
        return std::string(record.text(TextField::bankName));
    case kAmount:
        return values::amountText(record.amount()).str();
    case kPurposeLine1:
        return std::string(record.text(TextField::purposeLine1));
    case kReferenceLine:
        return std::string(record.text(TextField::referenceLine));
    case kPayerName:
        return std::string(record.text(TextField::payerName));
    case kPayerAccount:
        return std::string(record.text(TextField::payerAccount));
    }
    return {};
}

// A job reports the first of its steps that failed, else what its last step said.
void step(platform::PrintStatus& outcome, platform::PrintStatus next) {
    if (outcome.ok) {
        outcome = std::move(next);
    }
}

} // namespace

std::string printedFieldText(const TransferTemplate& record, std::size_t field) {
    return field < PrintLayout::fieldCount ? fieldText(record, static_cast<FieldIndex>(field))
                                           : std::string();
}

DevicePoint correctedPoint(DevicePoint point, const PrinterDevice& printer) {
    const forms::PrinterCorrection& correction = printer.correction();
    if (correction.isNone()) {
        return point;
    }
    return {
        forms::correctedDot(point.x, printer.tenthsToDeviceX(correction.shiftX), correction.scaleX),
        forms::correctedDot(point.y, printer.tenthsToDeviceY(correction.shiftY),
                            correction.scaleY)};
}

void applyPrinterCorrection(DevicePositions& positions, const PrinterDevice& printer) {
    for (DevicePoint& point : positions) {
        point = correctedPoint(point, printer);
    }
}

DevicePositions computeDevicePositions(const PrintLayout& layout, const PrinterDevice& printer) {
    const std::int16_t offsetX = printer.tenthsToDeviceX(layout.offsetX);
    const std::int16_t offsetY = printer.tenthsToDeviceY(layout.offsetY);
    const std::array<folder::LayoutPosition, PrintLayout::fieldCount> fields =
        layout.fieldPositions();
    DevicePositions positions{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        positions[i].x = addDots(offsetX, printer.tenthsToDeviceX(fields[i].x));
        positions[i].y = addDots(offsetY, printer.tenthsToDeviceY(fields[i].y));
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
        platform::PrintStatus parked =
            device.drawText(printer.tenthsToDeviceX(layout.parkPosition), 0, kParkBlank);
        if (!parked.ok) {
            return parked;
        }
    }
    for (const FieldIndex field : kPrintOrder) {
        if (sepa != nullptr) {
            platform::PrintStatus drawn =
                printSepaField(device, printer, positions[field], field, record, *sepa);
            if (!drawn.ok) {
                return drawn;
            }
            continue;
        }
        const std::string text = fieldText(record, field);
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
    platform::PrintStatus outcome = device->startDocument(printer.documentName());
    if (outcome.ok) {
        step(outcome, draw(*device));
        step(outcome, device->endPage());
        // A started document is always ended, so the device is free for the next job.
        step(outcome, device->endDocument());
    }
    // A job held back by the spooler still reached it and comes out once the printer runs.
    result.reachedDevice = outcome.ok;
    if (outcome.ok) {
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
    const folder::SepaAccounts* sepa = form.sepaAccounts();
    const PrintJobResult result = printOnePage(printer, [&](platform::PrinterContext& device) {
        return printFields(device, printer, layout, positions, record, sepa);
    });
    form.setFormCursor(platform::CursorShape::arrow);
    reportPrintJob(result, owner);
    return result;
}

} // namespace quor::printing
