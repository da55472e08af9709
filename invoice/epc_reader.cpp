/*
 * Turns the payload of a payment QR code into checked UTF-8 fields, and those fields into an
 * invoice. readGiroCode splits the payload into at most twelve lines, tests the four header lines,
 * and then converts the remaining elements with giroCodeTextToUtf8, using the character set named
 * in the third line. The first rule broken ends the reading through refused, so a caller gets
 * either complete fields or a German message. invoiceFromGiroCode takes such fields, fills in the
 * payee, account, amount and reference, and lets addDataWarnings judge the result.
 */
#include "invoice/epc_reader.h"

#include "platform/windows1252.h"
#include "sepa/iban.h"

#include <array>
#include <cstddef>
#include <vector>

namespace quor::invoice {

namespace {

// The upper halves of the ISO 8859 parts a GiroCode may use (EPC069-12 line 3).
// Bytes 0xA0 to 0xFF; 0 where the code page has no character.
constexpr std::array<char16_t, 96> kIso8859_2{
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// Bytes 0xA0 to 0xFF; 0 where the code page has no character.
constexpr std::array<char16_t, 96> kIso8859_4{
    0x00A0, 0x0104, 0x0138, 0x0156, 0x00A4, 0x0128, 0x013B, 0x00A7, 0x00A8, 0x0160, 0x0112, 0x0122,
    0x0166, 0x00AD, 0x017D, 0x00AF, 0x00B0, 0x0105, 0x02DB, 0x0157, 0x00B4, 0x0129, 0x013C, 0x02C7,
    0x00B8, 0x0161, 0x0113, 0x0123, 0x0167, 0x014A, 0x017E, 0x014B, 0x0100, 0x00C1, 0x00C2, 0x00C3,
    0x00C4, 0x00C5, 0x00C6, 0x012E, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x0116, 0x00CD, 0x00CE, 0x012A,
    0x0110, 0x0145, 0x014C, 0x0136, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x0172, 0x00DA, 0x00DB,
    0x00DC, 0x0168, 0x016A, 0x00DF, 0x0101, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x012F,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x0117, 0x00ED, 0x00EE, 0x012B, 0x0111, 0x0146, 0x014D, 0x0137,
    0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x0173, 0x00FA, 0x00FB, 0x00FC, 0x0169, 0x016B, 0x02D9};

// Bytes 0xA0 to 0xFF; 0 where the code page has no character.
constexpr std::array<char16_t, 96> kIso8859_5{
    0x00A0, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407, 0x0408, 0x0409, 0x040A, 0x040B,
    0x040C, 0x00AD, 0x040E, 0x040F, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x2116, 0x0451, 0x0452, 0x0453,
    0x0454, 0x0455, 0x0456, 0x0457, 0x0458, 0x0459, 0x045A, 0x045B, 0x045C, 0x00A7, 0x045E, 0x045F};

// Bytes 0xA0 to 0xFF; 0 where the code page has no character.
constexpr std::array<char16_t, 96> kIso8859_7{
    0x00A0, 0x2018, 0x2019, 0x00A3, 0x20AC, 0x20AF, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x037A, 0x00AB,
    0x00AC, 0x00AD, 0x0000, 0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x0385, 0x0386, 0x00B7,
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, 0x0390, 0x0391, 0x0392, 0x0393,
    0x0394, 0x0395, 0x0396, 0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,
    0x03A0, 0x03A1, 0x0000, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9, 0x03AA, 0x03AB,
    0x03AC, 0x03AD, 0x03AE, 0x03AF, 0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C2, 0x03C3,
    0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0000};

// Bytes 0xA0 to 0xFF; 0 where the code page has no character.
constexpr std::array<char16_t, 96> kIso8859_10{
    0x00A0, 0x0104, 0x0112, 0x0122, 0x012A, 0x0128, 0x0136, 0x00A7, 0x013B, 0x0110, 0x0160, 0x0166,
    0x017D, 0x00AD, 0x016A, 0x014A, 0x00B0, 0x0105, 0x0113, 0x0123, 0x012B, 0x0129, 0x0137, 0x00B7,
    0x013C, 0x0111, 0x0161, 0x0167, 0x017E, 0x2015, 0x016B, 0x014B, 0x0100, 0x00C1, 0x00C2, 0x00C3,
    0x00C4, 0x00C5, 0x00C6, 0x012E, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x0116, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x0145, 0x014C, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x0168, 0x00D8, 0x0172, 0x00DA, 0x00DB,
    0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x0101, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x012F,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x0117, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x0146, 0x014D, 0x00F3,
    0x00F4, 0x00F5, 0x00F6, 0x0169, 0x00F8, 0x0173, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x0138};

// Bytes 0xA0 to 0xFF; 0 where the code page has no character.
constexpr std::array<char16_t, 96> kIso8859_15{
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AC, 0x00A5, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x00AA, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x017D, 0x00B5, 0x00B6, 0x00B7,
    0x017E, 0x00B9, 0x00BA, 0x00BB, 0x0152, 0x0153, 0x0178, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3,
    0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3,
    0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};

// The code's digit is not the ISO part number: 6 selects part 7 and 8 selects part 15. Null means
// that no table is needed, as for 2 (ISO 8859-1), whose upper bytes already equal their Unicode
// values.
const std::array<char16_t, 96>* upperHalf(int charset) {
    switch (charset) {
    case 3:
        return &kIso8859_2;
    case 4:
        return &kIso8859_4;
    case 5:
        return &kIso8859_5;
    case 6:
        return &kIso8859_7;
    case 7:
        return &kIso8859_10;
    case 8:
        return &kIso8859_15;
    default:
        return nullptr;
    }
}

// Greatest lengths in characters, not bytes, counted after conversion to UTF-8. A name of 70
// umlauts therefore fits although it takes 140 bytes in UTF-8.
struct Limits {
    std::size_t bic = 11;
    std::size_t name = 70;
    std::size_t iban = 34;
    std::size_t purpose = 4;
    std::size_t reference = 35;
    std::size_t remittance = 140;
    std::size_t information = 70;
};

// Characters of a UTF-8 text (which is valid here).
std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) {
        // Continuation bytes have the form 10xxxxxx and are skipped, so a character counts once,
        // at its first byte. "ü" is C3 BC: C3 & C0 is C0 and counts, BC & C0 is 80 and does not.
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

// Leaves `fields` unset, which is what makes ok() false; whatever was read before the refusal is
// dropped. The caller's message completes the sentence begun here, so it starts in lower case and
// ends with a full stop.
GiroCodeRead refused(std::string message) {
    GiroCodeRead read;
    read.message = "Der QR-Code ist kein gültiger GiroCode: " + std::move(message);
    return read;
}

// "EUR" and an amount from 0.01 to 999999999.99 with at most two decimals; empty is no amount.
bool amountHolds(std::string_view digits) {
    // Without a point, find gives npos and substr(0, npos) takes the whole text, so "12" has the
    // whole part "12" and no cents.
    const std::size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view cents =
        point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    // Nine digits before the point and two after it give the upper bound 999999999.99. Digits are
    // required on both sides of a point: ".50" and "12." fail, "12.5" holds. The lower bound is
    // not tested here: "0.00" holds, and readGiroCode refuses it by its value.
    if (whole.empty() || whole.size() > 9 || cents.size() > 2 ||
        (point != std::string_view::npos && cents.empty())) {
        return false;
    }
    // Catches signs, blanks and a second point as well. In "1.2." the cents are "2.", short enough
    // for the length test, but the point is no digit.
    for (const std::string_view part : {whole, cents}) {
        for (const char c : part) {
            if (c < '0' || c > '9') {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Works on a single element, since the character set applies to the texts of the code. ASCII bytes
// are the same in all eight sets and pass unchanged.
std::optional<std::string> giroCodeTextToUtf8(std::string_view bytes, int charset) {
    if (charset == 1) {
        // Set 1 needs no conversion, but the bytes must be proven valid: characters() relies on
        // that when it counts.
        if (!platform::isValidUtf8(bytes)) {
            return std::nullopt;
        }
        return std::string(bytes);
    }
    if (charset < 2 || charset > 8) {
        return std::nullopt;
    }
    // Null here can only mean set 2, because set 1 has returned above and numbers outside 2 to 8
    // are refused.
    const std::array<char16_t, 96>* table = upperHalf(charset);
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        char32_t unicode = byte;
        if (byte >= 0x80 && byte < 0xA0) {
            return std::nullopt; // C1 controls are no text
        }
        if (byte >= 0xA0 && table != nullptr) {
            // The tables begin at byte A0, hence the offset. Byte A4 in set 8 reads entry 4, 20AC,
            // the euro sign; byte D2 in set 6 reads entry 50, which is 0, so the text is refused.
            unicode = (*table)[byte - 0xA0];
            if (unicode == 0) {
                return std::nullopt;
            }
        }
        platform::appendUtf8(out, unicode);
    }
    return out;
}

// The order of the checks matters: the line count comes before any indexing, the character set
// before any conversion, and normalization before the tests for missing values. The views point
// into the payload, but the fields receive copies, so the result does not depend on the payload's
// lifetime.
GiroCodeRead readGiroCode(std::string_view payload) {
    // Version 002 allows 331 bytes; a little slack for a closing line break.
    if (payload.size() > 340) {
        return refused("er ist länger als 331 Bytes.");
    }
    std::vector<std::string_view> lines;
    // The second condition makes an empty payload yield one empty line, which then fails the "BCD"
    // test. A closing line break adds no line: after "A\n" the rest is empty and the loop ends
    // with one line, so twelve lines plus a final break are still twelve.
    while (!payload.empty() || lines.empty()) {
        const std::size_t end = payload.find('\n');
        std::string_view line = payload.substr(0, end);
        // Accepts CR LF as well as LF line ends; without this, "BCD\r" would not match "BCD".
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        payload.remove_prefix(end + 1);
    }
    if (lines.size() > 12) {
        return refused("er hat mehr als zwölf Zeilen.");
    }
    // Trailing elements may be left out of the code. They become empty views here, so indexes up
    // to 11 are valid below and a missing line reads like an empty one. Surplus lines had to be
    // refused first, as resize would drop them silently.
    lines.resize(12);
    if (lines[0] != "BCD") {
        return refused("die erste Zeile ist nicht „BCD“.");
    }
    if (lines[1] != "001" && lines[1] != "002") {
        return refused("die Version ist weder 001 noch 002.");
    }
    // The length is tested first so that an empty line is never indexed. After this the charset
    // number is certainly 1 to 8, and a failed conversion below can only be due to the bytes.
    if (lines[2].size() != 1 || lines[2][0] < '1' || lines[2][0] > '8') {
        return refused("der Zeichensatz ist nicht 1 bis 8.");
    }
    if (lines[3] != "SCT") {
        return refused("die Kennung ist nicht „SCT“.");
    }
    const int charset = lines[2][0] - '0';
    GiroCodeFields fields;
    fields.version = std::string(lines[1]);
    fields.charset = std::string(lines[2]);
    const Limits limits;
    // Ties a line to its destination, its limit and its German name for messages. `into` points
    // into the local `fields`, which must not be moved before the loop over the elements is done.
    struct Element {
        std::string_view line;
        std::string* into;
        std::size_t limit;
        std::string_view what;
    };
    const Element elements[] = {
        {lines[4], &fields.bic, limits.bic, "die BIC"},
        {lines[5], &fields.name, limits.name, "der Name"},
        {lines[6], &fields.iban, limits.iban, "die IBAN"},
        {lines[8], &fields.purpose, limits.purpose, "der Zweck-Code"},
        {lines[9], &fields.creditorReference, limits.reference, "die strukturierte Referenz"},
        {lines[10], &fields.remittance, limits.remittance, "der Verwendungszweck"},
        {lines[11], &fields.information, limits.information, "der Hinweis"},
    };
    for (const Element& element : elements) {
        const std::optional<std::string> text = giroCodeTextToUtf8(element.line, charset);
        if (!text) {
            return refused(std::string(element.what) + " passt nicht zum Zeichensatz " +
                           fields.charset + ".");
        }
        // The limit applies to the text as it stands in the code; the BIC and IBAN are normalized
        // only after this.
        if (characters(*text) > element.limit) {
            return refused(std::string(element.what) + " ist länger als " +
                           std::to_string(element.limit) + " Zeichen.");
        }
        *element.into = *text;
    }
    fields.bic = sepa::normalizeAccountText(fields.bic, limits.bic);
    fields.iban = sepa::normalizeAccountText(fields.iban, limits.iban);
    if (fields.name.empty()) {
        return refused("der Name des Empfängers fehlt.");
    }
    if (fields.iban.empty()) {
        return refused("die IBAN fehlt.");
    }
    // Version 002 may leave the BIC out, version 001 may not.
    if (fields.version == "001" && fields.bic.empty()) {
        return refused("in Version 001 fehlt die BIC.");
    }
    const std::string_view amount = lines[7];
    if (!amount.empty()) {
        // The comparison must come first: for a line shorter than three bytes it already refuses,
        // and substr(3) would throw. "EUR12.50" passes "12.50" on, while a bare "EUR" fails
        // because its whole part is empty.
        if (amount.substr(0, 3) != "EUR" || !amountHolds(amount.substr(3))) {
            return refused("der Betrag hat nicht die Form „EUR“ und bis zu 999999999.99.");
        }
        fields.amount = std::string(amount.substr(3));
        // `amount` keeps the digits as written and `amountValue` the number. The sign test is
        // needed for zero, which has a valid form.
        fields.amountValue = readDecimal(fields.amount);
        if (!fields.amountValue || !fields.amountValue->positive()) {
            return refused("der Betrag ist nicht größer als null.");
        }
    }
    GiroCodeRead read;
    read.fields = std::move(fields);
    return read;
}

// The code's fields are also kept whole in `girocode`, so nothing is lost where the invoice has
// room for less.
Invoice invoiceFromGiroCode(const GiroCodeFields& code, Source source) {
    Invoice invoice;
    invoice.source = source;
    invoice.payee = code.name;
    invoice.accounts.push_back({code.iban, code.bic, code.name, {}});
    // An amount is optional in the code. Without one, neither the amount nor the currency is set
    // here.
    if (code.amountValue) {
        invoice.amountDue = code.amountValue;
        invoice.currency = "EUR";
    }
    // The structured reference takes precedence; the free text is used only when there is none.
    invoice.reference = code.creditorReference.empty() ? code.remittance : code.creditorReference;
    invoice.girocode = code;
    // Must come last, because it examines the accounts, the amount, the currency and the code set
    // above. The IBAN is examined twice, in the account and in the code, but Invoice::add keeps a
    // warning once.
    addDataWarnings(invoice);
    return invoice;
}

} // namespace quor::invoice
