/*
 * Turns texts into the cells and lines of a ';'-separated table and takes the guarding apostrophe
 * off again. Guarding and quoting are separate steps: appendCsvLine only quotes, so text cells
 * have to go through csvTextCell before they are passed to it.
 */
#include "platform/csv_cells.h"

namespace quor::platform {

namespace {

constexpr std::string_view kFormulaStarts = "=+-@\t\r";

bool startsFormulaOrApostrophe(std::string_view text) {
    return !text.empty() &&
           (text.front() == '\'' || kFormulaStarts.find(text.front()) != std::string_view::npos);
}

} // namespace

bool csvFieldNeedsQuotes(std::string_view text) {
    return text.find_first_of(";\"\r\n") != std::string_view::npos;
}

std::string csvTextCell(std::string_view text) {
    return startsFormulaOrApostrophe(text) ? "'" + std::string(text) : std::string(text);
}

std::string_view textOfCsvCell(std::string_view cell) {
    // The second character decides: '=1 gives =1, while 'abc stays whole, because csvTextCell
    // would not have put that apostrophe there.
    if (cell.starts_with('\'') && startsFormulaOrApostrophe(cell.substr(1))) {
        cell.remove_prefix(1);
    }
    return cell;
}

std::string csvField(std::string_view text) {
    if (!csvFieldNeedsQuotes(text)) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        // The quote itself is already copied, so a"b becomes "a""b".
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

void appendCsvLine(std::string& out, std::span<const std::string> fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ';';
        }
        if (csvFieldNeedsQuotes(fields[i])) {
            out += csvField(fields[i]);
        } else {
            out += fields[i];
        }
    }
    out += "\r\n";
}

} // namespace quor::platform
