#include "batch/value_texts.h"

#include "editor/payment.h"
#include "values/amount_text.h"

#include <cstdio>

namespace quor::batch {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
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

constexpr SixByteReal kHundred = editor::kPercentDivisor;

} // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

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
    if (!whole || (hasFraction && !fraction.empty() && !allDigits(fraction))) {
        return {std::nullopt, std::string(kNoNumber)};
    }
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
    const AmountParse parsed = parseAmount(normal);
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
    const AmountText text = amountText(amount);
    const AmountParse read = parseAmount(text.view());
    return read.valid && amountText(read.value).view() == text.view();
}

SixByteReal amountAsFormShowsIt(SixByteReal amount) {
    // A negative amount of less than half a cent shows as "-0.00", which reads back as plus
    // zero; stored as zero, the table and the form say the same after every round.
    return amountText(amount).view() == "-0.00" ? realZero() : amount;
}

std::string amountField(SixByteReal amount, bool decimalComma) {
    std::string text = amountText(amount).str();
    if (decimalComma) {
        for (char& c : text) {
            c = c == '.' ? ',' : c;
        }
    }
    return text;
}

std::string visibleText(std::string_view utf8, bool keepLayout) {
    std::string shown;
    shown.reserve(utf8.size());
    const auto escaped = [&](unsigned byte) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        shown += hex;
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const bool layout = byte == '\t' || byte == '\n' || byte == '\r';
        if (byte < 0x20 || byte == 0x7F) {
            if (layout && keepLayout) {
                shown += static_cast<char>(byte);
            } else {
                escaped(byte);
            }
        } else if (byte == 0xC2 && i + 1 < utf8.size() &&
                   isControlCharacter(static_cast<unsigned char>(utf8[i + 1]))) {
            // A C1 control, U+0080 to U+009F: C2 and the code point's own byte.
            escaped(static_cast<unsigned char>(utf8[++i]));
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

std::optional<DateNumber> readDateText(std::string_view text) {
    const DateReading date = readDate(trimmed(text));
    if (!date.valid) {
        return std::nullopt;
    }
    return packDate(date.day, date.month, date.year);
}

std::string dateField(DateNumber date) {
    if (date == 0) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", static_cast<int>(date % 100),
                  static_cast<int>(date / 100 % 100), static_cast<int>(date / 10000));
    return text;
}

std::optional<std::uint8_t> readTermText(std::string_view text) {
    const std::optional<int> days = smallNumber(trimmed(text), 30);
    if (!days || (*days != 0 && *days != 10 && *days != 14 && *days != 30)) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*days);
}

std::optional<SixByteReal> readDiscountText(std::string_view text) {
    const std::optional<int> percent = smallNumber(trimmed(text), 32767);
    if (!percent) {
        return std::nullopt;
    }
    switch (*percent) {
    case 0:
        return realZero();
    case 2:
        return editor::kRateTwoPercent;
    case 3:
        return editor::kRateThreePercent;
    default:
        return editor::customDiscountRate(*percent);
    }
}

std::string discountField(SixByteReal rate, bool decimalComma) {
    if (realIsZero(rate)) {
        return "0";
    }
    const std::optional<SixByteReal> percent = realMultiply(rate, kHundred);
    if (!percent) {
        return {};
    }
    const std::optional<std::int32_t> whole = realRound(*percent);
    if (whole && *whole > 0 && *whole <= 32767 &&
        readDiscountText(std::to_string(*whole)) == rate) {
        return std::to_string(*whole);
    }
    return amountField(*percent, decimalComma);
}

std::optional<SixByteReal> readDiscountField(std::string_view text) {
    if (const std::optional<SixByteReal> choice = readDiscountText(text)) {
        return choice;
    }
    const std::optional<SixByteReal> percent = readAmountText(text);
    if (!percent) {
        return std::nullopt;
    }
    return realDivide(*percent, kHundred);
}

} // namespace quor::batch
