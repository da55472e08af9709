#pragma once

#include "shell/application_state.h"

namespace quor::shell {

// Hooks for the parts of the program that the main window starts but that live elsewhere. The
// main window works without them: a missing hook makes its command do nothing.

// The transfer editor, run modally over the main window by command 201 once a folder is open
// and its header passed the check.
class EditorLauncher {
public:
    virtual ~EditorLauncher() = default;
    virtual void runTransferEditor(ApplicationState& state) = 0;
    // Command 202: the editor, reading an invoice at once; without it just the editor.
    virtual void readInvoice(ApplicationState& state) { runTransferEditor(state); }
};

// The calibration dialogs of the "Druckposition" menu: commands 301 and 302.
class CalibrationLauncher {
public:
    virtual ~CalibrationLauncher() = default;
    virtual void runPrintPositionDialog(ApplicationState& state) = 0;
    virtual void runPaperCrumpledDialog(ApplicationState& state) = 0;

    // The items added beside them for the form view; a launcher without them does nothing.
    virtual void runFormView(ApplicationState& /*state*/) {}
    virtual void runTestPrint(ApplicationState& /*state*/) {}
    virtual void runCorrectFromTestPrint(ApplicationState& /*state*/) {}
    virtual void runPrinterCorrection(ApplicationState& /*state*/) {}
    // The folder's paper form, classic or SEPA.
    virtual void runFormChoice(ApplicationState& /*state*/) {}
};

// The payment commands of the "Überweisungen" menu, over the open folder: the payment list
// (203) and the SEPA file of the collected transfers (204).
class PaymentsLauncher {
public:
    virtual ~PaymentsLauncher() = default;
    virtual void runPaymentList(ApplicationState& state) = 0;
    virtual void runSepaFile(ApplicationState& state) = 0;
};

struct ShellHooks {
    EditorLauncher* editor = nullptr;
    CalibrationLauncher* calibration = nullptr;
    PaymentsLauncher* payments = nullptr;
};

} // namespace quor::shell
