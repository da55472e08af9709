/*
 * Turns the raw bytes of a table into rows of UTF-8 fields, or into one German message that says
 * where and why it could not. readCsv settles the encoding through decodeTable, refuses control
 * characters, picks the separator from the header line and then splits the text; the order
 * matters, because places, separators and quotes are looked for in UTF-8. Text that is valid UTF-8
 * is parsed in place, through a view into the caller's bytes; other encodings are parsed from a
 * converted string that DecodedText owns. The first error ends the reading, and no partial table
 * is returned.
 */
#include "batch/csv.h"

#include "batch/value_texts.h"
#include "platform/windows1252.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace quor::batch {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Steps over one line end (CRLF, LF or CR) at `at`.
std::size_t skipLineEnd(std::string_view text, std::size_t at) {
    // `at` must lie inside the text. In "a\r\nb" a call at 1 returns 3; a lone CR, even as the
    // last byte, is a line end of its own and moves by one.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        return at + 2;
    }
    return at + 1;
}

// The separator the header line holds most of, outside quotes; ';' when it holds none, and
// ';' before a tab before ',' on a tie.
char detectSeparator(std::string_view text) {
    // The order is the tie-break: the comparison below is strict, so an equal count keeps the
    // earlier candidate. The header "a;b,c" counts 1, 0, 1 and gives ';'.
    constexpr std::array<char, 3> kCandidates = {';', '\t', ','};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            // A doubled quote inside a quoted name flips this twice and leaves it as it was. While
            // it is set, a line break belongs to the header and does not end the count.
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
        if (counts[i] > counts[best]) {
            best = i;
        }
    }
    return kCandidates[best];
}

std::string lineError(int line, std::string_view what) {
    return "Zeile " + std::to_string(line) + ": " + std::string(what);
}

// "Zeile 3, Zeichen 12" for the place just behind the UTF-8 text `before`.
std::string placeBehind(std::string_view before) {
    int line = 1;
    std::size_t character = 1;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const char c = before[i];
        if (isLineEnd(c)) {
            // One less than the next position, because the loop adds one itself.
            i = skipLineEnd(before, i) - 1;
            ++line;
            character = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++character;
        }
    }
    return "Zeile " + std::to_string(line) + ", Zeichen " + std::to_string(character);
}

std::string hexByte(unsigned value, int digits = 2) {
    // An unsigned of 32 bits has at most 8 hex digits, so 16 bytes hold it with its end mark.
    // `digits` is a minimum: 10 becomes "0A", and 0xD83D with 4 digits "D83D".
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The table as UTF-8: converted, or a part of the bytes as they are (no copy of a large file).
struct DecodedText {
    // On success one of utf8 and asIs is set; on failure neither is, and error holds the message.
    std::optional<std::string> utf8;
    CsvEncoding encoding = CsvEncoding::utf8;
    std::string error;
    // Points into the bytes given to readCsv, which must outlive it.
    std::optional<std::string_view> asIs;

    [[nodiscard]] bool ok() const { return utf8 || asIs; }
    // Call it only when ok() holds. For converted text the view points into this object, so the
    // object must stay alive and unmoved while the view is used.
    [[nodiscard]] std::string_view text() const { return asIs ? *asIs : *utf8; }
};

DecodedText convertedText(std::string utf8, CsvEncoding encoding) {
    return {std::move(utf8), encoding, {}, std::nullopt};
}

DecodedText refusedText(CsvEncoding encoding, std::string error) {
    return {std::nullopt, encoding, std::move(error), std::nullopt};
}

// Expects the bytes behind a byte-order mark. Errors are placed by the UTF-8 written so far, so
// the place counts characters and not 16-bit units.
DecodedText decodeUtf16(std::string_view bytes, bool bigEndian) {
    DecodedText decoded = convertedText({}, CsvEncoding::utf16);
    std::string& out = *decoded.utf8;
    // A first guess only: ASCII text needs half of this, while a character from U+0800 up takes
    // three bytes for its two, so the string may still grow.
    out.reserve(bytes.size());
    const auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        // The bytes 41 00 give 0x0041, 'A', in little-endian order and 0x4100 in big-endian order.
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        // An odd length leaves half a unit at the end. This has to be asked before unitAt, which
        // reads the byte after `at` too.
        if (at + 1 == bytes.size()) {
            return refusedText(CsvEncoding::utf16,
                               placeBehind(out) +
                                   ": Die UTF-16-Datei endet mitten in einem Zeichen.");
        }
        const char32_t unit = unitAt(at);
        if (unit < 0xD800 || unit > 0xDFFF) {
            platform::appendUtf8(out, unit);
            continue;
        }
        // A high surrogate counts only with a low one behind it, and at + 3 must exist for that
        // second unit to be complete. A low surrogate that comes first fails at once.
        const bool pair = unit < 0xDC00 && at + 3 < bytes.size() && unitAt(at + 2) >= 0xDC00 &&
                          unitAt(at + 2) <= 0xDFFF;
        if (!pair) {
            return refusedText(CsvEncoding::utf16,
                               placeBehind(out) + ": Das Surrogat 0x" + hexByte(unit, 4) +
                                   " steht allein; das ist kein gültiges UTF-16.");
        }
        // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        platform::appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00));
        at += 2;
    }
    return decoded;
}

// The offset of the first byte that is no UTF-8, and whether any character before or after it
// is a UTF-8 character beyond ASCII; the offset is the length when all of it is UTF-8.
struct Utf8Scan {
    std::size_t firstBad = 0;
    bool multibyte = false;
};

Utf8Scan scanUtf8(std::string_view bytes) {
    // Starts at the length, the value for "nothing bad", so that the minimum below keeps the first
    // bad offset and later ones cannot replace it.
    Utf8Scan scan{bytes.size(), false};
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t valid = platform::validUtf8Length(bytes.substr(at));
        const std::string_view run = bytes.substr(at, valid);
        scan.multibyte = scan.multibyte || std::any_of(run.begin(), run.end(), [](char c) {
                             return (static_cast<unsigned char>(c) & 0x80) != 0;
                         });
        if (at + valid == bytes.size()) {
            break;
        }
        scan.firstBad = std::min(scan.firstBad, at + valid);
        // Both answers are known now. Until a character beyond ASCII turns up, the scan has to go
        // on past the bad byte, since such a character may come later: in "a\xFCb\xC3\xA4" the bad
        // byte is at 1 and the multibyte character at 3.
        if (scan.multibyte) {
            break;
        }
        // Steps over the one bad byte and tries again right behind it.
        at += valid + 1;
    }
    return scan;
}

std::string badUtf8(std::string_view text, std::size_t at) {
    return placeBehind(text.substr(0, at)) + ": Das Byte 0x" +
           hexByte(static_cast<unsigned char>(text[at])) + " ist kein gültiges UTF-8.";
}

DecodedText decodeTable(std::string_view bytes, std::optional<CsvEncoding> chosen) {
    const bool littleMark = bytes.starts_with("\xFF\xFE");
    const bool bigMark = bytes.starts_with("\xFE\xFF");
    // Without a choice a mark decides. With UTF-16 chosen the mark may be missing; bigMark is then
    // false and the bytes are read as little-endian.
    if ((!chosen && (littleMark || bigMark)) || chosen == CsvEncoding::utf16) {
        return decodeUtf16(bytes.substr(littleMark || bigMark ? 2 : 0), bigMark);
    }
    if (chosen == CsvEncoding::windows1252) {
        return convertedText(platform::windows1252ToUtf8(bytes), CsvEncoding::windows1252);
    }
    const bool marked = bytes.starts_with(kUtf8ByteOrderMark);
    const std::string_view text = marked ? bytes.substr(kUtf8ByteOrderMark.size()) : bytes;
    const Utf8Scan scan = scanUtf8(text);
    // Also true for an empty table, where both are 0.
    if (scan.firstBad == text.size()) {
        return {std::nullopt, CsvEncoding::utf8, {}, text};
    }
    // A chosen encoding or a UTF-8 mark settles the matter, so a bad byte is an error here and no
    // reason to try Windows-1252.
    if (chosen || marked) {
        return refusedText(CsvEncoding::utf8, badUtf8(text, scan.firstBad));
    }
    if (scan.multibyte) {
        // One stray byte in a UTF-8 file; read as Windows-1252 every other letter would go wrong.
        return refusedText(
            CsvEncoding::utf8,
            badUtf8(text, scan.firstBad) +
                " Die übrige Tabelle ist UTF-8; ist sie doch in Windows-1252 geschrieben, "
                "liest --encoding windows-1252 sie so.");
    }
    // Reached without a choice or a mark, when some byte is no UTF-8 and no multibyte character
    // was found. "M\xFCller" comes here: FC cannot stand in UTF-8, but is 'ü' in Windows-1252.
    return convertedText(platform::windows1252ToUtf8(text), CsvEncoding::windows1252);
}

// The first control character of the UTF-8 text, with its place; empty when there is none.
std::string controlCharacterError(std::string_view text, bool mayBeUtf16) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t character = byte;
        // U+0080 to U+00BF are written as C2 and a second byte equal to the code point: C2 85 is
        // U+0085. Other bytes from 0x80 up belong to characters beyond that range, or are the
        // second byte of a pair already looked at.
        if (byte == 0xC2 && i + 1 < text.size()) {
            character = static_cast<unsigned char>(text[i + 1]);
        } else if (byte >= 0x80) {
            continue;
        }
        if (!isControlCharacter(character)) {
            continue;
        }
        std::string error = placeBehind(text.substr(0, i));
        if (character == 0) {
            error += ": Ein Feld enthält ein NUL-Byte (U+0000)";
            error += mayBeUtf16 ? "; ist die Datei UTF-16 ohne Byte-Order-Mark, liest "
                                  "--encoding utf-16 sie so."
                                : ".";
        } else {
            error += ": Ein Feld enthält das Steuerzeichen U+" + hexByte(character, 4) + ".";
        }
        return error;
    }
    return {};
}

} // namespace

CsvReadResult readCsv(std::string_view bytes, const CsvReadOptions& options) {
    CsvTable table;
    // Has to live until the end of the function: the text parsed below may be a view into it.
    DecodedText decoded = decodeTable(bytes, options.encoding);
    if (!decoded.ok()) {
        return {std::nullopt, std::move(decoded.error)};
    }
    table.encoding = decoded.encoding;
    const std::string_view text = decoded.text();
    // An ASCII character in UTF-16 has one zero byte, so "a" starts the file as 61 00 or 00 61.
    // This only adds a hint to the message; the file is refused either way.
    const bool mayBeUtf16 =
        !options.encoding && bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0');
    if (std::string error = controlCharacterError(text, mayBeUtf16); !error.empty()) {
        return {std::nullopt, std::move(error)};
    }
    table.separator = detectSeparator(text);

    // Counts the lines of the file, those inside quoted fields and the empty ones too, so that
    // messages match what an editor shows.
    int line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        CsvRow row;
        row.line = line;
        // Fields beyond the limit are counted, not kept, so that a row of separators costs no
        // memory before it is refused or skipped.
        bool tooManyFields = false;
        bool anyText = false;
        bool rowEnded = false;
        // One field per pass. A separator at the very end of the text leads to one more pass with
        // nothing left to read, so "a;" gives the fields "a" and "".
        while (!rowEnded) {
            std::string field;
            // A quote has a meaning only as the first character of a field; in a"b it is plain
            // text.
            if (at < text.size() && text[at] == '"') {
                // Kept because `line` moves on inside the quotes: an unclosed quote is reported
                // where it opens, not at the end of the file.
                const int opened = line;
                ++at;
                bool closed = false;
                while (at < text.size()) {
                    const char c = text[at];
                    if (c == '"') {
                        // Two quotes stand for one: "a""b" gives a"b. This must be tested before
                        // the quote is taken as the closing one.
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
                if (at < text.size() && text[at] != table.separator && !isLineEnd(text[at])) {
                    return {std::nullopt,
                            lineError(line, "Nach dem schließenden Anführungszeichen eines "
                                            "Feldes folgt kein Trennzeichen.")};
                }
            } else {
                while (at < text.size() && text[at] != table.separator && !isLineEnd(text[at])) {
                    field += text[at];
                    ++at;
                }
            }
            // Must come before the field is moved into the row. A field of blanks counts as text.
            anyText = anyText || !field.empty();
            if (row.fields.size() < options.maxFields) {
                row.fields.push_back(std::move(field));
            } else {
                tooManyFields = true;
            }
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
        // Asked before the field limit, so that a row of separators is skipped even when it is
        // longer than the limit.
        if (!anyText) {
            continue;
        }
        if (tooManyFields) {
            return {std::nullopt, lineError(row.line, "Die Zeile hat mehr als " +
                                                          std::to_string(options.maxFields) +
                                                          " Felder; so viele Spalten kennt "
                                                          "die Tabelle nicht.")};
        }
        // The rows so far include the header. With maxRows 2 the second row finds 2 and is kept,
        // the third finds 3 and is refused.
        if (table.rows.size() > options.maxRows) {
            return {std::nullopt, lineError(row.line, "Die Tabelle hat mehr als " +
                                                          std::to_string(options.maxRows) +
                                                          " Zeilen unter der Kopfzeile, mehr "
                                                          "als ein Ordner Vordrucke fasst.")};
        }
        table.rows.push_back(std::move(row));
    }
    return {std::move(table), {}};
}

} // namespace quor::batch
