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
    const std::string typed =
        dialog.itemText(resources::kSetupDirectoryEdit, kTargetDirectoryLimit + 1);
    // The directory goes into a menu command and a desktop entry; refused here rather than
    // read back as something else there.
    if (!isAcceptableTargetDirectory(typed)) {
        (void)dialog.messageBox(kDirectoryRefusedMessage, kInstallCaption,
                                MB_OK | MB_ICONEXCLAMATION);
        dialog.setFocus(resources::kSetupDirectoryEdit);
        return;
    }
    state_.targetDirectory = typed;
    state_.setupAborted = false;
    confirmExistingDirectory(dialog);
    state_.sourceDrive = std::string(drive);
    dialog.endDialog(button);
}

void SetupDialog::confirmExistingDirectory(platform::DialogControls& dialog) {
    if (!directoryExists(files_, state_.targetDirectory)) {
        return;
    }
    if (dialog.messageBox(kDirectoryExistsQuestion, kInstallCaption, MB_YESNO | MB_DEFBUTTON2) ==
        IDNO) {
        state_.setupAborted = true;
    }
}

} // namespace quor::install
