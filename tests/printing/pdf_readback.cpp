/*
 * Reads a finished PDF back through poppler's command-line tools, so that tests can check which
 * words landed where. Paths are quoted for the shell, the tool runs through popen, and its output
 * is kept only if it exited with 0. That text is then searched by hand: pdfWords goes through
 * pdftotext's markup line by line, pdfInfo looks up one label, and pdfPageCount builds on pdfInfo.
 * A failed tool comes back as nullopt, which stays distinct from an empty result.
 */
#include "pdf_readback.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <utility>

namespace quor::printing::testing {

namespace {

// Searches for the name together with =" and returns the raw characters up to the next quote. A
// missing attribute gives an empty string, which strtod in pdfWords turns into 0.
std::string attribute(std::string_view line, std::string_view name) {
    const std::string key = std::string(name) + "=\"";
    const std::size_t start = line.find(key);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t from = start + key.size();
    return std::string(line.substr(from, line.find('"', from) - from));
}

// Goes through the text once and does not look at its own output again, so "&amp;lt;" becomes
// "&lt;" and not "<". An ampersand that starts none of the five entities is copied as it is.
std::string unescapeXml(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {{
        {"&amp;", '&'},
        {"&lt;", '<'},
        {"&gt;", '>'},
        {"&quot;", '"'},
        {"&apos;", '\''},
    }};
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : kEntities) {
            if (text.substr(i, entity.size()) == entity) {
                plain.push_back(character);
                i += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            plain.push_back(text[i++]);
        }
    }
    return plain;
}

} // namespace

// Nothing can be escaped inside single quotes, so each quote in the text closes the word, adds an
// escaped quote and opens the word again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "'";
}

CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    // Reads to the end of the output before pclose, which waits for the command; closing earlier
    // could cut off a command that is still writing.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // A command ended by a signal has no exit status, so the result keeps its initial -1.
    if (status != -1 && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

std::optional<std::string> commandOutput(const std::string& command) {
    CommandResult result = runCommand(command);
    if (result.status != 0) {
        return std::nullopt;
    }
    return std::move(result.output);
}

bool popplerAvailable() {
    // Both lookups print to /dev/null, so success is an empty string; has_value tells it from
    // failure.
    return commandOutput("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null")
        .has_value();
}

std::optional<std::vector<PdfWord>> pdfWords(const std::filesystem::path& file) {
    const std::optional<std::string> xhtml =
        commandOutput("pdftotext -bbox " + shellQuoted(file.string()) + " - 2>/dev/null");
    if (!xhtml) {
        return std::nullopt;
    }
    std::vector<PdfWord> words;
    // A view into xhtml, which therefore has to outlive the loop.
    std::string_view rest = *xhtml;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // Drops the line before it is examined, so the continue below still advances. A last line
        // without a newline empties the rest.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::size_t open = line.find("<word ");
        if (open == std::string_view::npos) {
            continue;
        }
        const std::size_t textStart = line.find('>', open) + 1;
        const std::size_t textEnd = line.find("</word>", textStart);
        PdfWord word;
        word.xMin = std::strtod(attribute(line, "xMin").c_str(), nullptr);
        word.yMin = std::strtod(attribute(line, "yMin").c_str(), nullptr);
        word.xMax = std::strtod(attribute(line, "xMax").c_str(), nullptr);
        word.yMax = std::strtod(attribute(line, "yMax").c_str(), nullptr);
        word.text = unescapeXml(line.substr(textStart, textEnd - textStart));
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<std::string> pdfInfo(const std::filesystem::path& file, std::string_view key) {
    const std::optional<std::string> info =
        commandOutput("pdfinfo " + shellQuoted(file.string()) + " 2>/dev/null");
    if (!info) {
        return std::nullopt;
    }
    // The leading newline ties the key to the start of a line, so it cannot match inside another
    // label or a value. The text gets one too, so that its first line can match.
    const std::string label = "\n" + std::string(key) + ":";
    const std::string text = "\n" + *info;
    const std::size_t at = text.find(label);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t from = text.find_first_not_of(' ', at + label.size());
    return text.substr(from, text.find('\n', from) - from);
}

std::optional<int> pdfPageCount(const std::filesystem::path& file) {
    const std::optional<std::string> pages = pdfInfo(file, "Pages");
    if (!pages) {
        return std::nullopt;
    }
    return std::atoi(pages->c_str());
}

} // namespace quor::printing::testing
