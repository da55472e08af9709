#pragma once

#include "batch/console.h"
#include "batch/filled_form.h"
#include "folder/print_layout.h"
#include "folder/transfer_template.h"
#include "forms/form_description.h"
#include "platform/printer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
    // The files a print of `count` forms writes (Windows-1252): the PDF files of --pdf, or the
    // file of an entry with the PDF driver; none for a printer.
    [[nodiscard]] std::vector<std::string> outputFiles(int count);

    [[nodiscard]] std::string defaultPrinterEntry() override;
    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
    createDevice(std::string_view driverName, std::string_view deviceName,
                 std::string_view port) override;
    void protectFiles(platform::ProtectedFiles files) override {
        desktop_.protectFiles(std::move(files));
    }

private:
    platform::PrinterSystem& desktop_;
    std::string entry_;
    std::string pdfBase_;
    std::string pdfPath_;
    bool askedTheService_ = false;
};

// A file the print would write that the folder keeps: its name (UTF-8), and whether it is the
// folder's own file rather than its journal.
struct KeptFileHit {
    std::string name;
    bool folder = true;
};

// Keeps the print out of the files the folder keeps (the folder under `folderPath`, as typed,
// and its journal): the first file the print of `count` forms would write that is one of them,
// under whatever name; else nothing, and the devices refuse them too, should one turn up under
// another name by the time they open it.
[[nodiscard]] std::optional<KeptFileHit> guardFolderFile(ChosenPrinters& printers, int count,
                                                         const std::string& folderPath);

// What is printed: the forms filled in on the folder's layout for its paper form.
struct PrintRequest {
    const folder::PrintLayout& layout;
    const forms::FormDescription& form;
    const std::vector<FilledForm>& forms;
    // For each form, what its messages start with (the table's line); may be empty.
    const std::vector<std::string>& where;
    // --trotzdem: texts that overflow their boxes on the form are printed all the same.
    bool anyway = false;
    // Told of each form (its index) as soon as it reached its device.
    std::function<void(std::size_t)> reached = {};
};

// Prints each form in a job of its own through the editor's print job, with the printer's
// correction from the desktop's file (when it names one for the printer), the progress on a
// terminal and a summary at the end. First every form is checked as the editor checks it before
// it prints: a text longer than its box, or reaching beyond the printable area or the sheet,
// stops the print before the first form with the editor's words (unless `anyway`). 0 when
// every form reached its device, 1 when the check stopped the print, else 2.
[[nodiscard]] int printForms(Console& console, ChosenPrinters& printers, DesktopPrinters& desktop,
                             const PrintRequest& request);

} // namespace quor::batch
