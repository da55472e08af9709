#pragma once

#include "platform/dialog.h"
#include "shell/launchers.h"

namespace quor::shell {

// Commands 301 and 302: the two calibration dialogs over the main window. They work with or
// without an open folder and change only the current print layout and the saved flag.
class CalibrationCommands final : public CalibrationLauncher {
public:
    explicit CalibrationCommands(platform::DialogRunner& runner) : runner_(runner) {}

    void runPrintPositionDialog(ApplicationState& state) override;
    void runPaperCrumpledDialog(ApplicationState& state) override;

private:
    platform::DialogRunner& runner_;
};

} // namespace quor::shell
