#include "batch/batch_options.h"

namespace quor::batch {

ParsedArguments parseArguments(std::span<const std::string> words,
                               std::span<const OptionRule> rules) {
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word == "-" || !word.starts_with("-")) {
            parsed.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            parsed.help = true;
            continue;
        }
        std::string_view name;
        std::optional<std::string> attached;
        const OptionRule* rule = nullptr;
        if (word.starts_with("--")) {
            name = std::string_view(word).substr(2);
            const std::size_t equals = name.find('=');
            if (equals != std::string_view::npos) {
                attached = std::string(name.substr(equals + 1));
                name = name.substr(0, equals);
            }
            for (const OptionRule& candidate : rules) {
                rule = candidate.name == name ? &candidate : rule;
            }
        } else if (word.size() == 2) {
            for (const OptionRule& candidate : rules) {
                rule = candidate.shortName == word[1] ? &candidate : rule;
            }
        }
        if (rule == nullptr) {
            return {std::nullopt, "Unbekannte Option „" + word + "“."};
        }
        const std::string key(rule->name);
        if (!rule->takesValue) {
            if (attached) {
                return {std::nullopt, "Die Option „--" + key + "“ nimmt keinen Wert."};
            }
            parsed.values[key] = {};
            continue;
        }
        if (!attached) {
            if (i + 1 >= words.size()) {
                return {std::nullopt, "Die Option „--" + key + "“ braucht einen Wert."};
            }
            attached = words[++i];
        }
        if (parsed.values.contains(key)) {
            return {std::nullopt, "Die Option „--" + key + "“ steht zweimal."};
        }
        parsed.values[key] = std::move(*attached);
    }
    return {std::move(parsed), {}};
}

} // namespace quor::batch
