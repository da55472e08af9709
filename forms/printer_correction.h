#pragma once

#include "platform/file_replace.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quor::forms {

// What one printer needs on top of every folder's layout to print where it should: a shift
// of the whole print and a scale of its distances from the printer's origin. Kept per printer
// on the computer, never in a folder.
struct PrinterCorrection {
    static constexpr int kMaxShift = 1000; // 10 cm either way
    static constexpr int kMaxScale = 1000; // 10 % either way

    std::int16_t shiftX = 0; // tenths of a millimetre, to the right
    std::int16_t shiftY = 0; // tenths of a millimetre, downward
    // Parts per ten thousand beyond the true size: +40 stretches by 0.4 %, so a printer that
    // prints 99.6 % of the size it is given needs about +40.
    std::int16_t scaleX = 0;
    std::int16_t scaleY = 0;

    [[nodiscard]] bool isNone() const { return *this == PrinterCorrection{}; }
    friend bool operator==(const PrinterCorrection&, const PrinterCorrection&) = default;
};

// A printer dot moved by the correction: dot plus dot times scale / 10000 (rounded half away
// from zero), plus the shift already converted to dots; the low 16 bits are kept, as for
// every device position. With no scale and no shift the dot is returned unchanged.
[[nodiscard]] std::int16_t correctedDot(std::int16_t dot, std::int16_t shiftDots,
                                        std::int16_t scale);

// The correction of the named printer in the content of printers.ini; none (all zero) when
// the printer has no section or a value is missing or out of range (that value counts 0).
[[nodiscard]] PrinterCorrection findPrinterCorrection(std::string_view content,
                                                      std::string_view deviceName);

// The same from the file; an unreadable or missing file means no correction.
[[nodiscard]] PrinterCorrection loadPrinterCorrection(const std::filesystem::path& file,
                                                      std::string_view deviceName);

// Writes the printer's correction into the file, keeping the other printers' sections; a
// correction of none removes the printer's section. A device name with a line break cannot be
// stored and is refused.
[[nodiscard]] platform::FileReplaceResult
savePrinterCorrection(const std::filesystem::path& file, std::string_view deviceName,
                      const PrinterCorrection& correction);

} // namespace quor::forms
