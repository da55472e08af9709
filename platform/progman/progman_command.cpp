/*
 * Parses an execute string in one pass from left to right, without backtracking. parseCommands
 * holds the grammar of brackets, parentheses and commas, while Reader holds the position and reads
 * the single pieces. Any mismatch gives up the whole string, so a caller gets either all the
 * commands or none, never the ones before the error.
 */
#include "platform/progman/progman_command.h"

namespace quor::platform::progman {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A cursor over text it does not own; the text must outlive it. The position only moves forward.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_])) {
            ++at_;
        }
    }
    [[nodiscard]] bool atEnd() const { return at_ >= text_.size(); }
    [[nodiscard]] char peek() const { return atEnd() ? '\0' : text_[at_]; }
    bool take(char c) {
        // peek() gives '\0' at the end, so the atEnd() test keeps take('\0') from matching there
        // and moving past the text.
        if (peek() != c || atEnd()) {
            return false;
        }
        ++at_;
        return true;
    }

    std::optional<std::string> name() {
        std::string read;
        while (!atEnd() && isLetter(peek())) {
            read += text_[at_++];
        }
        if (read.empty()) {
            return std::nullopt;
        }
        return read;
    }

    // One argument, the blanks around it dropped; stops before the comma or parenthesis
    // that ends it.
    std::optional<std::string> argument() {
        skipBlanks();
        std::string read;
        if (take('"')) {
            while (!atEnd() && peek() != '"') {
                read += text_[at_++];
            }
            // The text ran out before the closing quote.
            if (!take('"')) {
                return std::nullopt;
            }
            skipBlanks();
            return read;
        }
        // An empty stretch is a valid argument: "[AddItem(a,)]" yields "a" and "". Running out of
        // text also ends the loop, and the caller then fails for want of a comma or parenthesis.
        while (!atEnd() && peek() != ',' && peek() != ')') {
            const char c = text_[at_];
            if (c == '(' || c == '[' || c == ']' || c == '"') {
                return std::nullopt;
            }
            read += c;
            ++at_;
        }
        while (!read.empty() && isBlank(read.back())) {
            read.pop_back();
        }
        return read;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

std::optional<std::vector<ProgmanCommand>> parseCommands(std::string_view text) {
    Reader reader(text);
    std::vector<ProgmanCommand> commands;
    reader.skipBlanks();
    while (!reader.atEnd()) {
        ProgmanCommand command;
        if (!reader.take('[')) {
            return std::nullopt;
        }
        reader.skipBlanks();
        std::optional<std::string> name = reader.name();
        if (!name) {
            return std::nullopt;
        }
        command.name = std::move(*name);
        reader.skipBlanks();
        if (reader.take('(')) {
            reader.skipBlanks();
            // "()" means no arguments. Without this test, argument() would read one empty argument
            // from it.
            if (!reader.take(')')) {
                while (true) {
                    std::optional<std::string> argument = reader.argument();
                    if (!argument) {
                        return std::nullopt;
                    }
                    command.arguments.push_back(std::move(*argument));
                    // Text after a closing quote, as in ("a"b), is caught here: it is neither a
                    // parenthesis nor a comma.
                    if (reader.take(')')) {
                        break;
                    }
                    if (!reader.take(',')) {
                        return std::nullopt;
                    }
                }
            }
            reader.skipBlanks();
        }
        if (!reader.take(']')) {
            return std::nullopt;
        }
        commands.push_back(std::move(command));
        reader.skipBlanks();
    }
    // Empty or all-blank text never enters the loop and counts as malformed.
    if (commands.empty()) {
        return std::nullopt;
    }
    return commands;
}

} // namespace quor::platform::progman
