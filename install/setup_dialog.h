#pragma once

#include "install/install_platform.h"
#include "install/install_state.h"
#include "platform/dialog.h"

namespace quor::install {

// The logic of the setup dialog DLG_SETUP: the target directory and the drive of the disk, or
// the user declines. Escape and the window's close decline as "Nein, Abbrechen" does; Enter
// presses nothing, since the dialog has no default button.
class SetupDialog final : public platform::DialogHandler {
public:
    SetupDialog(InstallerState& state, InstallFileSystem& files);

    void setup(platform::DialogControls& dialog) override;
    void notify(platform::DialogControls& dialog, const platform::ControlEvent& event) override;

private:
    void accept(platform::DialogControls& dialog, int button, std::string_view drive);
    // The typed directory is not taken: the message, and the edit gets the focus back.
    void refuse(platform::DialogControls& dialog, std::string_view message);
    void confirmExistingDirectory(platform::DialogControls& dialog);

    InstallerState& state_;
    InstallFileSystem& files_;
};

} // namespace quor::install
