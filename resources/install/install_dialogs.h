#pragma once

#include "resources/dialog_template.h"

#include <string_view>

namespace quor::resources {

// Controls of the installer's main window DLG_MAIN.
inline constexpr int kInstallCancelButton = 2;
inline constexpr int kInstallProgressFrame = 102;
inline constexpr int kInstallFileText = 105;

// Controls of the setup dialog DLG_SETUP.
inline constexpr int kSetupDirectoryEdit = 111;
inline constexpr int kSetupDriveAButton = 112;
inline constexpr int kSetupDriveBButton = 113;
inline constexpr int kSetupDeclineButton = 114;

// The line under the product name in DLG_MAIN.
inline constexpr std::string_view kInstallSubtitle = "\xDC"
                                                     "berweisungen drucken";

// DLG_MAIN "Installation": the installer's modeless main window.
[[nodiscard]] const DialogTemplate& installMainDialog();

// DLG_SETUP "SetUp einstellen": the questions before the installation.
[[nodiscard]] const DialogTemplate& installSetupDialog();

} // namespace quor::resources
