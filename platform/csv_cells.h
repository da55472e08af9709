#pragma once

#include <span>
#include <string>
#include <string_view>

// The cells of comma-separated tables as German spreadsheets write and read them: ';' between
// fields, CRLF at the end of a line, a field quoted only when it has to be. Shared by the
// table export of quor-batch and the payment journal.
namespace quor::platform {

// A text cell that a spreadsheet would take for a formula (it begins with '=', '+', '-', '@', a
// tab or a carriage return) is written with an apostrophe in front, as spreadsheets write them
// themselves; so is one that begins with an apostrophe, so that every text reads back as it was.
// Numbers are no text cells: "-12,50" stays as it is.
[[nodiscard]] std::string csvTextCell(std::string_view text);
// The text of such a cell: without the one apostrophe in front of one of these characters or
// of another apostrophe. Any other apostrophe is part of the text.
[[nodiscard]] std::string_view textOfCsvCell(std::string_view cell);

// Whether the field has to be quoted: it holds a ';', a quote or a line break.
[[nodiscard]] bool csvFieldNeedsQuotes(std::string_view text);

// The field as written: in double quotes, inner quotes doubled, when it holds a ';', a quote
// or a line break; as it is otherwise.
[[nodiscard]] std::string csvField(std::string_view text);

// Appends the fields joined by ';' and a CRLF.
void appendCsvLine(std::string& out, std::span<const std::string> fields);

} // namespace quor::platform
