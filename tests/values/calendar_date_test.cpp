/*
 * Tests the calendar rules, the reading of integers and dates from text, and the way back to text.
 * A date travels as one number, year * 10000 + month * 100 + day: parseDateText packs the parts
 * without checking their range, readDate adds the check and unpacks them, and dateText and
 * isoDateText write the number out. The tables therefore dwell on odd input such as signs,
 * hexadecimal parts, oversized parts and negative numbers. Date arithmetic and the clock are
 * tested on separate day, month and year fields.
 */
#include "values/calendar_date.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>

namespace quor::values {
namespace {

using namespace std::string_view_literals;

TEST(CalendarDate, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(isLeapYear(1992));
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_TRUE(isLeapYear(1900)); // no century rule
    EXPECT_FALSE(isLeapYear(1993));
    EXPECT_TRUE(isLeapYear(-4));
    EXPECT_FALSE(isLeapYear(-3));
    EXPECT_EQ(daysInMonth(2, 1992), 29);
    EXPECT_EQ(daysInMonth(2, 1993), 28);
    EXPECT_EQ(daysInMonth(1, 1993), 31);
    EXPECT_EQ(daysInMonth(4, 1993), 30);
    EXPECT_EQ(daysInMonth(12, 1993), 31);
    EXPECT_EQ(daysInMonth(0, 1993), 0);
    EXPECT_EQ(daysInMonth(13, 1993), 0);
    // A year above 32767 is a negative 16-bit year; every fourth one is still a leap year.
    EXPECT_EQ(daysInMonth(2, 65532), 29);
    EXPECT_EQ(daysInMonth(2, 65535), 28);
}

TEST(CalendarDate, ParseInteger) {
    struct Case {
        std::string_view text;
        bool valid;
        std::int32_t value;
    };
    // Decimal digits must stay within 2147483647 whatever the sign, so -2147483648 is refused.
    // Hexadecimal digits may fill all 32 bits and are taken as two's complement: $FFFFFFFF is -1.
    // Leading zeros do not count, so $000000001 passes, while $100000000 needs a 33rd bit and
    // fails.
    const Case cases[] = {
        {"123", true, 123},
        {"00012", true, 12},
        {"  42", true, 42},
        {"-17", true, -17},
        {"+5", true, 5},
        {"$FF", true, 255},
        {"$ff", true, 255},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"$80000000", true, std::numeric_limits<std::int32_t>::min()},
        {"-$80000000", true, std::numeric_limits<std::int32_t>::min()},
        {"$000000001", true, 1},
        {"$100000000", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"$", false, 0},
        {"-$", false, 0},
        {"$G", false, 0},
        {"12 ", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"0x10", false, 0},
        {"7\0"
         "8"sv,
         true, 7},
    };
    for (const Case& c : cases) {
        const IntegerParse parsed = parseInteger(c.text);
        EXPECT_EQ(parsed.valid, c.valid) << c.text;
        EXPECT_EQ(parsed.value, c.value) << c.text;
    }
}

TEST(CalendarDate, IntegerText) {
    EXPECT_EQ(integerText(0), "0");
    EXPECT_EQ(integerText(7), "7");
    EXPECT_EQ(integerText(-5), "-5");
    EXPECT_EQ(integerText(1993), "1993");
    EXPECT_EQ(integerText(std::numeric_limits<std::int32_t>::max()), "2147483647");
    // The magnitude 2147483648 does not fit a signed 32-bit integer, so negating the number before
    // writing its digits would overflow.
    EXPECT_EQ(integerText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(CalendarDate, ReadDate) {
    struct Case {
        std::string_view text;
        DateReading expected;
    };
    // There are two kinds of failure: a wrong form gives all zeros, while a date of the right form
    // but out of range keeps its parts with the flag false. Years 1981 to 2098 pass. In -1.1.1993
    // the day keeps its low 16 bits, 65535, and 19930000 + 100 + 65535 = 19995635 unpacks to day
    // 35, month 56, year 1999.
    const Case cases[] = {
        {"1.1.1990", {1, 1, 1990, true}},
        {"01.02.1993", {1, 2, 1993, true}},
        {"29.2.1992", {29, 2, 1992, true}},
        {"29.2.1993", {29, 2, 1993, false}},
        {"31.4.1993", {31, 4, 1993, false}},
        {"0.5.1993", {0, 5, 1993, false}},
        {"1.0.1993", {1, 0, 1993, false}},
        {"1.13.1993", {1, 13, 1993, false}},
        {"1.1.1980", {1, 1, 1980, false}},
        {"1.1.2099", {1, 1, 2099, false}},
        {"1.1.1981", {1, 1, 1981, true}},
        {"31.12.2098", {31, 12, 2098, true}},
        {"1.1. 993", {1, 1, 993, false}},
        // Wrong form: all zeros.
        {"1.1.93", {}},
        {"1.1.1993 ", {}},
        {".1.1993", {}},
        {"1..1993", {}},
        {"1/1/1993", {}},
        {"1.1", {}},
        {"", {}},
        {"1 .1.1993", {}},
        {"1. 1 .1993", {}},
        {"1.1.19.3", {}},
        {"x.1.1993", {}},
        // Signs and blanks in front of a part are allowed; so is hexadecimal.
        {"+1.+1.1993", {1, 1, 1993, true}},
        {" 1. 1.1993", {1, 1, 1993, true}},
        {"1.1.+993", {1, 1, 993, false}},
        {"1.1.$7C9", {1, 1, 1993, true}},
        // The parts are packed before they are checked, so large parts carry.
        {"128.1.1990", {28, 2, 1990, true}},
        {"1.101.1990", {1, 1, 1991, true}},
        {"-1.1.1993", {35, 56, 1999, false}},
        {"1.1.1993\0junk"sv, {1, 1, 1993, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readDate(c.text), c.expected) << c.text;
    }
}

TEST(CalendarDate, ParseDateTextDoesNoRangeCheck) {
    EXPECT_EQ(parseDateText("1.2.1993").date, 19930201);
    EXPECT_TRUE(parseDateText("99.99.9999").ok);
    EXPECT_EQ(parseDateText("99.99.9999").date, 99999999);
    // This packs to 0, the number dateText writes as an empty text, yet ok is true: the flag, not
    // the number, tells whether the form was right.
    EXPECT_EQ(parseDateText("0.0.0000").date, 0);
    EXPECT_TRUE(parseDateText("0.0.0000").ok);
    // Each part keeps its low 16 bits.
    EXPECT_EQ(parseDateText("65536.65537.$FFF").date, packDate(0, 1, 4095));
    EXPECT_FALSE(parseDateText("1.1.19930").ok);
    // At most 255 characters are read: the year would be the 256th.
    std::string longText = std::string(249, ' ') + "1.1.19";
    EXPECT_EQ(longText.size(), 255U);
    // Cut after 255 characters, the text ends in 1.1.19, whose year has two characters where four
    // are needed.
    EXPECT_FALSE(parseDateText(longText + "93").ok);
    EXPECT_TRUE(parseDateText(std::string(247, ' ') + "1.1.1993").ok);
}

TEST(CalendarDate, PackAndText) {
    EXPECT_EQ(packDate(1, 1, 1990), 19900101);
    EXPECT_EQ(packDate(1, 2, 1993), 19930201);
    // The parts are added without a limit: 655350000 + 6553500 + 65535 = 661969035, which still
    // fits 32 bits.
    EXPECT_EQ(packDate(65535, 65535, 65535), 661969035);
    EXPECT_EQ(dateText(0), "");
    EXPECT_EQ(dateText(19900101), "1.1.1990");
    EXPECT_EQ(dateText(19930201), "1.2.1993");
    EXPECT_EQ(dateText(19930231), "31.2.1993");
    EXPECT_EQ(dateText(661969035), "35.90.66196");
    EXPECT_EQ(dateText(-19930201), "-1.-2.-1993");
    // Division and remainder cut towards zero, so each part carries the sign: -2147483648 splits
    // into year -214748, month -36 and day -48.
    EXPECT_EQ(dateText(std::numeric_limits<DateNumber>::min()), "-48.-36.-214748");
    // The ISO form pads every part; nothing for no date.
    EXPECT_EQ(isoDateText(0), "");
    EXPECT_EQ(isoDateText(-19930201), "");
    EXPECT_EQ(isoDateText(19900101), "1990-01-01");
    EXPECT_EQ(isoDateText(20261231), "2026-12-31");
}

TEST(CalendarDate, AdvanceDate) {
    struct Case {
        CalendarDay from;
        std::uint8_t days;
        CalendarDay to;
    };
    // 128 days are still added, while 129 and 255 leave the date as it was. 1.1.1993 plus 128 is
    // day 129 of the year; the first four months take 120 days, which leaves 9 May.
    const Case cases[] = {
        {{28, 2, 1993}, 30, {30, 3, 1993}},  {{15, 2, 1992}, 14, {29, 2, 1992}},
        {{20, 12, 1993}, 14, {3, 1, 1994}},  {{31, 12, 1993}, 1, {1, 1, 1994}},
        {{28, 2, 1993}, 1, {1, 3, 1993}},    {{5, 6, 1993}, 10, {15, 6, 1993}},
        {{1, 1, 1993}, 128, {9, 5, 1993}},   {{17, 3, 1993}, 0, {17, 3, 1993}},
        {{17, 3, 1993}, 129, {17, 3, 1993}}, {{17, 3, 1993}, 255, {17, 3, 1993}},
    };
    for (const Case& c : cases) {
        // advanceDate changes its argument in place, so a copy is advanced and c.from stays intact
        // for the message.
        CalendarDay date = c.from;
        advanceDate(date, c.days);
        // The days are widened to int for the message, as a uint8_t would be printed as a
        // character.
        EXPECT_EQ(date, c.to) << c.from.day << "." << c.from.month << "." << c.from.year << " + "
                              << int{c.days};
    }
    std::uint16_t day = 31;
    std::uint16_t month = 1;
    std::uint16_t year = 1996;
    advanceDate(day, month, year, 29);
    EXPECT_EQ((CalendarDay{day, month, year}), (CalendarDay{29, 2, 1996}));
}

TEST(CalendarDate, TodayComesFromTheClock) {
    const FixedClock clock({3, 7, 1993});
    EXPECT_EQ(todayDate(clock), (CalendarDay{3, 7, 1993}));
    EXPECT_EQ(packDate(todayDate(clock).day, todayDate(clock).month, todayDate(clock).year),
              19930703);

    // Without a fixed clock the date differs from day to day, so only its bounds can be checked.
    const CalendarDay today = todayDate();
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, daysInMonth(today.month, today.year));
    EXPECT_GT(today.year, 1970);
}

} // namespace
} // namespace quor::values
