#include "shell/calibration_commands.h"

#include "printing/calibration_dialogs.h"

namespace quor::shell {

void CalibrationCommands::runPrintPositionDialog(ApplicationState& state) {
    // The dialog's result is not used: what it confirmed is already in the layout.
    (void)printing::runPrintPositionDialog(runner_, state.printLayout, state.folderSaved);
}

void CalibrationCommands::runPaperCrumpledDialog(ApplicationState& state) {
    (void)printing::runPaperCrumpledDialog(runner_, state.printLayout, state.folderSaved);
}

} // namespace quor::shell
