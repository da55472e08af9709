/*
 * Offers the directory held in the installer state for editing, then turns a drive button into an
 * accepted choice and a decline into an aborted setup. A drive click passes the typed text through
 * the length check, the home directory step and the path check before any state changes; a failed
 * check shows a message and leaves the dialog open. Whoever runs the dialog finds the outcome in
 * the shared state, and the button pressed in the dialog's result.
 */
#include "install/setup_dialog.h"

#include "install/install_texts.h"
#include "resources/install/install_dialogs.h"

namespace quor::install {

using platform::IDNO;
using platform::MB_DEFBUTTON2;
using platform::MB_ICONEXCLAMATION;
using platform::MB_OK;
using platform::MB_YESNO;

SetupDialog::SetupDialog(InstallerState& state, InstallFileSystem& files)
    : state_(state), files_(files) {}

void SetupDialog::setup(platform::DialogControls& dialog) {
    dialog.setItemText(resources::kSetupDirectoryEdit, state_.targetDirectory);
}

void SetupDialog::notify(platform::DialogControls& dialog, const platform::ControlEvent& event) {
    if (event.code != platform::Notification::clicked) {
        return;
    }
    switch (event.control) {
    case resources::kSetupDriveAButton:
        accept(dialog, event.control, "A:");
        return;
    case resources::kSetupDriveBButton:
        accept(dialog, event.control, "B:");
        return;
    case resources::kSetupDeclineButton:
    case platform::kDialogCancel:
        state_.setupAborted = true;
        dialog.endDialog(event.control);
        return;
    default:
        return;
    }
}

void SetupDialog::accept(platform::DialogControls& dialog, int button, std::string_view drive) {
    // One character more than may be typed, so that a longer name shows rather than being cut.
    const std::string typed =
        dialog.itemText(resources::kSetupDirectoryEdit, kTargetDirectoryLimit + 2);
    // The limit applies to the text as typed, before the home directory is put in; the expanded
    // path is judged by the next check.
    if (typed.size() > kTargetDirectoryLimit) {
        refuse(dialog, kDirectoryTooLongMessage);
        return;
    }
    const std::optional<std::string> home = files_.homeDirectory();
    const std::optional<std::string> directory = withHomeDirectory(typed, home);
    // The directory goes into a menu command and a desktop entry; refused here rather than
    // read back as something else there.
    if (!directory || !isAcceptableTargetDirectory(*directory)) {
        refuse(dialog, kDirectoryRefusedMessage);
        return;
    }
    state_.targetDirectory = *directory;
    // Cleared before the question about an existing directory, since a No there sets it again.
    state_.setupAborted = false;
    // A No does not keep the dialog open: the drive is still stored and the dialog ends with the
    // button's number, so only setupAborted tells the two outcomes apart.
    confirmExistingDirectory(dialog);
    state_.sourceDrive = std::string(drive);
    dialog.endDialog(button);
}

void SetupDialog::refuse(platform::DialogControls& dialog, std::string_view message) {
    (void)dialog.messageBox(message, kInstallCaption, MB_OK | MB_ICONEXCLAMATION);
    dialog.setFocus(resources::kSetupDirectoryEdit);
}

void SetupDialog::confirmExistingDirectory(platform::DialogControls& dialog) {
    if (!directoryExists(files_, state_.targetDirectory)) {
        return;
    }
    // No is the default button, so a hasty Enter does not agree to using a directory that exists.
    if (dialog.messageBox(kDirectoryExistsQuestion, kInstallCaption, MB_YESNO | MB_DEFBUTTON2) ==
        IDNO) {
        state_.setupAborted = true;
    }
}

} // namespace quor::install
