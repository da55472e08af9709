#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::printing::testing {

// One word as poppler's pdftotext -bbox finds it, in points from the top left of the page.
// yMin is the baseline less the font's ascent, i.e. the top of the character cell.
struct PdfWord {
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    std::string text; // UTF-8
};

struct CommandResult {
    int status = -1; // the exit status, -1 when the command could not run or was killed
    std::string output;
};

// Runs a shell command and collects its standard output.
[[nodiscard]] CommandResult runCommand(const std::string& command);

// The standard output of a shell command, or nothing when it could not run or failed.
[[nodiscard]] std::optional<std::string> commandOutput(const std::string& command);

[[nodiscard]] bool popplerAvailable();

// Words of every page; nothing when the file is no readable PDF.
[[nodiscard]] std::optional<std::vector<PdfWord>> pdfWords(const std::filesystem::path& file);

// What pdfinfo says after "key:", trimmed; nothing when it cannot read the file.
[[nodiscard]] std::optional<std::string> pdfInfo(const std::filesystem::path& file,
                                                 std::string_view key);

[[nodiscard]] std::optional<int> pdfPageCount(const std::filesystem::path& file);

// Points to dots.
[[nodiscard]] inline double toDots(double points, int dotsPerInch) {
    return points * dotsPerInch / 72.0;
}

// A shell word in single quotes.
[[nodiscard]] std::string shellQuoted(const std::string& text);

} // namespace quor::printing::testing
