#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line of quor-batch after the command's name: its options and operands.
namespace quor::batch {

struct OptionRule {
    std::string_view name; // without the leading "--"
    char shortName = 0;
    bool takesValue = false;
};

struct Arguments {
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> operands;
    bool help = false;

    [[nodiscard]] bool has(std::string_view name) const { return values.contains(name); }
    [[nodiscard]] std::optional<std::string> value(std::string_view name) const {
        const auto found = values.find(name);
        if (found == values.end()) {
            return std::nullopt;
        }
        return found->second;
    }
};

struct ParsedArguments {
    std::optional<Arguments> arguments;
    std::string error;
};

// Reads the words by the command's rules; on failure the message, without the hint to --help.
// The words come from the command line, so none holds a NUL byte.
[[nodiscard]] ParsedArguments parseArguments(std::span<const std::string> words,
                                             std::span<const OptionRule> rules);

} // namespace quor::batch
