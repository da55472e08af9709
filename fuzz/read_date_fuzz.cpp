// Checks the date reader on arbitrary bytes: a text without the form day.month.year gives
// zeros, a valid date is written and read back unchanged, advancing it keeps it a date,
// and only the first 255 characters up to a zero byte count.

#include "fuzz/fuzz_check.h"
#include "values/calendar_date.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

using quor::fuzz::check;

namespace {

bool isDate(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
    return month >= 1 && month <= 12 && day >= 1 && day <= quor::values::daysInMonth(month, year);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const quor::values::DateReading reading = quor::values::readDate(input);
    const quor::values::DateParse parsed = quor::values::parseDateText(input);
    if (!parsed.ok) {
        check(reading == quor::values::DateReading{});
    } else {
        check(parsed.date >= 0 && parsed.date <= 661969035);
        check(quor::values::dateText(parsed.date).size() <= 11);
    }

    if (reading.valid) {
        check(reading.year > 1980 && reading.year < 2099);
        check(isDate(reading.day, reading.month, reading.year));
        const quor::values::DateNumber packed =
            quor::values::packDate(reading.day, reading.month, reading.year);
        const std::string text = quor::values::dateText(packed);
        check(quor::values::readDate(text) == reading);
        check(quor::values::parseDateText(text).date == packed);

        const std::uint8_t days = size > 0 ? data[size - 1] : 0;
        quor::values::CalendarDay next{reading.day, reading.month, reading.year};
        quor::values::advanceDate(next, days);
        check(isDate(next.day, next.month, next.year));
        if (days == 0 || days > 128) {
            check(next == (quor::values::CalendarDay{reading.day, reading.month, reading.year}));
        }
    }

    char bounded[256] = {};
    std::memcpy(bounded, data, size < 255 ? size : 255);
    const std::string_view prefix(bounded, std::strlen(bounded));
    check(quor::values::readDate(prefix) == reading);

    // The integer reader: a valid value is written and read back.
    const quor::values::IntegerParse integer = quor::values::parseInteger(input);
    if (!integer.valid) {
        check(integer.value == 0);
    } else if (integer.value != std::numeric_limits<std::int32_t>::min()) {
        const quor::values::IntegerParse again =
            quor::values::parseInteger(quor::values::integerText(integer.value));
        check(again.valid && again.value == integer.value);
    }

    // Any 32-bit number can be written as a date text.
    if (size >= 4) {
        std::int32_t number = 0;
        std::memcpy(&number, data, sizeof number);
        check(quor::values::dateText(number).size() <= 15);
    }
    return 0;
}
