#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::platform::progman {

// One command of a program-manager execute string: [Name(argument, argument, ...)].
struct ProgmanCommand {
    std::string name;
    std::vector<std::string> arguments;

    friend bool operator==(const ProgmanCommand&, const ProgmanCommand&) = default;
};

// Reads a string of one or more commands, as the program manager reads them: blanks around
// commands, names and arguments are dropped; an argument in double quotes is taken as it stands
// up to the closing quote, commas and parentheses included. Nothing when the text is not of that
// form, so that a command is never read as something it does not say: a bracket, parenthesis
// or quote inside an unquoted argument, a missing closing bracket, anything after the last
// command but blanks.
[[nodiscard]] std::optional<std::vector<ProgmanCommand>> parseCommands(std::string_view text);

} // namespace quor::platform::progman
