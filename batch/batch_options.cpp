#include "batch/batch_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <utility>

// CLI11 reads the words; one CLI::App is built per command from its option table. Its
// callbacks run as each option is read, so a wrong word stops the reading where it stands and
// the first one from the left is reported.
namespace quor::batch {

namespace {

// Words from the command line hold no NUL byte, so a NUL marks what shieldWord adds.
constexpr char kMark = '\0';

// CLI11 reads "-ofile" as -o with the value "file" and "-hx" as -h -x, "--force=1" and
// "--force=true" as --force, and "--format=" as --format waiting for the next word. Here a
// short option stands alone and every "--name=" carries its value, also an empty one. A mark
// after the "-" of a longer short word makes it one CLI11 does not know, and a mark after the
// first "=" makes the value never empty and never a flag's value. This holds wherever the word
// stands, so CLI11 still decides which words are values; each value and operand loses the marks.
std::string shieldWord(const std::string& word) {
    std::string shielded = word;
    if (word.starts_with("--")) {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) {
            shielded.insert(equals + 1, 1, kMark);
        }
    } else if (word.size() > 2 && word.front() == '-') {
        shielded.insert(1, 1, kMark);
    }
    return shielded;
}

std::string unshielded(std::string text) {
    std::erase(text, kMark);
    return text;
}

// A word that is not an option of the command, or an option used wrongly.
enum class Fault { unknownOption, missingValue, valueForFlag, givenTwice };

// Thrown from an option's callback, so that the reading stops at the wrong word.
class WordRefused : public CLI::ParseError {
public:
    WordRefused(Fault what, std::string refused)
        : CLI::ParseError("WordRefused", refused, CLI::ExitCodes::ArgumentMismatch), fault(what),
          word(std::move(refused)) {}

    Fault fault;
    std::string word; // the option's long name, or the whole unknown word
};

std::string faultText(Fault fault, const std::string& word) {
    switch (fault) {
    case Fault::unknownOption:
        return "Unbekannte Option „" + word + "“.";
    case Fault::missingValue:
        return "Die Option „--" + word + "“ braucht einen Wert.";
    case Fault::valueForFlag:
        return "Die Option „--" + word + "“ nimmt keinen Wert.";
    case Fault::givenTwice:
        return "Die Option „--" + word + "“ steht zweimal.";
    }
    return {};
}

// The German message for what stopped the reading. CLI11 itself refuses only an option whose
// value is missing; that happens when the words run out, so it is the option of the last word.
std::string refusalText(const std::exception& error, const CLI::App& app,
                        std::span<const std::string> words) {
    if (const auto* refused = dynamic_cast<const WordRefused*>(&error)) {
        return faultText(refused->fault, refused->word);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !words.empty()) {
        const CLI::Option* option = app.get_option_no_throw(words.back());
        if (option != nullptr && !option->get_lnames().empty()) {
            return faultText(Fault::missingValue, option->get_lnames().front());
        }
    }
    // Only an option table CLI11 cannot take comes here.
    return "Die Befehlszeile kann nicht gelesen werden.";
}

// The words CLI11 left, in their order: before the first "--" each is an operand or an unknown
// option, after it an operand. The first unknown option, if any.
std::optional<std::string> takeOperands(const CLI::App& app, std::vector<std::string>& operands) {
    bool optionsEnded = false;
    for (std::string word : app.remaining()) {
        word = unshielded(std::move(word));
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word.starts_with('-') && word != "-") {
            return word;
        }
        operands.push_back(std::move(word));
    }
    return std::nullopt;
}

constexpr OptionRule kHelp{"help", 'h', false};

std::string optionNames(const OptionRule& rule) {
    std::string names = "--" + std::string(rule.name);
    if (rule.shortName != 0) {
        names = std::string{'-', rule.shortName, ','} + names;
    }
    return names;
}

// A flag's result is "true" unless a value was attached, which always holds the mark.
bool hasAttachedValue(const CLI::results_t& results) {
    return !results.empty() && results.front().find(kMark) != std::string::npos;
}

void addOption(CLI::App& app, const OptionRule& rule, Arguments& parsed) {
    const std::string key(rule.name);
    CLI::Option* option = nullptr;
    if (rule.takesValue) {
        option = app.add_option(optionNames(rule), [&parsed, key](const CLI::results_t& results) {
            if (parsed.values.contains(key)) {
                throw WordRefused(Fault::givenTwice, key);
            }
            parsed.values[key] = unshielded(results.front());
            return true;
        });
        option->expected(1);
    } else {
        option = app.add_option(optionNames(rule), [&parsed, key](const CLI::results_t& results) {
            if (hasAttachedValue(results)) {
                throw WordRefused(Fault::valueForFlag, key);
            }
            parsed.values[key] = {};
            return true;
        });
        option->expected(0);
    }
    option->trigger_on_parse();
}

} // namespace

ParsedArguments parseArguments(std::span<const std::string> words,
                               std::span<const OptionRule> rules) {
    Arguments parsed;
    CLI::App app;
    // CLI11 takes the words last first.
    std::vector<std::string> reversed;
    reversed.reserve(words.size());
    std::transform(words.rbegin(), words.rend(), std::back_inserter(reversed), shieldWord);
    std::optional<std::string> stopped;
    try {
        // Words that are neither options nor values stay with CLI11 in their order, the unknown
        // options among them: they are refused here, where their place among the other wrong
        // words is known.
        app.allow_extras();
        // The help is a flag like the others: a wrong word is reported before it.
        app.set_help_flag();
        addOption(app, kHelp, parsed);
        for (const OptionRule& rule : rules) {
            addOption(app, rule, parsed);
        }
        app.parse(std::move(reversed));
    } catch (const std::exception& error) {
        stopped = refusalText(error, app, words);
    }
    // What CLI11 left lies left of where the reading stopped: an unknown option there comes first.
    if (const std::optional<std::string> unknown = takeOperands(app, parsed.operands)) {
        return {std::nullopt, faultText(Fault::unknownOption, *unknown)};
    }
    if (stopped) {
        return {std::nullopt, std::move(*stopped)};
    }
    parsed.help = parsed.values.erase(std::string(kHelp.name)) > 0;
    return {std::move(parsed), {}};
}

} // namespace quor::batch
