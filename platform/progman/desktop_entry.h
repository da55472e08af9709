#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quor::platform::progman {

// The texts of the freedesktop.org files that hold a program group and its items. Every input is
// UTF-8; none may hold control characters (the caller refuses them).

// A value of type string in a desktop entry: backslash, and a blank that would be lost at the
// start, escaped.
[[nodiscard]] std::string escapeDesktopString(std::string_view value);

// One argument of an Exec key, quoted in whole: double quote, backquote, dollar and backslash get
// a backslash, a percent sign is doubled, and the string escapes are applied on top, so that the
// program reads back exactly this argument.
[[nodiscard]] std::string execArgument(std::string_view argument);

// Text with the five XML special characters as entities.
[[nodiscard]] std::string escapeXml(std::string_view text);

struct ApplicationEntry {
    std::string name;                // shown in the menu
    std::string program;             // absolute path of the program, started without arguments
    std::string workingDirectory;    // absolute path
    std::optional<std::string> icon; // absolute path of a picture
    std::string category;            // the group's own category
};

[[nodiscard]] std::string applicationEntryText(const ApplicationEntry& entry);

// The .directory file of a group.
[[nodiscard]] std::string directoryEntryText(std::string_view name,
                                             const std::optional<std::string>& icon);

// The .menu file that merges the group into the applications menu: a submenu named after the
// group, described by its .directory file, holding the entries of its category.
[[nodiscard]] std::string groupMenuText(std::string_view name, std::string_view directoryFile,
                                        std::string_view category);

} // namespace quor::platform::progman
