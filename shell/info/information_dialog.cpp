/*
 * Runs the About and warranty dialogs through one shared kind of handler. Each show function keeps
 * its handler on the stack until the modal run returns; the handler fills in the version line and
 * ends the dialog on a click of either closing control.
 */
#include "shell/info/information_dialog.h"

#include "resources/help/info_dialogs.h"

namespace quor::shell {

void InformationDialog::setup(platform::DialogControls& dialog) {
    dialog.setItemText(resources::kVersionLineControl, kVersionLine);
}

void InformationDialog::notify(platform::DialogControls& dialog,
                               const platform::ControlEvent& event) {
    if (event.code != platform::Notification::clicked) {
        return;
    }
    // Button 1 is the confirm response; Escape and the close box arrive as control 2.
    if (event.control == platform::kDialogOk || event.control == platform::kDialogCancel) {
        // The control number becomes the dialog's result, which both show functions discard.
        dialog.endDialog(event.control);
    }
}

void showAboutDialog(platform::DialogRunner& runner) {
    InformationDialog handler;
    static_cast<void>(runner.runModal(resources::aboutDialog(), handler));
}

void showWarrantyDialog(platform::DialogRunner& runner) {
    InformationDialog handler;
    static_cast<void>(runner.runModal(resources::warrantyDialog(), handler));
}

} // namespace quor::shell
