/*
 * Prints filled forms one job at a time, to a printer or to PDF files, and keeps that output off
 * the folder and its journal. ChosenPrinters stands between the print device and the desktop's
 * printers: it answers the request for a default printer with the choice of the command line and
 * swaps in the real PDF path when the device is created. It also remembers whether the print
 * service was asked last, which decides the message when no device opens. A PDF form therefore has
 * to be selected before the device is opened for it.
 */
#include "batch/batch_printing.h"

#include "fill/payment.h"
#include "folder/file_keys.h"
#include "forms/field_overflow.h"
#include "forms/printer_correction.h"
#include "payments/journal.h"
#include "platform/windows1252.h"
#include "printing/form_check.h"
#include "printing/print_job.h"
#include "printing/printer_device.h"
#include "values/amount_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace quor::batch {

using folder::SepaAccounts;

namespace {

// The port must be two characters at least; the real path is handed over in createDevice.
constexpr std::string_view kPdfEntry = "quor-batch,PDF,batch.pdf";

// The print job's form: what was filled in, read back as it is.
class FilledPrintForm final : public printing::PrintableForm {
public:
    // `form.record` must hold a value, as it is dereferenced untested. Record and accounts are
    // copied, so the job works on data of its own.
    explicit FilledPrintForm(const FilledForm& form) : record_(*form.record), sepa_(form.sepa) {}
    void setFormCursor(platform::CursorShape) override {}
    const folder::TransferTemplate& controlsToRecord() override { return record_; }
    [[nodiscard]] const SepaAccounts* sepaAccounts() const override {
        // Points into this object, so it is valid only as long as the form lives; null when the
        // form has no SEPA accounts.
        return sepa_ ? &*sepa_ : nullptr;
    }

private:
    folder::TransferTemplate record_;
    std::optional<SepaAccounts> sepa_;
};

// The print job's notes go to standard error.
class ErrorBoxes final : public platform::MessageBoxes {
public:
    explicit ErrorBoxes(Console& console) : console_(console) {}
    int messageBox(std::string_view text, std::string_view, unsigned) override {
        console_.writeError("quor-batch: " + platform::windows1252ToUtf8(text) + "\n");
        // There is nobody to ask in a batch run, so every box counts as confirmed.
        return platform::IDOK;
    }

private:
    Console& console_;
};

std::string formsText(int count) {
    return std::to_string(count) + (count == 1 ? " Formular" : " Formulare");
}

bool isDriver(std::string_view driver, std::string_view name) {
    // Only `driver` is raised to upper case, so `name` must be given in capitals: "pdf" matches
    // "PDF", but not the other way round. The lengths are compared first because std::equal would
    // otherwise read past a shorter `name`.
    return driver.size() == name.size() &&
           std::equal(driver.begin(), driver.end(), name.begin(), [](char a, char b) {
               // The cast is needed because toupper is undefined for negative values, which a
               // plain char above 127 may be.
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

bool isCupsDriver(std::string_view driver) {
    return isDriver(driver, platform::kCupsDriver);
}

// Why no device opened, in the print job's own words: the print service's absence when the
// device lives there. A printer named with --printer is named back instead of the advice to
// set up a default printer, which would not help.
void reportNoDevice(Console& console, const ChosenPrinters& printers, DesktopPrinters& desktop,
                    platform::MessageBoxes& boxes) {
    printing::PrintJobResult none;
    none.failure = printing::PrintFailure::noDevice;
    // Tested before the named printer: with the service down, a queue given with --printer is
    // reported as the missing service, not as a wrong name.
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

// The editor's finding for the first text of the form that overflows, with the form's place in
// front and the way past it behind; nothing when every text fits.
std::optional<std::string> overflowRefusal(const PrintRequest& request,
                                           const printing::PrinterDevice& device,
                                           std::size_t index) {
    const FilledForm& filled = request.forms[index];
    const SepaAccounts* sepa = filled.sepa ? &*filled.sepa : nullptr;
    for (const forms::FieldCheck& check :
         printing::checkPrintedFields(request.form, request.layout, device, *filled.record, sepa)) {
        if (check.overflows()) {
            // `where` may be empty or shorter than the forms; the message then starts without a
            // place.
            const std::string where = index < request.where.size() ? request.where[index] : "";
            return where +
                   platform::windows1252ToUtf8(forms::overflowFinding(request.form, check)) +
                   " Mit --trotzdem wird trotzdem gedruckt.";
        }
    }
    return std::nullopt;
}

} // namespace

std::string ChosenPrinters::defaultPrinterEntry() {
    // Cleared first, so that an answer from an earlier call does not linger when --pdf or
    // --printer decides. --pdf wins over --printer, and the desktop is asked last.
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
    if (!pdfPath_.empty()) {
        // Driver and port of the caller are dropped here: the port was only the placeholder from
        // kPdfEntry, and the path takes its place without having to fit into an entry.
        return desktop_.createDevice(platform::kPdfDriver, deviceName, pdfPath_);
    }
    askedTheService_ = isCupsDriver(driverName);
    return desktop_.createDevice(driverName, deviceName, port);
}

void ChosenPrinters::selectPdfForm(int number, int count) {
    // Built from pdfBase_, not from the last pdfPath_, so numbers do not pile up: "out.pdf" gives
    // "out-1.pdf", then "out-2.pdf". Call it only with --pdf, since an empty base with several
    // forms would give "-1", which the other methods would take for a PDF path.
    pdfPath_ = numberedPdfPath(pdfBase_, number, count);
}

std::vector<std::string> ChosenPrinters::outputFiles(int count) {
    std::vector<std::string> files;
    if (!pdfBase_.empty()) {
        for (int number = 1; number <= count; ++number) {
            // The same function as in selectPdfForm, so the names checked beforehand are the names
            // written later.
            files.push_back(numberedPdfPath(pdfBase_, number, count));
        }
        return files;
    }
    const std::optional<printing::PrinterEntry> entry =
        printing::splitPrinterEntry(defaultPrinterEntry());
    if (entry && isDriver(entry->driverName, platform::kPdfDriver)) {
        // Such an entry names one file, whatever the count.
        files.push_back(entry->port);
    }
    return files;
}

std::optional<KeptFileHit> guardFolderFile(ChosenPrinters& printers, int count,
                                           const std::string& folderPath) {
    const std::optional<platform::FileKey> folder = folder::fileKeyOf(folderPath);
    if (!folder) {
        // Without a key for the folder there is nothing to compare with, and no protection is set
        // up either.
        return std::nullopt;
    }
    const std::filesystem::path journal = payments::journalPathFor(folderPath);
    const std::optional<platform::FileKey> journalKey = folder::fileKeyOf(journal);
    for (const std::string& output : printers.outputFiles(count)) {
        std::string name = platform::windows1252ToUtf8(output);
        const std::optional<platform::FileKey> key = folder::fileKeyOf(name);
        // `key` is tested first because two empty optionals compare equal: an output and a journal
        // that both have no key would otherwise count as a hit.
        if (key && (key == folder || key == journalKey)) {
            return KeptFileHit{std::move(name), key == folder};
        }
    }
    // The journal may only come about with the first form paid.
    printers.protectFiles([folder, journal] {
        // Folder key and journal path are captured as copies, so this may run after
        // guardFolderFile has returned. The journal's key is looked up anew at each call.
        std::vector<platform::FileKey> kept{*folder};
        if (const std::optional<platform::FileKey> now = folder::fileKeyOf(journal)) {
            kept.push_back(*now);
        }
        return kept;
    });
    return std::nullopt;
}

std::string numberedPdfPath(std::string_view path, int number, int count) {
    if (count <= 1) {
        return std::string(path);
    }
    const std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot counts as the start of an extension only within the file name and not at its
    // beginning. In "a.b/out" the dot (1) lies before the slash (3), so the number goes to the
    // end: "a.b/out-1". ".pdf" becomes ".pdf-1".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
        dot == (slash == std::string_view::npos ? 0 : slash + 1)) {
        dot = path.size();
    }
    // As many digits as the count has, so the names sort in the order of the forms: form 7 of 12
    // gives "-07", of 120 "-007".
    const int width = static_cast<int>(std::to_string(count).size());
    char digits[16];
    std::snprintf(digits, sizeof digits, "-%0*d", width, number);
    return std::string(path.substr(0, dot)) + digits + std::string(path.substr(dot));
}

int printForms(Console& console, ChosenPrinters& printers, DesktopPrinters& desktop,
               const PrintRequest& request) {
    const std::vector<FilledForm>& forms = request.forms;
    const std::filesystem::path corrections = desktop.printerCorrectionsPath();
    const int count = static_cast<int>(forms.size());
    printing::PrinterDevice device(printers);
    ErrorBoxes boxes(console);
    fill::PrintedTotals totals;
    const auto openDevice = [&](int number) {
        // Every PDF form is a file of its own; a queue is opened once, as the editor does.
        if (printers.printsToPdf()) {
            // Must come before the device is opened, because createDevice takes the path selected
            // here.
            printers.selectPdfForm(number, count);
        }
        device.openPrinterDevice();
        if (device.deviceHandle() != nullptr && !corrections.empty()) {
            // Only possible after opening, as the correction is looked up by the name of the
            // opened device.
            device.setCorrection(forms::loadPrinterCorrection(corrections, device.deviceName()));
        }
        return device.deviceHandle() != nullptr;
    };
    // Opened before the check, which measures the texts against the device. If this fails, the
    // check is skipped and the loop below reports it.
    const bool opened = openDevice(1);
    if (opened && !request.anyway) {
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (const std::optional<std::string> overflow = overflowRefusal(request, device, i)) {
                console.writeError("quor-batch: " + *overflow + "\n");
                return 1;
            }
        }
    }
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        // The first form uses the device opened above. Later ones reopen it only for PDF, while a
        // printer stays open for all jobs.
        if (!opened || (i > 0 && printers.printsToPdf() && !openDevice(i + 1))) {
            // Without a device the others cannot reach one either.
            reportNoDevice(console, printers, desktop, boxes);
            // Set anew rather than added to, so that earlier failures are not counted twice: of 5
            // forms, with 1 and 3 printed, 2 failed and no device for 4, this gives 5 - 2 = 3.
            failed = count - totals.count();
            break;
        }
        if (count > 1 && console.errorIsTerminal()) {
            console.writeError("Formular " + std::to_string(i + 1) + " von " +
                               std::to_string(count) + " …\n");
        }
        FilledPrintForm form(forms[static_cast<std::size_t>(i)]);
        const printing::PrintJobResult job =
            printing::runPrintJob(device, request.layout, form, boxes);
        // A failed job does not end the run; the next form is still tried, and `reached` is not
        // told of this one.
        if (!job.reachedDevice) {
            ++failed;
            continue;
        }
        // Calling an empty std::function would throw, and the callback is optional.
        if (request.reached) {
            request.reached(static_cast<std::size_t>(i));
        }
        if (!totals.add(form.controlsToRecord().amount())) {
            (void)boxes.messageBox(fill::kSumOverflowMessage, {}, 0);
        }
    }
    device.closePrinterDevice();

    std::string summary = formsText(totals.count()) + " gedruckt, Summe " +
                          values::amountText(totals.sum()).str() + ".";
    if (failed > 0) {
        summary += " " + formsText(failed) + " nicht gedruckt.";
    }
    console.writeError(summary + "\n");
    // 2 even when some forms were printed; 1 is kept for the check that stopped everything
    // beforehand.
    return failed > 0 ? 2 : 0;
}

} // namespace quor::batch
