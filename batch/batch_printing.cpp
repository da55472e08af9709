/*
 * Prints filled forms one job at a time over a single printer device and sums up what reached it.
 * The device is built on ChosenPrinters, whose overrides put a PDF file or a named entry in front
 * of the desktop's printers. They also keep a flag saying whether the print service was asked, and
 * the error report reads it after a failed opening. For PDF output the form's file must be
 * selected before the device is opened, because the path is handed over at that moment.
 */
#include "batch/batch_printing.h"

#include "editor/editor_messages.h"
#include "editor/payment.h"
#include "forms/printer_correction.h"
#include "platform/windows1252.h"
#include "printing/print_job.h"
#include "printing/printer_device.h"
#include "values/amount_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace quor::batch {

namespace {

// The port must be two characters at least; the real path is handed over in createDevice.
constexpr std::string_view kPdfEntry = "quor-batch,PDF,batch.pdf";

// The print job's form: what was filled in, read back as it is.
class FilledPrintForm final : public printing::PrintableForm {
public:
    // Dereferences the record unchecked, so a form whose filling failed must not get here. Record
    // and accounts are copied.
    explicit FilledPrintForm(const FilledForm& form) : record_(*form.record), sepa_(form.sepa) {}
    void setFormCursor(platform::CursorShape) override {}
    const TransferTemplate& controlsToRecord() override { return record_; }
    // The pointer leads into this object and is null for a form without SEPA accounts, so it must
    // not outlive the form.
    [[nodiscard]] const SepaAccounts* sepaAccounts() const override {
        return sepa_ ? &*sepa_ : nullptr;
    }

private:
    TransferTemplate record_;
    std::optional<SepaAccounts> sepa_;
};

// The print job's notes go to standard error.
class ErrorBoxes final : public platform::MessageBoxes {
public:
    explicit ErrorBoxes(Console& console) : console_(console) {}
    // Answers IDOK at once, since nobody sits in front of a window; caption and flags are dropped.
    int messageBox(std::string_view text, std::string_view, unsigned) override {
        console_.writeError("quor-batch: " + platform::windows1252ToUtf8(text) + "\n");
        return platform::IDOK;
    }

private:
    Console& console_;
};

std::string formsText(int count) {
    return std::to_string(count) + (count == 1 ? " Formular" : " Formulare");
}

// Only the given name is put in capitals, so the constant must be in capitals itself. The size
// test comes first because std::equal takes its second range to be as long as the first.
bool isCupsDriver(std::string_view driver) {
    return driver.size() == platform::kCupsDriver.size() &&
           std::equal(
               driver.begin(), driver.end(), platform::kCupsDriver.begin(),
               [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// Why no device opened, in the print job's own words: the print service's absence when the
// device lives there. A printer named with --printer is named back instead of the advice to
// set up a default printer, which would not help.
void reportNoDevice(Console& console, const ChosenPrinters& printers, DesktopPrinters& desktop,
                    platform::MessageBoxes& boxes) {
    printing::PrintJobResult none;
    none.failure = printing::PrintFailure::noDevice;
    // The flag describes the latest request to ChosenPrinters, so this has to run before another
    // device is asked for.
    if (printers.askedTheService() && !desktop.printServiceAnswers()) {
        none.failure = printing::PrintFailure::serviceUnreachable;
    } else if (!printers.namedEntry().empty()) {
        console.writeError("quor-batch: Der mit --printer genannte Drucker „" +
                           platform::windows1252ToUtf8(printers.namedEntry()) +
                           "“ lässt sich nicht öffnen.\n");
        return;
    }
    printing::reportPrintJob(none, boxes);
}

} // namespace

// A PDF file wins over a named entry, and that over the desktop's default. The flag is cleared
// first so that an answer from an earlier opening does not linger.
std::string ChosenPrinters::defaultPrinterEntry() {
    askedTheService_ = false;
    if (!pdfPath_.empty()) {
        return std::string(kPdfEntry);
    }
    if (!entry_.empty()) {
        return entry_;
    }
    std::string entry = desktop_.defaultPrinterEntry();
    // No entry: the service would have named its default destination.
    askedTheService_ = entry.empty();
    return entry;
}

std::unique_ptr<platform::PrinterContext> ChosenPrinters::createDevice(std::string_view driverName,
                                                                       std::string_view deviceName,
                                                                       std::string_view port) {
    // The driver and port passed in are replaced here: the port is only the placeholder from
    // kPdfEntry.
    if (!pdfPath_.empty()) {
        return desktop_.createDevice(platform::kPdfDriver, deviceName, pdfPath_);
    }
    askedTheService_ = isCupsDriver(driverName);
    return desktop_.createDevice(driverName, deviceName, port);
}

void ChosenPrinters::selectPdfForm(int number, int count) {
    // Starts from the base path, not from the last numbered one; otherwise the second of three
    // forms would become "out-1-2.pdf".
    pdfPath_ = numberedPdfPath(pdfBase_, number, count);
}

std::string numberedPdfPath(std::string_view path, int number, int count) {
    if (count <= 1) {
        return std::string(path);
    }
    const std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot counts as the extension's only inside the last path part and not at its start.
    // "out.d/form" and "dir/.pdf" therefore get the number at the very end.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
        dot == (slash == std::string_view::npos ? 0 : slash + 1)) {
        dot = path.size();
    }
    // The width follows the count, so names sort in print order: form 7 of 12 gives width 2 and
    // "-07".
    const int width = static_cast<int>(std::to_string(count).size());
    char digits[16];
    std::snprintf(digits, sizeof digits, "-%0*d", width, number);
    return std::string(path.substr(0, dot)) + digits + std::string(path.substr(dot));
}

int printForms(Console& console, ChosenPrinters& printers, DesktopPrinters& desktop,
               const PrintLayout& layout, const std::vector<FilledForm>& forms) {
    const std::filesystem::path corrections = desktop.printerCorrectionsPath();
    const int count = static_cast<int>(forms.size());
    printing::PrinterDevice device(printers);
    ErrorBoxes boxes(console);
    editor::PrintedTotals totals;
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || printers.printsToPdf()) {
            // Every PDF form is a file of its own; a queue is opened once, as the editor does.
            if (printers.printsToPdf()) {
                printers.selectPdfForm(i + 1, count);
            }
            device.openPrinterDevice();
            if (device.deviceHandle() == nullptr) {
                // Without a device the others cannot reach one either.
                reportNoDevice(console, printers, desktop, boxes);
                // Assigned, not added: forms that failed earlier are already in the difference.
                // With 5 forms, 2 in the totals and 1 failed, a failed opening gives 3.
                failed = count - totals.count();
                break;
            }
            if (!corrections.empty()) {
                device.setCorrection(
                    forms::loadPrinterCorrection(corrections, device.deviceName()));
            }
        }
        if (count > 1 && console.errorIsTerminal()) {
            console.writeError("Formular " + std::to_string(i + 1) + " von " +
                               std::to_string(count) + " …\n");
        }
        FilledPrintForm form(forms[static_cast<std::size_t>(i)]);
        const printing::PrintJobResult job = printing::runPrintJob(device, layout, form, boxes);
        // A job that fails alone does not end the run; the next form is still tried.
        if (!job.reachedDevice) {
            ++failed;
            continue;
        }
        // An overflowing sum is only reported. The form was printed, so it does not count as
        // failed.
        if (!totals.add(form.controlsToRecord().amount())) {
            (void)boxes.messageBox(editor::kSumOverflowMessage, {}, 0);
        }
    }
    device.closePrinterDevice();

    std::string summary =
        formsText(totals.count()) + " gedruckt, Summe " + amountText(totals.sum()).str() + ".";
    if (failed > 0) {
        summary += " " + formsText(failed) + " nicht gedruckt.";
    }
    console.writeError(summary + "\n");
    return failed > 0 ? 2 : 0;
}

} // namespace quor::batch
