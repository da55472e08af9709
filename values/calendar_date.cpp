/*
 * Converts calendar dates between text, separate day, month and year parts, and one packed
 * integer, and steps them forward day by day. Incoming text is cut at its dots, each piece is read
 * by parseInteger, and packDate joins the pieces. readDate then splits the packed number again and
 * judges those parts, not the typed ones. Output divides the same packed number. Unreadable input
 * comes back as a cleared flag or an empty result, and the one lasting object is the system clock.
 */
#include "values/calendar_date.h"

#include "values/text_scan.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>

namespace quor::values {

namespace {

// The low 16 bits, as the date parts travel.
constexpr std::uint16_t low16(std::int32_t value) {
    // Wraps modulo 65536 and rejects nothing: a typed day of -1 travels on as 65535.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
}

// Splits off the text in front of the first "." (which must not be the first character)
// and reads it as an integer; rest is what follows the ".".
std::optional<std::int32_t> readDatePart(std::string_view text, std::string_view& rest) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    const IntegerParse part = parseInteger(text.substr(0, dot));
    if (!part.valid) {
        return std::nullopt;
    }
    rest = text.substr(dot + 1);
    return part.value;
}

class SystemClock final : public Clock {
public:
    [[nodiscard]] CalendarDay today() const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r fills the caller's own struct, so concurrent calls share no buffer. On
        // failure the all-zero day is returned, which packDate turns into 0, no date.
        if (localtime_r(&now, &local) == nullptr) {
            return {};
        }
        return {static_cast<std::uint16_t>(local.tm_mday),
                static_cast<std::uint16_t>(local.tm_mon + 1),
                static_cast<std::uint16_t>(local.tm_year + 1900)};
    }
};

} // namespace

bool isLeapYear(std::int16_t year) {
    return year % 4 == 0;
}

std::uint8_t daysInMonth(std::uint16_t month, std::uint16_t year) {
    if (month < 1 || month > 12) {
        return 0;
    }
    // The cast may turn a large year negative, but 65536 is a multiple of 4, so the leap test
    // gives the same answer.
    if (month == 2 && isLeapYear(static_cast<std::int16_t>(year))) {
        return 29;
    }
    return monthLengths[month - 1U];
}

IntegerParse parseInteger(std::string_view raw) {
    const std::string_view text = detail::boundedText(raw);
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    const std::optional<std::int32_t> value = detail::scanInteger(text, pos);
    if (!value || pos != text.size()) {
        return {};
    }
    return {*value, true};
}

std::string integerText(std::int32_t n) {
    std::array<char, 12> buffer{};
    // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so the
    // string is built from the end pointer.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
    return std::string(buffer.data(), result.ptr);
}

DateParse parseDateText(std::string_view raw) {
    const std::string_view text = detail::boundedText(raw);
    std::string_view afterDay;
    const std::optional<std::int32_t> day = readDatePart(text, afterDay);
    if (!day) {
        return {};
    }
    std::string_view afterMonth;
    const std::optional<std::int32_t> month = readDatePart(afterDay, afterMonth);
    // Four characters, not four digits: a leading blank, a sign or "$" counts among them. A third
    // dot gets past this test only to fail in parseInteger.
    if (!month || afterMonth.size() != 4) {
        return {};
    }
    const IntegerParse year = parseInteger(afterMonth);
    if (!year.valid) {
        return {};
    }
    return {packDate(low16(*day), low16(*month), low16(year.value)), true};
}

DateNumber packDate(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
    // At most 65535 * 10000 + 65535 * 100 + 65535, well inside 32 bits.
    return (std::int32_t{year} * 100 + std::int32_t{month}) * 100 + std::int32_t{day};
}

DateReading readDate(std::string_view text) {
    const DateParse parsed = parseDateText(text);
    if (!parsed.ok) {
        return {};
    }
    const DateNumber d = parsed.date;
    // Unpacking after packing is what makes the carry happen: "101.1.2026" packs to 20260201 and
    // reads as 1 February 2026. The parts are returned even when the range test below fails.
    DateReading reading{low16(d % 100), low16((d / 100) % 100), low16(d / 10000), false};
    reading.valid = reading.year > 1980 && reading.year < 2099 && reading.month >= 1 &&
                    reading.month <= 12 && reading.day >= 1 &&
                    reading.day <= daysInMonth(reading.month, reading.year);
    return reading;
}

std::string dateText(DateNumber date) {
    return std::string(dateChars(date).view());
}

DateText dateChars(DateNumber date) {
    DateText text;
    if (date == 0) {
        return text;
    }
    char* const begin = text.chars_.data();
    char* const end = begin + text.chars_.size();
    // The remainder keeps the sign of the date, so a negative number shows a minus in each nonzero
    // part. For 20260105 the three steps give 5, 1 and 2026.
    char* out = std::to_chars(begin, end, date % 100).ptr;
    *out++ = '.';
    out = std::to_chars(out, end, (date % 10000) / 100).ptr;
    *out++ = '.';
    out = std::to_chars(out, end, date / 10000).ptr;
    text.length_ = static_cast<std::size_t>(out - begin);
    return text;
}

void advanceDate(std::uint16_t& day, std::uint16_t& month, std::uint16_t& year, std::uint8_t n) {
    if (n == 0 || n > 128) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        // A day at or past the month's end moves to the first of the next month, so 31 February
        // steps to 1 March. Month 0 has no days and therefore steps to 1 January of the same year.
        if (day < daysInMonth(month, year)) {
            ++day;
            continue;
        }
        day = 1;
        if (month >= 12) {
            month = 1;
            ++year;
        } else {
            ++month;
        }
    }
}

void advanceDate(CalendarDay& date, std::uint8_t n) {
    advanceDate(date.day, date.month, date.year, n);
}

const Clock& systemClock() {
    // Built on the first call, with initialization that is thread-safe by the language rules; the
    // returned reference stays usable until static objects are destroyed at exit.
    static const SystemClock clock;
    return clock;
}

CalendarDay todayDate(const Clock& clock) {
    return clock.today();
}

std::string isoDateText(DateNumber date) {
    // Negative numbers also give empty text, unlike in dateChars; the digit arithmetic below
    // relies on nonnegative parts.
    if (date <= 0) {
        return {};
    }
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    std::string out(10, '0');
    // Exactly four year digits are written, so a year above 9999 shows its last four.
    out[0] = static_cast<char>('0' + year / 1000 % 10);
    out[1] = static_cast<char>('0' + year / 100 % 10);
    out[2] = static_cast<char>('0' + year / 10 % 10);
    out[3] = static_cast<char>('0' + year % 10);
    out[4] = '-';
    out[5] = static_cast<char>('0' + month / 10);
    out[6] = static_cast<char>('0' + month % 10);
    out[7] = '-';
    out[8] = static_cast<char>('0' + day / 10);
    out[9] = static_cast<char>('0' + day % 10);
    return out;
}

} // namespace quor::values
