#pragma once

#include "forms/printer_correction.h"

#include <optional>
#include <string>
#include <string_view>

namespace quor::forms {

// What the user read off a test print laid on a real form, at one corner: by how much the
// print must move to meet the form, in tenths of a millimetre (right and down are plus).
struct Reading {
    int x = 0;
    int y = 0;

    friend bool operator==(const Reading&, const Reading&) = default;
};

// A signed length in millimetres with a decimal comma or point and at most two decimals
// ("-1,5", "+2", "0.25") as tenths of a millimetre, rounded half away from zero; nothing for
// anything else or beyond 100 mm either way. Blanks around it are allowed.
[[nodiscard]] std::optional<int> parseMillimetres(std::string_view text);

// Tenths of a millimetre as millimetres with one decimal and a comma, without unit: -5 is
// "-0,5".
[[nodiscard]] std::string millimetreText(int tenths);

// What the readings ask for: a shift of the whole print and, with a second reading, a change
// of the printer's scale (parts per ten thousand).
struct ReadingOutcome {
    int shiftX = 0;
    int shiftY = 0;
    int scaleX = 0;
    int scaleY = 0;

    friend bool operator==(const ReadingOutcome&, const ReadingOutcome&) = default;
};

// The top-left corner of the form stood at (cornerX, cornerY) tenths from the printer's origin
// on the test print, the bottom-right corner `width` and `height` further. The scale makes the
// two readings' difference good over the form's size; the shift is what is left at the top-left
// corner once the scale has moved it (the scale works from the printer's origin).
[[nodiscard]] ReadingOutcome evaluateReadings(const Reading& topLeft,
                                              const std::optional<Reading>& bottomRight,
                                              int cornerX, int cornerY, int width, int height);

// The printer's correction after the outcome: scales compose, the shift is added when it goes
// into the printer. Values are held within the correction's limits.
[[nodiscard]] PrinterCorrection correctedPrinter(const PrinterCorrection& before,
                                                 const ReadingOutcome& outcome,
                                                 bool shiftIntoPrinter);

} // namespace quor::forms
