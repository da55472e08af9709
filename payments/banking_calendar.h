#pragma once

#include "values/calendar_date.h"

// The days on which the euro payment system settles (the TARGET2 calendar): every day but
// Saturday, Sunday, 1 January, Good Friday, Easter Monday, 1 May, 25 and 26 December.
namespace quor::payments {

// Easter Sunday of the Gregorian year (the anonymous Gregorian computus).
[[nodiscard]] values::CalendarDay easterSunday(int year);

// 0 for Monday to 6 for Sunday.
[[nodiscard]] int weekday(const values::CalendarDay& day);

[[nodiscard]] bool isBankingDay(const values::CalendarDay& day);

// The day itself when it is a banking day, else the next one.
[[nodiscard]] values::CalendarDay bankingDayFrom(values::CalendarDay day);

// Days since 1 January 1970, and back.
[[nodiscard]] long daysSinceEpoch(const values::CalendarDay& day);
[[nodiscard]] values::CalendarDay dayFromEpoch(long days);

[[nodiscard]] inline values::DateNumber dateNumberOf(const values::CalendarDay& day) {
    return values::packDate(day.day, day.month, day.year);
}
[[nodiscard]] inline values::CalendarDay calendarDayOf(values::DateNumber date) {
    return {static_cast<std::uint16_t>(date % 100), static_cast<std::uint16_t>(date / 100 % 100),
            static_cast<std::uint16_t>(date / 10000)};
}

} // namespace quor::payments
