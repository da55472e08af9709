/*
 * Runs the commands for the print layout, the form and the printer's correction, passing parts of
 * the shared state to dialogs and print functions. The layout dialogs and the form choice need
 * only the dialog runner; the other commands use the services from setFormServices and do nothing
 * while the ones they need are null. A correction takes one path: havePrinter checks the device, a
 * dialog edits a local copy, and keepCorrection makes that copy current and writes it to the file.
 */
#include "shell/calibration_commands.h"

#include "forms/builtin_forms.h"
#include "printing/calibration_dialogs.h"
#include "printing/correction_dialogs.h"
#include "printing/form_choice_dialog.h"
#include "printing/sepa_print.h"
#include "printing/test_page.h"
#include "resources/forms/form_dialogs.h"

namespace quor::shell {

using folder::SepaAccounts;

namespace {

constexpr std::string_view kCorrectionCaption = "Druckerkorrektur";
constexpr std::string_view kTestPrintCaption = "Probedruck";

} // namespace

// Looked up anew on each call, so a newly chosen form counts from the next command on.
const forms::FormDescription& currentFormDescription(const ApplicationState& state) {
    return printing::formDescription(state.templates.sepa().settings().form);
}

// The form is kept in the folder's SEPA settings and the layout in the state itself, so the dialog
// needs both.
void CalibrationCommands::runFormChoice(ApplicationState& state) {
    (void)printing::runFormChoiceDialog(runner_, state.templates.sepa(), state.printLayout,
                                        state.folderSaved);
}

void CalibrationCommands::runPrintPositionDialog(ApplicationState& state) {
    // The dialog's result is not used: what it confirmed is already in the layout.
    (void)printing::runPrintPositionDialog(runner_, state.printLayout, state.folderSaved);
}

void CalibrationCommands::runPaperCrumpledDialog(ApplicationState& state) {
    (void)printing::runPaperCrumpledDialog(runner_, state.printLayout, state.folderSaved);
}

void CalibrationCommands::runFormView(ApplicationState& state) {
    if (services_.formView != nullptr) {
        services_.formView->runFormView(state, currentFormDescription(state));
    }
}

// Missing services give a silent false, since there may be no box to report with; a missing device
// is reported. Callers may use the printer and the message boxes unchecked only after true.
bool CalibrationCommands::havePrinter(std::string_view caption) {
    if (services_.printer == nullptr || services_.messageBoxes == nullptr) {
        return false;
    }
    if (services_.printer->deviceHandle() != nullptr) {
        return true;
    }
    // An empty job result marked noDevice yields the text from printJobMessage, so no separate
    // wording is kept here.
    printing::PrintJobResult none;
    none.failure = printing::PrintFailure::noDevice;
    services_.messageBoxes->messageBox(printing::printJobMessage(none), caption,
                                       platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

const SepaAccounts* sampleSepaAccountsFor(const ApplicationState& state) {
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // for the caller.
    static const SepaAccounts samples = printing::sampleSepaAccounts();
    return state.templates.sepa().settings().form == folder::SepaForm::sepa ? &samples : nullptr;
}

void CalibrationCommands::runTestPrint(ApplicationState& state) {
    printTestPage(state, printing::sampleFormRecord(), sampleSepaAccountsFor(state));
}

void CalibrationCommands::printTestPage(ApplicationState& state,
                                        const folder::TransferTemplate& record,
                                        const SepaAccounts* sepa) {
    // Only the pointers are checked, because they are dereferenced below; havePrinter would add a
    // message of its own for a missing device.
    if (services_.printer == nullptr || services_.messageBoxes == nullptr) {
        return;
    }
    // A test print without a printer says so the way a form does.
    (void)printing::runTestPrint(*services_.printer, state.printLayout,
                                 currentFormDescription(state), record, sepa,
                                 *services_.messageBoxes);
}

void CalibrationCommands::runCorrectFromTestPrint(ApplicationState& state) {
    if (!havePrinter(kTestPrintCaption)) {
        return;
    }
    const forms::FormDescription& form = currentFormDescription(state);
    // A copy for the dialog to work on: on cancel the printer keeps its own correction.
    forms::PrinterCorrection correction = services_.printer->correction();
    // The readings are taken at the test page's marks, where this layout printed them.
    const printing::ReadingFrame frame = printing::testPageReadingFrame(state.printLayout, form);
    printing::TestPrintReadingsDialog dialog({state.printLayout, state.folderSaved, correction,
                                              frame.corner, frame.width, frame.height});
    // Must be taken before keepCorrection replaces the printer's value, as the note compares old
    // and new.
    const forms::PrinterCorrection before = services_.printer->correction();
    // The order matters: keepCorrection changes the printer and the file, so it may run only after
    // OK. The note follows only a change that was also written; a failed write has already been
    // reported there.
    if (runner_.runModal(resources::testPrintReadingsDialog(), dialog) == platform::kDialogOk &&
        keepCorrection(correction)) {
        // A file the user does not see changed: say what.
        services_.messageBoxes->messageBox(
            printing::correctionChangeNote(services_.printer->deviceName(), before, correction),
            "Hinweis", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

// The state is not needed, because the correction belongs to the printer and not to the folder.
void CalibrationCommands::runPrinterCorrection(ApplicationState& /*state*/) {
    if (!havePrinter(kCorrectionCaption)) {
        return;
    }
    forms::PrinterCorrection correction = services_.printer->correction();
    printing::PrinterCorrectionDialog dialog(services_.printer->deviceName(), correction);
    if (runner_.runModal(resources::printerCorrectionDialog(), dialog) == platform::kDialogOk) {
        (void)keepCorrection(correction);
    }
}

// Needs a printer and message boxes, which both callers ensure through havePrinter. An unchanged
// correction returns early, without touching the file.
bool CalibrationCommands::keepCorrection(const forms::PrinterCorrection& correction) {
    if (correction == services_.printer->correction()) {
        return false;
    }
    // It holds for this run even when it cannot be kept for the next.
    services_.printer->setCorrection(correction);
    // Stored under the device name, so the file can hold corrections for several printers.
    if (!forms::savePrinterCorrection(services_.correctionsFile, services_.printer->deviceName(),
                                      correction)
             .ok()) {
        services_.messageBoxes->messageBox(
            "Die Druckerkorrektur kann nicht gespeichert werden. Sie gilt nur, bis Quor beendet "
            "wird.",
            "Fehler !", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // False means only that nothing was written; the new correction is already active in the
        // printer.
        return false;
    }
    return true;
}

} // namespace quor::shell
