#pragma once

#include <filesystem>

namespace quor::platform::qt {

// ${XDG_CONFIG_HOME:-~/.config}/quor/ (DesktopPlaces::quorConfig), where Quor keeps what belongs
// to the computer rather than to a folder.
[[nodiscard]] std::filesystem::path quorConfigDirectory();
// printers.ini there: the printer corrections.
[[nodiscard]] std::filesystem::path printerCorrectionsPath();

// desktop.ini there.
[[nodiscard]] std::filesystem::path desktopConfigPath();

} // namespace quor::platform::qt
