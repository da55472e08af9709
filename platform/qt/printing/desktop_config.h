#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quor::platform::qt {

// ${XDG_CONFIG_HOME:-~/.config}/quor/ (DesktopPlaces::quorConfig), where Quor keeps what belongs
// to the computer rather than to a folder.
[[nodiscard]] std::filesystem::path quorConfigDirectory();
// printers.ini there: the printer corrections.
[[nodiscard]] std::filesystem::path printerCorrectionsPath();

// desktop.ini there.
[[nodiscard]] std::filesystem::path desktopConfigPath();

// The value of `key` in `[section]` of an ini file, read as bytes (Windows-1252), like the old
// desktop's profile reader: section and key compare without regard to ASCII case, blanks
// around key and value are dropped, a value in double quotes loses them, lines starting with
// ';' or '#' are comments. The first matching key wins. Nothing when the file cannot be read
// or holds no such key.
[[nodiscard]] std::optional<std::string> readProfileString(const std::filesystem::path& file,
                                                           std::string_view section,
                                                           std::string_view key);

// The same on text already read.
[[nodiscard]] std::optional<std::string>
findProfileString(std::string_view content, std::string_view section, std::string_view key);

} // namespace quor::platform::qt
