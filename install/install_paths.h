#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::install {

inline constexpr std::string_view kDefaultTargetDirectory = "C:\\Quor";
// GetDlgItemText with a buffer of 51.
inline constexpr std::size_t kTargetDirectoryLimit = 50;

// The directory, its separator unless it ends with one, the file name. The separator is the
// last one the directory uses, a backslash when it uses none: "/opt/quor" gives
// "/opt/quor/DEMO.DAT", "C:\Quor" gives "C:\Quor\DEMO.DAT".
[[nodiscard]] std::string targetPath(std::string_view directory, std::string_view fileName);

// The drive directly followed by the file name: "A:QUOR.EXE" is the file in the current
// directory of drive A:.
[[nodiscard]] std::string sourcePath(std::string_view drive, std::string_view fileName);

// A drive letter and a colon with nothing after it: such a path always exists.
[[nodiscard]] bool isBareDrive(std::string_view path);

// Backslash, and the slash of this system's absolute paths.
[[nodiscard]] constexpr bool isPathSeparator(char c) {
    return c == '\\' || c == '/';
}

// The directories that a file path needs, outermost first: every prefix of its directory part
// up to a separator, and the directory part itself. "C:\Quor\QUOR.EXE" needs "C:" and
// "C:\Quor".
[[nodiscard]] std::vector<std::string> directoriesOf(std::string_view filePath);

// A directory typed as "~" or beginning with "~/" or "~\\" lies in the home directory, as in
// every shell: the home's path text takes the place of the "~". Any other text stays as it is;
// nothing when the home directory is needed but has no path text.
[[nodiscard]] std::optional<std::string> withHomeDirectory(std::string_view directory,
                                                           std::optional<std::string_view> home);

// True when a menu command and a desktop entry can carry the directory exactly as typed: no
// bracket, parenthesis, comma, double quote, percent sign or control character, and no blank at
// either end.
[[nodiscard]] bool isAcceptableTargetDirectory(std::string_view directory);

// The format with its first "%s" replaced by the argument, as wvsprintf did; the argument is
// not read as a format.
[[nodiscard]] std::string formatText(std::string_view format, std::string_view argument);
[[nodiscard]] std::string formatText(std::string_view format, std::string_view first,
                                     std::string_view second);

} // namespace quor::install
