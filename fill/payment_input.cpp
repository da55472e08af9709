/*
 * Turns the written parts of a payment into values and refuses what the form could not carry,
 * instead of rounding or cutting it. paymentOf ties the readers together: it takes the recipient
 * first, then the optional parts, and stops at the first failure, so the message names one
 * problem. Recipient and invoice number pass through folderTextOf for code page and length; an
 * amount passes through readAmount, amountAsFormShowsIt and amountFitsForm in that order. Nothing
 * is kept between calls.
 */
#include "fill/payment_input.h"

#include "fill/payment.h"
#include "platform/windows1252.h"
#include "values/amount_text.h"

#include <cstdio>

namespace quor::fill {

using values::amountText;
using values::SixByteReal;

namespace {

// Compares with the ASCII range, so the bytes of a UTF-8 character, negative where char is signed,
// are simply no digits.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    // An empty text is no number, which is also why ",50" is refused: nothing stands before its
    // comma.
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

// Digits grouped by points in threes ("1.234.567"), or plain digits.
std::optional<std::string> integerPart(std::string_view text) {
    if (text.find('.') == std::string_view::npos) {
        return allDigits(text) ? std::optional<std::string>(text) : std::nullopt;
    }
    std::string digits;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t point = text.find('.', start);
        // Without a further point, point is npos and the length reaches past the end, so substr
        // takes the rest. "1.234" gives "1" and "234"; "1234.567" fails at its first group, which
        // has four digits.
        const std::string_view group = text.substr(start, point - start);
        const bool sizeFits = first ? group.size() >= 1 && group.size() <= 3 : group.size() == 3;
        if (!sizeFits || !allDigits(group)) {
            return std::nullopt;
        }
        digits += group;
        if (point == std::string_view::npos) {
            return digits;
        }
        start = point + 1;
        first = false;
    }
}

// The whole number of a text of digits only, up to a bound.
std::optional<int> smallNumber(std::string_view text, int bound) {
    // Six digits give at most 999999, so the sum below cannot overflow. Leading zeros use up
    // places: "014" is 14, but "0000014" is refused.
    if (!allDigits(text) || text.size() > 6) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    if (value > bound) {
        return std::nullopt;
    }
    return value;
}

// Pads to four hexadecimal digits, so the euro sign gives "U+20AC". Eight digits with prefix and
// terminator would need eleven of the sixteen bytes.
std::string codePoint(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

// The UTF-8 bytes of the character that starts at `offset`.
std::string_view characterAt(std::string_view utf8, std::size_t offset) {
    // The offset must lie inside the text. Without the cast a signed char would make each byte
    // above 127 negative, and the length would come out as 1; with it 0xC3 gives 2 and 0xE2 gives
    // 3.
    const auto lead = static_cast<unsigned char>(utf8[offset]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return utf8.substr(offset, length);
}

// Spreadsheets keep line breaks in a cell; the form's fields cannot print them.
std::string lineBreaksAsBlanks(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            line += ' ';
        } else {
            line += text[i];
        }
    }
    return line;
}

} // namespace

// The result is a view into the caller's text, which must outlive it. Only blanks and tabs are
// cut; a line break at either end stays.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Rewrites the text without grouping and with a decimal point, then leaves the number to
// parseAmount: "-1.234,5" is passed on as "-1234.5". A plus sign is dropped.
AmountReading readAmount(std::string_view raw) {
    constexpr std::string_view kNoNumber = "ist keine Zahl";
    std::string_view text = trimmed(raw);
    std::string normal;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        if (text.front() == '-') {
            normal += '-';
        }
        text.remove_prefix(1);
    }
    const std::size_t comma = text.find(',');
    const std::size_t point = text.find('.');
    // With two or more points and no comma the points can only group, so "1.234.567" goes to
    // integerPart whole.
    const bool onePoint =
        point != std::string_view::npos && text.find('.', point + 1) == std::string_view::npos;
    std::optional<std::string> whole;
    std::string_view fraction;
    bool hasFraction = false;
    if (comma != std::string_view::npos) {
        whole = integerPart(text.substr(0, comma));
        fraction = text.substr(comma + 1);
        hasFraction = true;
    } else if (onePoint) {
        // Without a comma a single point is a decimal point, as on the form.
        const std::string_view digits = text.substr(0, point);
        whole = allDigits(digits) ? std::optional<std::string>(digits) : std::nullopt;
        fraction = text.substr(point + 1);
        hasFraction = true;
    } else {
        whole = integerPart(text);
    }
    // An empty fraction is allowed: "12," reads as 12, and no point is appended for it further
    // down.
    if (!whole || (hasFraction && !fraction.empty() && !allDigits(fraction))) {
        return {std::nullopt, std::string(kNoNumber)};
    }
    // integerPart tells whether the same text would also pass as grouped digits. "1234.567" would
    // not, so it is not ambiguous and is refused below for its three decimals.
    if (hasFraction && comma == std::string_view::npos && fraction.size() == 3 &&
        integerPart(text)) {
        // "1.234": a thousands point to a German reader, a decimal point to the form.
        const std::string sign = normal;
        return {std::nullopt, "ist mehrdeutig: " + sign + *whole + std::string(fraction) +
                                  ",00 mit Tausenderpunkt oder " + sign + *whole + "," +
                                  std::string(fraction) + " mit Dezimalpunkt"};
    }
    if (fraction.size() > 2) {
        // The form carries cents; rounding here would pay another amount than the table says.
        return {std::nullopt, "hat mehr als zwei Nachkommastellen"};
    }
    normal += *whole;
    if (hasFraction && !fraction.empty()) {
        normal += '.';
        normal += fraction;
    }
    if (normal.size() > 255) {
        return {std::nullopt, std::string(kNoNumber)};
    }
    const values::AmountParse parsed = values::parseAmount(normal);
    if (!parsed.valid) {
        return {std::nullopt, std::string(kNoNumber)};
    }
    return {parsed.value, {}};
}

std::optional<SixByteReal> readAmountText(std::string_view text) {
    return readAmount(text).amount;
}

bool amountFitsForm(SixByteReal amount) {
    // The text must read back as the same text, or a table written from the form would carry
    // another amount after every round.
    const values::AmountText text = amountText(amount);
    const values::AmountParse read = values::parseAmount(text.view());
    // The texts are compared, not the numbers: a value read back with other last bits still passes
    // as long as it prints the same.
    return read.valid && amountText(read.value).view() == text.view();
}

SixByteReal amountAsFormShowsIt(SixByteReal amount) {
    // A negative amount of less than half a cent shows as "-0.00", which reads back as plus
    // zero; stored as zero, the table and the form say the same after every round.
    return amountText(amount).view() == "-0.00" ? values::realZero() : amount;
}

std::optional<values::DateNumber> readDateText(std::string_view text) {
    const values::DateReading date = values::readDate(trimmed(text));
    if (!date.valid) {
        return std::nullopt;
    }
    return values::packDate(date.day, date.month, date.year);
}

std::optional<std::uint8_t> readTermText(std::string_view text) {
    // The bound is the longest term, so the cast to eight bits below loses nothing.
    const std::optional<int> days = smallNumber(trimmed(text), 30);
    if (!days || (*days != 0 && *days != 10 && *days != 14 && *days != 30)) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*days);
}

std::optional<SixByteReal> readDiscountText(std::string_view text) {
    // The bound is the largest signed word, so customDiscountRate gets no number that its cast
    // would turn negative.
    const std::optional<int> percent = smallNumber(trimmed(text), 32767);
    if (!percent) {
        return std::nullopt;
    }
    switch (*percent) {
    // Zero needs its own case because customDiscountRate refuses it. For 2 and 3 the fixed
    // constants are taken, so those rates do not depend on how the division rounds.
    case 0:
        return values::realZero();
    case 2:
        return kRateTwoPercent;
    case 3:
        return kRateThreePercent;
    default:
        return customDiscountRate(*percent);
    }
}

FieldText folderTextOf(std::string_view cell, std::string_view header, std::size_t maxLength,
                       bool takeNearest) {
    // The conversion and the messages must use this text, not the cell: each CR LF shortens it by
    // one byte, so failedOffset would point at the wrong character in the cell.
    const std::string utf8 = lineBreaksAsBlanks(cell);
    platform::NearestWindows1252 nearest;
    if (takeNearest) {
        nearest = platform::utf8ToNearestWindows1252(utf8);
    } else {
        nearest.conversion = platform::utf8ToWindows1252(utf8);
    }
    const platform::Windows1252Conversion& converted = nearest.conversion;
    // Tested before ok(), since the next message quotes a single character and that needs
    // well-formed text.
    if (converted.malformed) {
        return {std::nullopt, std::string(header) + ": Der Text ist kein gültiges UTF-8.", {}};
    }
    if (!converted.ok()) {
        return {std::nullopt,
                std::string(header) + ": Das Zeichen „" +
                    std::string(characterAt(utf8, converted.failedOffset)) + "“ (" +
                    codePoint(converted.failedCharacter) +
                    ") kann ein Quor-Ordner nicht speichern (Windows-1252).",
                {}};
    }
    // Measured after conversion, one byte for each character: "Müller" counts 6 here, though it
    // has 7 bytes in UTF-8.
    if (converted.bytes->size() > maxLength) {
        return {std::nullopt,
                std::string(header) + " „" + std::string(utf8) + "“ ist länger als " +
                    std::to_string(maxLength) + " Zeichen.",
                {}};
    }
    std::string note;
    if (!nearest.replaced.empty()) {
        note = std::string(header) + ": " + platform::replacementNote(nearest.replaced);
    }
    return {converted.bytes, {}, std::move(note)};
}

// The payment, checked; on failure the message (with `where` in front).
std::optional<PaymentInput> paymentOf(const PaymentTexts& texts, const std::string& where,
                                      std::string& error) {
    // Returns nullopt so that a failing check can set the message and leave in one statement. The
    // text is quoted as written, with its blanks.
    const auto bad = [&](std::string_view name, std::string_view text, std::string_view what) {
        error =
            where + std::string(name) + " „" + std::string(text) + "“ " + std::string(what) + ".";
        return std::nullopt;
    };
    PaymentInput input;
    // Trimmed first, so a recipient of blanks alone is reported as missing. The limit is that of
    // the record's field; fillForm later cuts the text to the shorter jump field.
    const FieldText recipient =
        folderTextOf(trimmed(texts.recipient), kRecipientName,
                     folder::maxTextLength(folder::TextField::recipientName));
    if (!recipient.bytes) {
        error = where + recipient.error;
        return std::nullopt;
    }
    if (recipient.bytes->empty()) {
        error = where + "Der Empfänger fehlt.";
        return std::nullopt;
    }
    input.recipient = *recipient.bytes;
    if (texts.invoiceDate && !trimmed(*texts.invoiceDate).empty()) {
        if (!readDateText(*texts.invoiceDate)) {
            return bad(kInvoiceDateName, *texts.invoiceDate, "ist kein gültiges Datum");
        }
        // The date goes on as text because fillForm treats it as typed; the reading above is only
        // a check. fillForm keeps fifteen characters, so leading blanks must be gone by then.
        input.invoiceDate = std::string(trimmed(*texts.invoiceDate));
    }
    // Not trimmed, unlike the other parts: the reference line joins its parts without a separator,
    // so a leading blank in the number appears there.
    if (texts.invoiceNumber && !texts.invoiceNumber->empty()) {
        const FieldText number =
            folderTextOf(*texts.invoiceNumber, kInvoiceNumberName,
                         folder::maxTextLength(folder::TextField::referenceLine));
        if (!number.bytes) {
            error = where + number.error;
            return std::nullopt;
        }
        input.invoiceNumber = *number.bytes;
    }
    if (texts.amount && !trimmed(*texts.amount).empty()) {
        const AmountReading amount = readAmount(*texts.amount);
        input.invoiceAmount = amount.amount;
        if (!input.invoiceAmount) {
            return bad(kAmountName, *texts.amount, amount.problem);
        }
        // Has to come before the check: "-0.00" reads back as plus zero with another text, and
        // amountFitsForm would refuse it as too large.
        input.invoiceAmount = amountAsFormShowsIt(*input.invoiceAmount);
        if (!amountFitsForm(*input.invoiceAmount)) {
            return bad(kAmountName, *texts.amount, "ist zu groß");
        }
    }
    // Unset differs from 0: with neither date nor term, fillForm leaves the template's term alone,
    // whereas "0" overwrites it.
    if (texts.term && !trimmed(*texts.term).empty()) {
        input.termDays = readTermText(*texts.term);
        if (!input.termDays) {
            return bad(kTermName, *texts.term, "ist nicht 0, 10, 14 oder 30");
        }
    }
    if (texts.discount && !trimmed(*texts.discount).empty()) {
        input.discountRate = readDiscountText(*texts.discount);
        if (!input.discountRate) {
            return bad(kDiscountName, *texts.discount,
                       "ist nicht 0, 2, 3 oder eine ganze Zahl von 1 bis 32767");
        }
    }
    // On success error keeps what it held before, so the caller must go by the result.
    return input;
}

} // namespace quor::fill
