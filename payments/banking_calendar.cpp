/*
 * Works out which days count as banking days by date arithmetic alone, with no table of holidays.
 * Dates are turned into a running day number and back, so that weekday tests, offsets from Easter
 * and the step to the next day are plain integer sums. The functions keep no state, and
 * bankingDayFrom repeats isBankingDay until a day passes.
 */
#include "payments/banking_calendar.h"

namespace quor::payments {

using values::CalendarDay;

CalendarDay easterSunday(int year) {
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return {static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(month),
            static_cast<std::uint16_t>(year)};
}

long daysSinceEpoch(const CalendarDay& day) {
    // Howard Hinnant's days_from_civil.
    const long y = static_cast<long>(day.year) - (day.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long m = day.month;
    // The year is counted from March, which puts the leap day last: 1 March gives 0, and January
    // and February belong to the year before.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDay dayFromEpoch(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp + (mp < 10 ? 3 : -9);
    const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(m),
            static_cast<std::uint16_t>(y)};
}

int weekday(const CalendarDay& day) {
    // 1 January 1970 was a Thursday.
    const long days = daysSinceEpoch(day);
    // Adding 7 keeps the remainder positive before 1970, and adding 3 puts day 0 on Thursday: day
    // -1 gives (-1 + 10) % 7 = 2, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

bool isBankingDay(const CalendarDay& day) {
    if (weekday(day) >= 5) {
        return false;
    }
    if ((day.month == 1 && day.day == 1) || (day.month == 5 && day.day == 1) ||
        (day.month == 12 && (day.day == 25 || day.day == 26))) {
        return false;
    }
    const long easter = daysSinceEpoch(easterSunday(day.year));
    const long days = daysSinceEpoch(day);
    return days != easter - 2 && days != easter + 1;
}

CalendarDay bankingDayFrom(CalendarDay day) {
    long days = daysSinceEpoch(day);
    // Good Friday, 3 April 2026, moves on over the weekend and Easter Monday to Tuesday, 7 April.
    while (!isBankingDay(dayFromEpoch(days))) {
        ++days;
    }
    return dayFromEpoch(days);
}

} // namespace quor::payments
