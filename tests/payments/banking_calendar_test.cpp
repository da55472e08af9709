#include "payments/banking_calendar.h"
#include "payments/sepa_file.h"

#include <gtest/gtest.h>

namespace quor::payments {

using values::CalendarDay;
namespace {

TEST(BankingCalendar, EasterByTheComputus) {
    const std::pair<int, CalendarDay> known[] = {{2024, {31, 3, 2024}}, {2025, {20, 4, 2025}},
                                                 {2026, {5, 4, 2026}},  {2027, {28, 3, 2027}},
                                                 {2038, {25, 4, 2038}}, {2008, {23, 3, 2008}}};
    for (const auto& [year, day] : known) {
        EXPECT_EQ(easterSunday(year), day) << year;
    }
}

TEST(BankingCalendar, TheTarget2ClosingDays) {
    struct Case {
        CalendarDay day;
        bool banking;
    };
    const Case cases[] = {
        {{1, 1, 2027}, false},   // New Year (a Friday)
        {{3, 4, 2026}, false},   // Good Friday
        {{6, 4, 2026}, false},   // Easter Monday
        {{1, 5, 2026}, false},   // Labour Day (a Friday)
        {{25, 12, 2026}, false}, // Christmas (a Friday)
        {{26, 12, 2025}, false}, // Boxing Day (a Friday)
        {{2, 1, 2026}, true},    // a Friday
        {{3, 1, 2026}, false},   // a Saturday
        {{4, 1, 2026}, false},   // a Sunday
        {{3, 10, 2026}, true},   // a German holiday that TARGET2 keeps open (a Saturday though)
        {{2, 4, 2026}, true},    // Maundy Thursday
        {{24, 12, 2026}, true},  // Christmas Eve
    };
    for (const Case& c : cases) {
        const bool expected = c.banking && weekday(c.day) < 5;
        EXPECT_EQ(isBankingDay(c.day), expected)
            << c.day.day << "." << c.day.month << "." << c.day.year;
    }
}

TEST(BankingCalendar, TheExecutionDateIsTheDueDateOrTheNextBankingDay) {
    const CalendarDay today{2, 4, 2026}; // Maundy Thursday
    EXPECT_EQ(executionDateFor(20260415, today), 20260415);
    EXPECT_EQ(executionDateFor(20260301, today), 20260402); // past: today
    EXPECT_EQ(executionDateFor(0, today), 20260402);
    EXPECT_EQ(executionDateFor(20260403, today), 20260407); // Good Friday to Tuesday
    EXPECT_EQ(executionDateFor(20261224, {1, 12, 2026}), 20261224);
    EXPECT_EQ(executionDateFor(20261225, {1, 12, 2026}), 20261228); // over Christmas and Sunday
    EXPECT_EQ(executionDateFor(20261231, {1, 12, 2026}), 20261231);
    EXPECT_EQ(executionDateFor(20270101, {1, 12, 2026}), 20270104);
}

} // namespace
} // namespace quor::payments
