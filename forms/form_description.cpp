#include "forms/form_description.h"

#include "platform/windows1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

namespace quor::forms {

using folder::FormField;

namespace {

constexpr std::string_view kMagic = "quor-form";
constexpr std::string_view kVersion = "1";
constexpr std::size_t kMaxLineLength = 1000;
constexpr std::size_t kMaxBoxes = 100;
constexpr std::size_t kMaxIdLength = 40;
constexpr int kMaxLength = 10000; // one metre
constexpr int kMaxCapacity = 200;
constexpr int kMaxPitchHundredths = 10000;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::array<std::string_view, 2> kMarkNames = {"top-left", "bottom-right"};
constexpr std::array<std::string_view, 2> kAxisNames = {"x", "y"};

// The quoted flag keeps a text apart from a word with the same characters: "-" in quotes is not
// the mark for a field without a box.
struct Token {
    std::string text;
    bool quoted = false;
};

// Names from the file are shown only so far: a line can be long.
std::string quote(std::string_view text) {
    return germanQuoted(text.substr(0, 40));
}

class Reader {
public:
    FormReadResult read(std::string_view text);

private:
    // Returns false in every case, so that a caller can report and leave in one statement. Only
    // the first message is kept; later calls change nothing.
    bool fail(std::string message) {
        if (!failed_) {
            failed_ = true;
            result_.errorLine = std::max(line_, 1);
            result_.message =
                "Formularbeschreibung, Zeile " + std::to_string(line_) + ": " + std::move(message);
        }
        return false;
    }

    bool tokenize(std::string_view line, std::vector<Token>& tokens);
    bool readLine(const std::vector<Token>& tokens);
    bool readName(const std::vector<Token>& tokens);
    bool readSize(const std::vector<Token>& tokens);
    bool readBox(const std::vector<Token>& tokens);
    bool readField(const std::vector<Token>& tokens);
    bool readScale(const std::vector<Token>& tokens);
    std::optional<std::string> toRecordCodePage(std::string_view line);
    bool expectCount(const std::vector<Token>& tokens, std::size_t count);
    std::optional<int> number(const Token& token, int minimum, int maximum);
    std::optional<int> pitch(const Token& token);
    bool finish();

    FormReadResult result_;
    FormDescription form_;
    folder::FormFieldArray<bool> fieldSeen_{};
    std::array<bool, 4> scaleSeen_{};
    bool magicSeen_ = false;
    bool nameSeen_ = false;
    bool sizeSeen_ = false;
    bool failed_ = false;
    int line_ = 0;
};

bool isIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// The C0 controls, DEL, and the bytes that stand for C1 controls in the record code page.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
           byte == 0x90 || byte == 0x9D;
}

std::optional<std::size_t> indexOf(std::span<const std::string_view> names, std::string_view name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found != names.end() ? std::optional<std::size_t>(found - names.begin()) : std::nullopt;
}

bool Reader::tokenize(std::string_view line, std::vector<Token>& tokens) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == ' ' || c == '\t') {
            ++pos;
            continue;
        }
        if (isControl(c)) {
            return fail("Unerlaubtes Steuerzeichen.");
        }
        if (c == '"') {
            const std::size_t end = line.find('"', pos + 1);
            if (end == std::string_view::npos) {
                return fail("Das schlie\xDF"
                            "ende Anf\xFChrungszeichen fehlt.");
            }
            const std::string_view quoted = line.substr(pos + 1, end - pos - 1);
            if (std::any_of(quoted.begin(), quoted.end(), isControl)) {
                return fail("Unerlaubtes Steuerzeichen.");
            }
            tokens.push_back({std::string(quoted), true});
            pos = end + 1;
            if (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') {
                return fail("Nach dem Text in Anf\xFChrungszeichen fehlt ein Leerzeichen.");
            }
            continue;
        }
        std::size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '"') {
            if (isControl(line[end])) {
                return fail("Unerlaubtes Steuerzeichen.");
            }
            ++end;
        }
        tokens.push_back({std::string(line.substr(pos, end - pos)), false});
        pos = end;
    }
    return true;
}

// The count includes the keyword, while the message leaves it out: a box line needs 7 tokens and
// is reported as expecting 6. The tokens must not be empty, which read ensures by skipping blank
// lines.
bool Reader::expectCount(const std::vector<Token>& tokens, std::size_t count) {
    if (tokens.size() < count) {
        return fail("Zu wenige Angaben f\xFCr " + quote(tokens.front().text) +
                    " (erwartet: " + std::to_string(count - 1) + ").");
    }
    if (tokens.size() > count) {
        return fail("Zu viele Angaben f\xFCr " + quote(tokens.front().text) +
                    " (erwartet: " + std::to_string(count - 1) + ").");
    }
    return true;
}

std::optional<int> Reader::number(const Token& token, int minimum, int maximum) {
    int value = 0;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // A number too large for int is left to the range check below, where the message fits better.
    // "12x" fails here, because the conversion stops before the x.
    if (token.quoted || token.text.empty() || error == std::errc::invalid_argument ||
        (error == std::errc{} && end != last)) {
        fail("Zahl erwartet statt " + quote(token.text) + ".");
        return std::nullopt;
    }
    if (error != std::errc{} || value < minimum || value > maximum) {
        fail("Die Zahl " + quote(token.text) + " liegt nicht zwischen " + std::to_string(minimum) +
             " und " + std::to_string(maximum) + ".");
        return std::nullopt;
    }
    return value;
}

// Tenths of a millimetre with at most one decimal, as hundredths.
std::optional<int> Reader::pitch(const Token& token) {
    const std::string& text = token.text;
    const std::size_t point = text.find('.');
    // Without a point, find gives npos and substr returns the whole text.
    const std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    const bool digitsOnly =
        std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; });
    // At most four digits before the point keep std::stoi and the product below far from overflow.
    // A point must be followed by exactly one digit, so "5." and "5.25" are both refused.
    if (token.quoted || whole.empty() || whole.size() > 4 || !digitsOnly ||
        (point != std::string::npos && fraction.size() != 1)) {
        fail("Teilung in 1/10 mm mit h\xF6"
             "chstens einer Nachkommastelle erwartet statt " +
             quote(text) + ".");
        return std::nullopt;
    }
    // "50.8" becomes 508 and "50" becomes 500. "1000.1" gives 10001 and is stopped by the range
    // check.
    const int hundredths = std::stoi(whole) * 10 + (fraction.empty() ? 0 : fraction[0] - '0');
    if (hundredths < 1 || hundredths > kMaxPitchHundredths) {
        fail("Die Teilung " + quote(text) + " liegt nicht zwischen 0.1 und 1000.");
        return std::nullopt;
    }
    return hundredths;
}

bool Reader::readName(const std::vector<Token>& tokens) {
    // A second name is an error rather than a replacement; size, boxes and fields are treated
    // alike.
    if (nameSeen_) {
        return fail("Der Name ist schon angegeben.");
    }
    if (!expectCount(tokens, 2)) {
        return false;
    }
    if (!tokens[1].quoted || tokens[1].text.empty()) {
        return fail("Der Name steht in Anf\xFChrungszeichen und ist nicht leer.");
    }
    form_.name = tokens[1].text;
    nameSeen_ = true;
    return true;
}

bool Reader::readSize(const std::vector<Token>& tokens) {
    if (sizeSeen_) {
        return fail("Die Gr\xF6\xDF"
                    "e ist schon angegeben.");
    }
    if (!expectCount(tokens, 3)) {
        return false;
    }
    const std::optional<int> width = number(tokens[1], 1, kMaxLength);
    // The height is read only after a valid width, so testing the height alone covers both.
    const std::optional<int> height = width ? number(tokens[2], 1, kMaxLength) : std::nullopt;
    if (!height) {
        return false;
    }
    form_.width = static_cast<std::int16_t>(*width);
    form_.height = static_cast<std::int16_t>(*height);
    sizeSeen_ = true;
    return true;
}

bool Reader::readBox(const std::vector<Token>& tokens) {
    // The check against the form's edges below needs width and height.
    if (!sizeSeen_) {
        return fail("Vor dem ersten Kasten steht die Gr\xF6\xDF"
                    "e des Formulars.");
    }
    if (!expectCount(tokens, 7)) {
        return false;
    }
    const Token& id = tokens[1];
    // A lone "-" is refused as a box name because field lines use it for "no box".
    if (id.quoted || id.text.empty() || id.text.size() > kMaxIdLength ||
        !std::all_of(id.text.begin(), id.text.end(), isIdCharacter) || id.text == "-") {
        return fail("Ung\xFCltiger Name des Kastens " + quote(id.text) +
                    " (Buchstaben a-z, Ziffern, _ und -).");
    }
    // Names must be unique, as field lines find their box by name. Upper and lower case count as
    // different.
    for (const FormBox& box : form_.boxes) {
        if (box.id == id.text) {
            return fail("Der Kasten " + quote(id.text) + " ist schon beschrieben.");
        }
    }
    if (form_.boxes.size() >= kMaxBoxes) {
        return fail("Mehr als " + std::to_string(kMaxBoxes) + " K\xE4sten.");
    }
    std::array<int, 4> values{};
    // Left and top may be 0, but width and height must be at least 1.
    const std::array<int, 4> minimum = {0, 0, 1, 1};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<int> value = number(tokens[i + 2], minimum[i], kMaxLength);
        if (!value) {
            return false;
        }
        values[i] = *value;
    }
    if (!tokens[6].quoted) {
        return fail("Die Beschriftung des Kastens steht in Anf\xFChrungszeichen.");
    }
    // Touching the edge is allowed: on a form 1000 wide, a box at 900 with width 100 fits and one
    // with width 101 does not. The sums stay at or below 20000.
    if (values[0] + values[2] > form_.width || values[1] + values[3] > form_.height) {
        return fail("Der Kasten " + quote(id.text) + " ragt \xFC" + "ber das Formular hinaus.");
    }
    form_.boxes.push_back({id.text, static_cast<std::int16_t>(values[0]),
                           static_cast<std::int16_t>(values[1]),
                           static_cast<std::int16_t>(values[2]),
                           static_cast<std::int16_t>(values[3]), tokens[6].text});
    return true;
}

bool Reader::readField(const std::vector<Token>& tokens) {
    if (tokens.size() < 3) {
        return fail("Zu wenige Angaben f\xFCr " + quote("field") + ".");
    }
    const std::optional<FormField> field = folder::formFieldByName(tokens[1].text);
    if (tokens[1].quoted || !field) {
        return fail("Unbekanntes Feld " + quote(tokens[1].text) + ".");
    }
    if (fieldSeen_[*field]) {
        return fail("Das Feld " + quote(tokens[1].text) + " ist schon zugeordnet.");
    }
    FieldPlacement placement;
    if (!tokens[2].quoted && tokens[2].text == "-") {
        if (!expectCount(tokens, 3)) {
            return false;
        }
    } else {
        const auto found =
            std::find_if(form_.boxes.begin(), form_.boxes.end(),
                         [&](const FormBox& box) { return box.id == tokens[2].text; });
        if (tokens[2].quoted || found == form_.boxes.end()) {
            return fail("Der Kasten " + quote(tokens[2].text) + " ist (noch) nicht beschrieben.");
        }
        if (tokens.size() != 4 && tokens.size() != 6) {
            return fail("Erwartet: field FELD KASTEN ZEICHEN [pitch TEILUNG].");
        }
        placement.box = static_cast<std::size_t>(found - form_.boxes.begin());
        const std::optional<int> capacity = number(tokens[3], 1, kMaxCapacity);
        if (!capacity) {
            return false;
        }
        placement.capacity = *capacity;
        if (tokens.size() == 6) {
            if (tokens[4].quoted || tokens[4].text != "pitch") {
                return fail("Erwartet: pitch statt " + quote(tokens[4].text) + ".");
            }
            const std::optional<int> cells = pitch(tokens[5]);
            if (!cells) {
                return false;
            }
            placement.cellPitchHundredths = *cells;
        }
    }
    form_.fields[*field] = placement;
    fieldSeen_[*field] = true;
    return true;
}

bool Reader::readScale(const std::vector<Token>& tokens) {
    if (!sizeSeen_) {
        return fail("Vor der ersten Skala steht die Gr\xF6\xDF"
                    "e des Formulars.");
    }
    if (!expectCount(tokens, 6)) {
        return false;
    }
    const std::optional<std::size_t> mark =
        tokens[1].quoted ? std::nullopt : indexOf(kMarkNames, tokens[1].text);
    if (!mark) {
        return fail("Erwartet: top-left oder bottom-right statt " + quote(tokens[1].text) + ".");
    }
    const std::optional<std::size_t> axis =
        tokens[2].quoted ? std::nullopt : indexOf(kAxisNames, tokens[2].text);
    if (!axis) {
        return fail("Erwartet: x oder y statt " + quote(tokens[2].text) + ".");
    }
    const std::size_t index = *mark * 2 + *axis;
    if (scaleSeen_[index]) {
        return fail("Die Skala " +
                    quote(std::string(kMarkNames[*mark]) + " " + std::string(kAxisNames[*axis])) +
                    " ist schon angegeben.");
    }
    // An x scale reads along the width and runs at a height; a y scale the other way round.
    const bool horizontal = *axis == 0;
    const std::optional<int> edge = number(tokens[3], 0, horizontal ? form_.width : form_.height);
    const std::optional<int> across =
        edge ? number(tokens[4], 0, horizontal ? form_.height : form_.width) : std::nullopt;
    if (!across) {
        return false;
    }
    const std::array<std::string_view, 2> sides =
        horizontal ? std::array<std::string_view, 2>{"above", "below"}
                   : std::array<std::string_view, 2>{"left", "right"};
    const std::optional<std::size_t> side =
        tokens[5].quoted ? std::nullopt : indexOf(sides, tokens[5].text);
    if (!side) {
        return fail("Erwartet: " + std::string(sides[0]) + " oder " + std::string(sides[1]) +
                    " statt " + quote(tokens[5].text) + ".");
    }
    form_.scales[index] = {static_cast<std::int16_t>(*edge), static_cast<std::int16_t>(*across),
                           *side == 1};
    scaleSeen_[index] = true;
    return true;
}

bool Reader::readLine(const std::vector<Token>& tokens) {
    const Token& keyword = tokens.front();
    if (!magicSeen_) {
        if (keyword.quoted || keyword.text != kMagic || tokens.size() != 2 ||
            tokens[1].text != kVersion) {
            return fail("Keine Quor-Formularbeschreibung (erwartet: " + quote("quor-form 1") +
                        ").");
        }
        magicSeen_ = true;
        return true;
    }
    if (keyword.quoted) {
        return fail("Zeile beginnt mit einem Text statt mit einem Schl\xFCsselwort.");
    }
    if (keyword.text == "name") {
        return readName(tokens);
    }
    if (keyword.text == "size") {
        return readSize(tokens);
    }
    if (keyword.text == "box") {
        return readBox(tokens);
    }
    if (keyword.text == "field") {
        return readField(tokens);
    }
    if (keyword.text == "scale") {
        return readScale(tokens);
    }
    return fail("Unbekanntes Schl\xFCsselwort " + quote(keyword.text) + ".");
}

bool Reader::finish() {
    if (!magicSeen_) {
        return fail("Die Datei ist leer.");
    }
    if (!nameSeen_) {
        return fail("Der Name des Formulars fehlt.");
    }
    if (!sizeSeen_) {
        return fail("Die Gr\xF6\xDF"
                    "e des Formulars fehlt.");
    }
    for (const FormField field : folder::kFormFields) {
        if (!fieldSeen_[field]) {
            return fail("Dem Feld " + quote(folder::formFieldName(field)) +
                        " ist kein Kasten zugeordnet.");
        }
    }
    for (std::size_t i = 0; i < scaleSeen_.size(); ++i) {
        if (!scaleSeen_[i]) {
            return fail(
                "Die Skala " +
                quote(std::string(kMarkNames[i / 2]) + " " + std::string(kAxisNames[i % 2])) +
                " fehlt.");
        }
    }
    return true;
}

// The line in the code page of records and messages, or a failure that names what is wrong.
std::optional<std::string> Reader::toRecordCodePage(std::string_view line) {
    platform::Windows1252Conversion converted = platform::utf8ToWindows1252(line);
    if (converted.ok()) {
        return std::move(converted.bytes);
    }
    if (converted.malformed) {
        fail("Die Zeile ist kein g\xFCltiges UTF-8 (Byte " +
             std::to_string(converted.failedOffset + 1) + ").");
        return std::nullopt;
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(converted.failedCharacter));
    fail("Das Zeichen " + std::string(code) + " kann Quor nicht darstellen (Windows-1252).");
    return std::nullopt;
}

FormReadResult Reader::read(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<Token> tokens;
    while (!text.empty()) {
        ++line_;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > kMaxLineLength) {
            fail("Die Zeile ist l\xE4nger als " + std::to_string(kMaxLineLength) + " Zeichen.");
            return std::move(result_);
        }
        const std::optional<std::string> converted = toRecordCodePage(line);
        if (!converted) {
            return std::move(result_);
        }
        const std::size_t first = converted->find_first_not_of(" \t");
        if (first == std::string::npos || (*converted)[first] == '#') {
            continue;
        }
        tokens.clear();
        if (!tokenize(*converted, tokens) || !readLine(tokens)) {
            return std::move(result_);
        }
    }
    if (finish()) {
        result_.form = std::move(form_);
    }
    return std::move(result_);
}

} // namespace

std::string germanQuoted(std::string_view text) {
    // The bytes 0x84 and 0x93 are the opening and closing German quotation marks in Windows-1252,
    // so the result is not UTF-8.
    return "\x84" + std::string(text) + "\x93";
}

const FormBox* FormDescription::boxOf(FormField field) const {
    const std::optional<std::size_t> box = placement(field).box;
    // An index beyond the boxes is treated like no box at all. The pointer leads into the vector
    // and holds only until that is changed.
    return box && *box < boxes.size() ? &boxes[*box] : nullptr;
}

std::string FormDescription::fieldCaption(FormField field) const {
    const FormBox* box = boxOf(field);
    return box != nullptr && !box->caption.empty() ? box->caption
                                                   : std::string(folder::formFieldName(field));
}

int cellOffsetTenths(const FieldPlacement& placement, int index) {
    // A pitch of 0 gives every index the offset 0. Otherwise the product is rounded, not the
    // single pitch, so errors do not add up: with pitch 508, index 1 gives 51 and index 3 gives
    // 152, not 153.
    if (placement.cellPitchHundredths == 0) {
        return 0;
    }
    // Rounded half up: indices are never negative.
    return (index * placement.cellPitchHundredths + 5) / 10;
}

FormReadResult readFormDescription(std::string_view text) {
    Reader reader;
    return reader.read(text);
}

} // namespace quor::forms
