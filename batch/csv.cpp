/*
 * Turns fields into semicolon-separated lines and parses delimited text back into rows. Reading
 * settles the encoding first, then picks the separator from the header line, then walks the text
 * once with a single position and line counter. The order matters because the separator search and
 * the parser both work on the converted text. A misplaced or unclosed quote ends the read with a
 * German message and no table.
 */
#include "batch/csv.h"

#include "platform/windows1252.h"

#include <array>

namespace quor::batch {

namespace {

// A comma or a tab needs no quotes, as the writer's only separator is ';'.
bool needsQuotes(std::string_view text) {
    return text.find_first_of(";\"\r\n") != std::string_view::npos;
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Steps over one line end (CRLF, LF or CR) at `at`.
std::size_t skipLineEnd(std::string_view text, std::size_t at) {
    // `at` must lie inside the text. CRLF is one step, so the caller's line number grows by one,
    // not two.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        return at + 2;
    }
    return at + 1;
}

// The separator the header line holds most of, outside quotes; ';' when it holds none, and
// ';' before a tab before ',' on a tie.
char detectSeparator(std::string_view text) {
    constexpr std::array<char, 3> kCandidates = {';', '\t', ','};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            // A doubled quote flips this twice and so leaves it as it was.
            quoted = !quoted;
        } else if (!quoted && isLineEnd(c)) {
            break;
        } else if (!quoted) {
            for (std::size_t i = 0; i < kCandidates.size(); ++i) {
                counts[i] += c == kCandidates[i] ? 1 : 0;
            }
        }
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < kCandidates.size(); ++i) {
        // Strictly greater keeps the earlier candidate on a tie: for a;b,c the counts are 1, 0, 1
        // and ';' stays.
        if (counts[i] > counts[best]) {
            best = i;
        }
    }
    return kCandidates[best];
}

std::string lineError(int line, std::string_view what) {
    return "Zeile " + std::to_string(line) + ": " + std::string(what);
}

} // namespace

std::string csvField(std::string_view text) {
    if (!needsQuotes(text)) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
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
        if (needsQuotes(fields[i])) {
            out += csvField(fields[i]);
        } else {
            out += fields[i];
        }
    }
    out += "\r\n";
}

CsvReadResult readCsv(std::string_view bytes) {
    CsvTable table;
    std::string converted;
    std::string_view text = bytes;
    if (text.starts_with(kUtf8ByteOrderMark)) {
        text.remove_prefix(kUtf8ByteOrderMark.size());
    } else if (!platform::isValidUtf8(text)) {
        table.encoding = CsvEncoding::windows1252;
        converted = platform::windows1252ToUtf8(text);
        // The view now points into `converted`, which must outlive the parsing. Fields are copied
        // out of it, so the returned table does not depend on it.
        text = converted;
    }
    table.separator = detectSeparator(text);

    int line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        CsvRow row;
        row.line = line;
        bool rowEnded = false;
        while (!rowEnded) {
            std::string field;
            // After a separator that ends the text, `at` equals the size, so that is tested first;
            // a; still yields two fields, the second empty.
            if (at < text.size() && text[at] == '"') {
                // Kept because `line` moves on with breaks inside the field; an unclosed quote is
                // reported where it opened.
                const int opened = line;
                ++at;
                bool closed = false;
                while (at < text.size()) {
                    const char c = text[at];
                    if (c == '"') {
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            field += '"';
                            at += 2;
                            continue;
                        }
                        ++at;
                        closed = true;
                        break;
                    }
                    if (isLineEnd(c)) {
                        // A line break inside quotes belongs to the field, as written.
                        const std::size_t next = skipLineEnd(text, at);
                        field.append(text.substr(at, next - at));
                        at = next;
                        ++line;
                        continue;
                    }
                    field += c;
                    ++at;
                }
                if (!closed) {
                    return {std::nullopt,
                            lineError(opened, "Das Anführungszeichen am Anfang eines Feldes wird "
                                              "nicht geschlossen.")};
                }
                // Only a separator, a line end or the end of the text may follow: "a"b is an
                // error, reported at the line where the field closes.
                if (at < text.size() && text[at] != table.separator && !isLineEnd(text[at])) {
                    return {std::nullopt,
                            lineError(line, "Nach dem schließenden Anführungszeichen eines "
                                            "Feldes folgt kein Trennzeichen.")};
                }
            } else {
                // A quote that is not the first character of a field is ordinary text here.
                while (at < text.size() && text[at] != table.separator && !isLineEnd(text[at])) {
                    field += text[at];
                    ++at;
                }
            }
            row.fields.push_back(std::move(field));
            if (at >= text.size()) {
                rowEnded = true;
            } else if (text[at] == table.separator) {
                ++at;
            } else {
                at = skipLineEnd(text, at);
                ++line;
                rowEnded = true;
            }
        }
        // An empty line parses as one empty field. A line holding just "" looks the same and is
        // dropped too.
        const bool blank = row.fields.size() == 1 && row.fields.front().empty();
        if (!blank) {
            table.rows.push_back(std::move(row));
        }
    }
    return {std::move(table), {}};
}

} // namespace quor::batch
