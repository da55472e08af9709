/*
 * Applies a printer's shift and scale to dot positions, and keeps those four numbers in an ini
 * file, one section per device name. Loading reads the whole text, picks the section and takes
 * each value by itself; saving hands a complete section, or none, to updateIniSection. The
 * arithmetic never touches the file, and its caller must already have converted the shift from
 * tenths of a millimetre to dots.
 */
#include "forms/printer_correction.h"

#include "platform/ini_file.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace quor::forms {

namespace {

constexpr std::string_view kShiftX = "shift-x";
constexpr std::string_view kShiftY = "shift-y";
constexpr std::string_view kScaleX = "scale-x";
constexpr std::string_view kScaleY = "scale-y";

// Wraps modulo 65536 instead of clamping: 32770 becomes -32766.
std::int16_t lowWord(std::int64_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

// The limit must fit 16 bits, since the cast does not check it. A bad value costs only its own
// key; the other three still apply.
std::int16_t valueOr0(const platform::IniSection& section, std::string_view key, int limit) {
    return static_cast<std::int16_t>(section.integer(key, -limit, limit).value_or(0));
}

} // namespace

std::int16_t correctedDot(std::int16_t dot, std::int16_t shiftDots, std::int16_t scale) {
    // 1000 at scale 40 gives 40000, then 4, so the dot lands on 1004 before the shift; -1000 at
    // scale 5 gives -5000 and moves by -1.
    const std::int64_t product = static_cast<std::int64_t>(dot) * scale;
    // Halves away from zero, like the conversion of tenths to dots.
    const std::int64_t magnitude = (std::llabs(product) + 5000) / 10000;
    const std::int64_t stretch = product < 0 ? -magnitude : magnitude;
    return lowWord(static_cast<std::int64_t>(dot) + stretch + shiftDots);
}

PrinterCorrection findPrinterCorrection(std::string_view content, std::string_view deviceName) {
    const std::optional<platform::IniSection> section =
        platform::findIniSection(platform::parseIni(content), deviceName, platform::IniName::data);
    if (!section) {
        return {};
    }
    PrinterCorrection correction;
    correction.shiftX = valueOr0(*section, kShiftX, PrinterCorrection::kMaxShift);
    correction.shiftY = valueOr0(*section, kShiftY, PrinterCorrection::kMaxShift);
    correction.scaleX = valueOr0(*section, kScaleX, PrinterCorrection::kMaxScale);
    correction.scaleY = valueOr0(*section, kScaleY, PrinterCorrection::kMaxScale);
    return correction;
}

PrinterCorrection loadPrinterCorrection(const std::filesystem::path& file,
                                        std::string_view deviceName) {
    const std::optional<std::string> content = platform::readIniFile(file);
    return content ? findPrinterCorrection(*content, deviceName) : PrinterCorrection{};
}

platform::FileReplaceResult savePrinterCorrection(const std::filesystem::path& file,
                                                  std::string_view deviceName,
                                                  const PrinterCorrection& correction) {
    // An empty name is refused as well, and both refusals come before the file is touched.
    if (!platform::storableIniText(deviceName) || deviceName.empty()) {
        return {platform::FileReplaceStatus::cannotWrite, EINVAL};
    }
    std::optional<platform::IniSection> section;
    // The numbers are written unclamped, so the caller must hold them to kMaxShift and kMaxScale:
    // a value beyond them counts as 0 when read back.
    if (!correction.isNone()) {
        // In the order the file has always had them.
        section = platform::IniSection{std::string(deviceName),
                                       {{std::string(kScaleX), std::to_string(correction.scaleX)},
                                        {std::string(kScaleY), std::to_string(correction.scaleY)},
                                        {std::string(kShiftX), std::to_string(correction.shiftX)},
                                        {std::string(kShiftY), std::to_string(correction.shiftY)}}};
    }
    return platform::updateIniSection(file, deviceName, section);
}

} // namespace quor::forms
