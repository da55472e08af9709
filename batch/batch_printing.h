#pragma once

#include "batch/console.h"
#include "batch/payment_form.h"
#include "folder/print_layout.h"
#include "folder/transfer_template.h"
#include "platform/printer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quor::batch {

// The PDF file of form `number` (from 1) of `count`: the path itself for a single form, else
// with the number before the extension ("out-07.pdf").
[[nodiscard]] std::string numberedPdfPath(std::string_view path, int number, int count);

// The desktop's printers with the choice of the command line in front: an entry given with
// --printer, or a PDF file given with --pdf (whose path need not fit the 79 characters an
// entry may have).
class ChosenPrinters final : public platform::PrinterSystem {
public:
    // Entry and path in Windows-1252; empty for none.
    struct Choice {
        std::string entry;
        std::string pdfPath;
    };

    ChosenPrinters(platform::PrinterSystem& desktop, Choice choice)
        : desktop_(desktop), entry_(std::move(choice.entry)), pdfBase_(choice.pdfPath),
          pdfPath_(std::move(choice.pdfPath)) {}
    [[nodiscard]] bool printsToPdf() const { return !pdfBase_.empty(); }
    // The entry given with --printer; empty for none.
    [[nodiscard]] const std::string& namedEntry() const { return entry_; }
    // Whether the device last asked for lives in the print service: a CUPS queue, or the
    // service's default destination when nothing names a printer.
    [[nodiscard]] bool askedTheService() const { return askedTheService_; }
    // The file of form `number` (from 1) of `count`.
    void selectPdfForm(int number, int count);

    [[nodiscard]] std::string defaultPrinterEntry() override;
    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
    createDevice(std::string_view driverName, std::string_view deviceName,
                 std::string_view port) override;

private:
    platform::PrinterSystem& desktop_;
    std::string entry_;
    std::string pdfBase_;
    std::string pdfPath_;
    bool askedTheService_ = false;
};

// Prints each form in a job of its own through the editor's print job, with the printer's
// correction from the desktop's file (when it names one for the printer), the progress on a
// terminal and a summary at the end. 0 when every form reached its device, else 2.
[[nodiscard]] int printForms(Console& console, ChosenPrinters& printers, DesktopPrinters& desktop,
                             const PrintLayout& layout, const std::vector<FilledForm>& forms);

} // namespace quor::batch
