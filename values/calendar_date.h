#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quor::values {

// year * 10000 + month * 100 + day; 0 means no date.
using DateNumber = std::int32_t;

struct CalendarDay {
    std::uint16_t day = 0;
    std::uint16_t month = 0;
    std::uint16_t year = 0;

    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

// Days of the months 1 to 12 in a common year.
inline constexpr std::array<std::uint8_t, 12> monthLengths{31, 28, 31, 30, 31, 30,
                                                           31, 31, 30, 31, 30, 31};

// Every fourth year, without a century rule; right for the accepted years 1981 to 2098.
[[nodiscard]] bool isLeapYear(std::int16_t year);

// For months 1 to 12; any other month has 0 days.
[[nodiscard]] std::uint8_t daysInMonth(std::uint16_t month, std::uint16_t year);

struct IntegerParse {
    std::int32_t value = 0; // 0 when the text is invalid
    bool valid = false;
};

// Leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits,
// and nothing after them.
[[nodiscard]] IntegerParse parseInteger(std::string_view text);

[[nodiscard]] std::string integerText(std::int32_t n);

struct DateParse {
    DateNumber date = 0;
    bool ok = false;
};

// day.month.year with a year of exactly four characters; the parts are not range-checked.
[[nodiscard]] DateParse parseDateText(std::string_view text);

[[nodiscard]] DateNumber packDate(std::uint16_t day, std::uint16_t month, std::uint16_t year);

struct DateReading {
    std::uint16_t day = 0;
    std::uint16_t month = 0;
    std::uint16_t year = 0;
    bool valid = false;

    friend bool operator==(const DateReading&, const DateReading&) = default;
};

// Zeros when the text has not the form day.month.year; otherwise the unpacked parts,
// valid for a real date from 1981 to 2098. A day above 99 carries into the month and a
// month above 99 into the year.
[[nodiscard]] DateReading readDate(std::string_view text);

// day.month.year without leading zeros; empty for 0.
[[nodiscard]] std::string dateText(DateNumber date);

// "2026-12-14", as XML and the banks write a date; empty for 0.
[[nodiscard]] std::string isoDateText(DateNumber date);

// The same text without heap allocation, for loops over many dates.
class DateText {
public:
    // The longest text, "-99.-99.-214748", has 15 characters.
    static constexpr std::size_t kCapacity = 16;

    [[nodiscard]] std::string_view view() const { return {chars_.data(), length_}; }

private:
    friend DateText dateChars(DateNumber date);

    std::array<char, kCapacity> chars_{};
    std::size_t length_ = 0;
};

[[nodiscard]] DateText dateChars(DateNumber date);

// Moves the date on by n days; n = 0 or above 128 leaves it where it is.
void advanceDate(std::uint16_t& day, std::uint16_t& month, std::uint16_t& year, std::uint8_t n);
void advanceDate(CalendarDay& date, std::uint8_t n);

// The source of today's date, replaceable in tests.
class Clock {
public:
    virtual ~Clock() = default;

    // The local calendar date.
    [[nodiscard]] virtual CalendarDay today() const = 0;

protected:
    Clock() = default;
    Clock(const Clock&) = default;
    Clock& operator=(const Clock&) = default;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(CalendarDay day) : day_(day) {}
    [[nodiscard]] CalendarDay today() const override { return day_; }

private:
    CalendarDay day_;
};

[[nodiscard]] const Clock& systemClock();

[[nodiscard]] CalendarDay todayDate(const Clock& clock = systemClock());

} // namespace quor::values
