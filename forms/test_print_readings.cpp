/*
 * Turns what a user typed after measuring a test print into a new printer correction. Each text is
 * parsed to whole tenths of a millimetre, evaluateReadings derives a scale and a shift from one or
 * two corners, and correctedPrinter merges them into the correction that was in force. All of it
 * is integer arithmetic without shared state, and limits are applied only when parsing and in the
 * final merge.
 */
#include "forms/test_print_readings.h"

#include <algorithm>
#include <cstdlib>

namespace quor::forms {

namespace {

constexpr int kMaxReadingTenths = 1000;

// a / b rounded half away from zero; b > 0.
long long roundedQuotient(long long a, long long b) {
    // 5 / 2 becomes (10 + 2) / 4 = 3, and -5 / 2 becomes -3.
    const long long magnitude = (std::llabs(a) * 2 + b) / (2 * b);
    return a < 0 ? -magnitude : magnitude;
}

// Clamps before narrowing, so a large value stops at the limit instead of wrapping.
std::int16_t held(long long value, int limit) {
    return static_cast<std::int16_t>(std::clamp<long long>(value, -limit, limit));
}

// Readings of 5 and 9 over a size of 2000 give 10000 * 4 / 2000 = 20. A size of zero or less gives
// no scale, which also avoids the division by zero.
int scaleFor(int first, int second, int size) {
    return size > 0 ? static_cast<int>(roundedQuotient(10000LL * (second - first), size)) : 0;
}

} // namespace

std::string millimetreText(int tenths) {
    // The sign is written separately because -5 / 10 is 0 in integers and would lose the minus.
    const int magnitude = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "," +
           std::to_string(magnitude % 10);
}

std::optional<int> parseMillimetres(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long hundredths = 0;
    int decimals = -1; // digits after the separator, -1 before it
    bool digits = false;
    for (const char c : text) {
        if (c == ',' || c == '.') {
            if (decimals >= 0) {
                return std::nullopt;
            }
            decimals = 0;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (decimals >= 2) {
                return std::nullopt; // no one reads a scale finer than that
            }
            hundredths = hundredths * 10 + (c - '0');
            if (decimals >= 0) {
                ++decimals;
            }
            // Bounds the number while it is read, so a long row of digits cannot overflow.
            if (hundredths > 1000000) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    // Pads to two decimals: "2" becomes 200 hundredths, then 20 tenths. "-1,25" is already 125 and
    // becomes 13, then -13, since the sign is applied after rounding.
    for (int d = std::max(decimals, 0); d < 2; ++d) {
        hundredths *= 10;
    }
    const long long tenths = (hundredths + 5) / 10;
    if (tenths > kMaxReadingTenths) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -tenths : tenths);
}

ReadingOutcome evaluateReadings(const Reading& topLeft, const std::optional<Reading>& bottomRight,
                                int cornerX, int cornerY, int width, int height) {
    ReadingOutcome outcome;
    // With one reading the scale stays 0 and the shift is the reading itself. With x readings 5
    // and 9, width 2000 and cornerX 500, the scale is 20, which moves the corner by 1, so the
    // shift is 4.
    if (bottomRight) {
        outcome.scaleX = scaleFor(topLeft.x, bottomRight->x, width);
        outcome.scaleY = scaleFor(topLeft.y, bottomRight->y, height);
    }
    // The new scale alone moves the corner by corner * scale; the shift makes up the rest.
    outcome.shiftX =
        topLeft.x -
        static_cast<int>(roundedQuotient(static_cast<long long>(cornerX) * outcome.scaleX, 10000));
    outcome.shiftY =
        topLeft.y -
        static_cast<int>(roundedQuotient(static_cast<long long>(cornerY) * outcome.scaleY, 10000));
    return outcome;
}

PrinterCorrection correctedPrinter(const PrinterCorrection& before, const ReadingOutcome& outcome,
                                   bool shiftIntoPrinter) {
    // (1 + a)(1 + b) - 1 = a + b + ab, in parts per ten thousand.
    const auto compose = [](long long a, long long b) {
        // 500 and 400 compose to 500 + 400 + 20 = 920.
        return a + b + roundedQuotient(a * b, 10000);
    };
    PrinterCorrection after = before;
    after.scaleX = held(compose(before.scaleX, outcome.scaleX), PrinterCorrection::kMaxScale);
    after.scaleY = held(compose(before.scaleY, outcome.scaleY), PrinterCorrection::kMaxScale);
    // Otherwise the printer keeps its old shift, and the caller has to put the outcome's shift
    // elsewhere.
    if (shiftIntoPrinter) {
        after.shiftX = held(before.shiftX + outcome.shiftX, PrinterCorrection::kMaxShift);
        after.shiftY = held(before.shiftY + outcome.shiftY, PrinterCorrection::kMaxShift);
    }
    return after;
}

} // namespace quor::forms
