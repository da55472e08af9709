#pragma once

#include "platform/csv_cells.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated tables as German spreadsheets write and read them. The writer always writes
// ';' between fields and CRLF at the end of a line and quotes a field only when it has to; the
// reader takes what spreadsheets produce.
namespace quor::batch {

enum class CsvEncoding { utf8, windows1252, utf16 };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The largest table file read: the table of a full folder (16380 templates with every field
// at its longest, in UTF-8) is some 21 MB; nothing a folder can take is larger.
inline constexpr std::size_t kMaxTableBytes = std::size_t{32} << 20;

// The cell writers are shared with the payment journal (platform/csv_cells.h).
using platform::appendCsvLine;
using platform::csvField;
using platform::csvTextCell;
using platform::textOfCsvCell;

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

struct CsvReadOptions {
    // Nothing: from the bytes. UTF-16 with a byte-order mark (FF FE or FE FF), UTF-8 with one
    // or when it is valid UTF-8, Windows-1252 when no character of it is UTF-8. A file that is
    // UTF-8 but for a few bytes is refused at the first of them. UTF-16 without a byte-order
    // mark is little-endian.
    std::optional<CsvEncoding> encoding;
    // A row with more fields is refused; so is a table with more rows below its header.
    std::size_t maxFields = std::numeric_limits<std::size_t>::max();
    std::size_t maxRows = std::numeric_limits<std::size_t>::max();
};

// Reads a table in the encoding of the options, converted to UTF-8; the separator, ';', ',' or
// a tab, is the one the header line holds most of. Quoted fields may hold separators, doubled
// quotes and line breaks; line ends may be CRLF, LF or CR. Lines that hold nothing and rows of
// separators only (spreadsheets write them for empty rows) are left out. A control character
// (isControlCharacter; a NUL byte too) is refused with its line and character.
[[nodiscard]] CsvReadResult readCsv(std::string_view bytes, const CsvReadOptions& options = {});

} // namespace quor::batch
