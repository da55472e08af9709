#pragma once

#include "platform/dialog.h"

#include <string_view>

namespace quor::shell {

inline constexpr std::string_view kVersionLine = "Version 2.2";

// The logic of the About and warranty dialogs: both only show the version line and close on
// their button or on Escape.
class InformationDialog : public platform::DialogHandler {
public:
    void setup(platform::DialogControls& dialog) override;
    void notify(platform::DialogControls& dialog, const platform::ControlEvent& event) override;
};

// Run DLG_ABOUT and DLG_GARANTIE modally; the answer of the dialog is of no use to the caller.
void showAboutDialog(platform::DialogRunner& runner);
void showWarrantyDialog(platform::DialogRunner& runner);

} // namespace quor::shell
