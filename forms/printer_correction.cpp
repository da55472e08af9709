/*
 * Stores one correction per printer as a section of a settings file and applies it to device
 * positions. Loading reads the file, finds the section by device name and checks each value's
 * range; saving builds the section again and leaves the merge with the other printers to
 * updateSettingsFile. correctedDot does the arithmetic and touches no file.
 */
#include "forms/printer_correction.h"

#include "forms/settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace quor::forms {

namespace {

constexpr std::string_view kShiftX = "shift-x";
constexpr std::string_view kShiftY = "shift-y";
constexpr std::string_view kScaleX = "scale-x";
constexpr std::string_view kScaleY = "scale-y";

// Going through unsigned types keeps the low 16 bits: 32768 becomes -32768, and 65541 becomes 5.
std::int16_t lowWord(std::int64_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

// Each value falls back to 0 alone, so one bad entry leaves the other three in force. The limits
// passed in must fit 16 bits for the cast to keep the value.
std::int16_t valueOr0(const SettingsSection& section, std::string_view key, int limit) {
    return static_cast<std::int16_t>(settingInteger(section, key, -limit, limit).value_or(0));
}

} // namespace

// Dot 1250 with scale 40 gives the product 50000, a stretch of 5 and so 1255 before the shift. Dot
// -125 gives -5000, exactly half, which rounds to -1 and yields -126. The shift is added last and
// is not scaled.
std::int16_t correctedDot(std::int16_t dot, std::int16_t shiftDots, std::int16_t scale) {
    const std::int64_t product = static_cast<std::int64_t>(dot) * scale;
    // Halves away from zero, like the conversion of tenths to dots.
    const std::int64_t magnitude = (std::llabs(product) + 5000) / 10000;
    const std::int64_t stretch = product < 0 ? -magnitude : magnitude;
    return lowWord(static_cast<std::int64_t>(dot) + stretch + shiftDots);
}

PrinterCorrection findPrinterCorrection(std::string_view content, std::string_view deviceName) {
    const std::vector<SettingsSection> sections = parseSettings(content);
    const SettingsSection* section = findSection(sections, deviceName);
    if (section == nullptr) {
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
    const std::optional<std::string> content = readSettingsFile(file);
    return content ? findPrinterCorrection(*content, deviceName) : PrinterCorrection{};
}

platform::FileReplaceResult savePrinterCorrection(const std::filesystem::path& file,
                                                  std::string_view deviceName,
                                                  const PrinterCorrection& correction) {
    // An empty name is refused as well, because parseSettings takes "[]" for no section and the
    // values could never be found again.
    if (!storableSettingText(deviceName) || deviceName.empty()) {
        return {platform::FileReplaceStatus::cannotWrite, EINVAL};
    }
    // Left empty for a correction of none, which tells updateSettingsFile to remove the section.
    // Otherwise all four keys are written, zeros included, and the new section replaces the old
    // one whole.
    std::optional<SettingsSection> section;
    if (!correction.isNone()) {
        section = SettingsSection{std::string(deviceName),
                                  {{std::string(kShiftX), std::to_string(correction.shiftX)},
                                   {std::string(kShiftY), std::to_string(correction.shiftY)},
                                   {std::string(kScaleX), std::to_string(correction.scaleX)},
                                   {std::string(kScaleY), std::to_string(correction.scaleY)}}};
    }
    return updateSettingsFile(file, deviceName, section);
}

} // namespace quor::forms
