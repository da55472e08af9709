#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated tables as German spreadsheets write and read them. The writer always writes
// ';' between fields and CRLF at the end of a line and quotes a field only when it has to; the
// reader takes what spreadsheets produce.
namespace quor::batch {

enum class CsvEncoding { utf8, windows1252 };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The field as written: in double quotes, inner quotes doubled, when it holds a ';', a quote
// or a line break; as it is otherwise.
[[nodiscard]] std::string csvField(std::string_view text);

// Appends the fields joined by ';' and a CRLF.
void appendCsvLine(std::string& out, std::span<const std::string> fields);

// One record of a table: the line of the file it starts on (from 1) and its fields in UTF-8.
struct CsvRow {
    int line = 0;
    std::vector<std::string> fields;
};

struct CsvTable {
    CsvEncoding encoding = CsvEncoding::utf8;
    char separator = ';';
    // The header first; lines that hold nothing are left out.
    std::vector<CsvRow> rows;
};

struct CsvReadResult {
    std::optional<CsvTable> table;
    // On failure: where and why, in German (UTF-8), "Zeile 4: ..." included.
    std::string error;
};

// Reads a table: UTF-8 when it starts with a byte-order mark or is valid UTF-8, else
// Windows-1252 (converted to UTF-8); the separator, ';', ',' or a tab, is the one the header
// line holds most of. Quoted fields may hold separators, doubled quotes and line breaks; line
// ends may be CRLF, LF or CR.
[[nodiscard]] CsvReadResult readCsv(std::string_view bytes);

} // namespace quor::batch
