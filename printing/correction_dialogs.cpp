/*
 * Changes a printer's correction in two ways: by typing its four values directly, or by working it
 * out from readings taken off a test print. Both dialogs check all their entries before they store
 * anything, and on a wrong entry they show a message, move the focus there and stay open. Readings
 * can go either into the printer's correction or into the offsets of the folder's layout,
 * depending on the radio button. Two text helpers word the message for a refused value and the
 * note on a changed correction.
 */
#include "printing/correction_dialogs.h"

#include "forms/form_description.h"
#include "printing/calibration_dialogs.h"
#include "resources/forms/form_dialogs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace quor::printing {

namespace {

constexpr int kConfirmButton = 1;
constexpr int kCancelButton = 2;
// Size passed to itemText for both the parsing and the empty test of a reading, so that both judge
// the same text.
constexpr std::size_t kReadingBuffer = 32;

bool isClick(const platform::ControlEvent& event, int button) {
    return event.control == button && event.code == platform::Notification::clicked;
}

// Accepts -limit to limit, both ends included: with a limit of 50, -50 passes and 51 gives
// nothing. The limit must not exceed 32767, or the cast below could change the value.
std::optional<std::int16_t> readLimited(const platform::DialogControls& dialog, int control,
                                        int limit) {
    const std::optional<int> value = dialog.itemInt(control, true);
    if (!value || *value < -limit || *value > limit) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*value);
}

// Holds a sum at the nearest end of the 16-bit range instead of letting it wrap: 32767 + 12 =
// 32779 becomes 32767, not -32757.
std::int16_t heldInWord(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::string millimetres(int tenths) {
    return forms::millimetreText(tenths) + " mm";
}

} // namespace

// The limit must be the one the value was checked against, so that the range told is the range
// enforced. A limit of 50 reads "von -50 bis 50".
std::string badCorrectionMessage(std::string_view field, int limit) {
    return forms::germanQuoted(field) + ": Eingabe zu gro\xDF, zu klein oder keine Zahl. Erlaubt " +
           "sind ganze Zahlen von -" + std::to_string(limit) + " bis " + std::to_string(limit) +
           ".";
}

// Lists just the fields that differ, so callers should pass two corrections that are not equal;
// otherwise nothing stands between the colon and the bracket.
std::string correctionChangeNote(std::string_view printerName,
                                 const forms::PrinterCorrection& before,
                                 const forms::PrinterCorrection& after) {
    std::string changes;
    // The separator depends on what has been collected so far, so the first change gets no comma
    // whichever field it is. Scales changed from 0 to 25 and from 0 to -10 give "Maßstab X von 0
    // auf 25, Maßstab Y von 0 auf -10".
    const auto add = [&](std::string_view name, const std::string& from, const std::string& to) {
        changes += std::string(changes.empty() ? "" : ", ") + std::string(name) + " von " + from +
                   " auf " + to;
    };
    if (before.shiftX != after.shiftX) {
        add("Verschiebung X", millimetres(before.shiftX), millimetres(after.shiftX));
    }
    if (before.shiftY != after.shiftY) {
        add("Verschiebung Y", millimetres(before.shiftY), millimetres(after.shiftY));
    }
    // Shifts carry their unit with each value, while scales are bare whole numbers whose unit is
    // told once, in the closing bracket.
    if (before.scaleX != after.scaleX) {
        add("Ma\xDF"
            "stab X",
            std::to_string(before.scaleX), std::to_string(after.scaleX));
    }
    if (before.scaleY != after.scaleY) {
        add("Ma\xDF"
            "stab Y",
            std::to_string(before.scaleY), std::to_string(after.scaleY));
    }
    return "Die Druckerkorrektur f\xFCr " + forms::germanQuoted(printerName) +
           " wurde ge\xE4ndert und in printers.ini gespeichert: " + changes +
           " (Ma\xDF"
           "stab in 1/10000). Sie gilt auf diesem Drucker f\xFCr jeden Ordner.";
}

void PrinterCorrectionDialog::setup(platform::DialogControls& dialog) {
    dialog.setItemText(resources::kCorrectionPrinterName, printerName_);
    dialog.setItemInt(resources::kCorrectionShiftXEdit, correction_.shiftX, true);
    dialog.setItemInt(resources::kCorrectionShiftYEdit, correction_.shiftY, true);
    dialog.setItemInt(resources::kCorrectionScaleXEdit, correction_.scaleX, true);
    dialog.setItemInt(resources::kCorrectionScaleYEdit, correction_.scaleY, true);
}

void PrinterCorrectionDialog::notify(platform::DialogControls& dialog,
                                     const platform::ControlEvent& event) {
    if (isClick(event, kConfirmButton)) {
        confirm(dialog);
    } else if (isClick(event, kCancelButton)) {
        dialog.endDialog(platform::kDialogCancel);
    } else if (isClick(event, resources::kCorrectionResetButton)) {
        // Puts zeros into the edits and leaves correction_ alone, so a reset takes effect on
        // confirming and can still be cancelled.
        for (const int edit :
             {resources::kCorrectionShiftXEdit, resources::kCorrectionShiftYEdit,
              resources::kCorrectionScaleXEdit, resources::kCorrectionScaleYEdit}) {
            dialog.setItemInt(edit, 0, true);
        }
    }
}

void PrinterCorrectionDialog::confirm(platform::DialogControls& dialog) {
    using forms::PrinterCorrection;
    struct Value {
        int control;
        std::string_view name;
        int limit;
    };
    // In the dialog's order, so that the first wrong one is named.
    constexpr std::array<Value, 4> kValues = {{
        {resources::kCorrectionShiftXEdit, "Verschiebung X", PrinterCorrection::kMaxShift},
        {resources::kCorrectionShiftYEdit, "Verschiebung Y", PrinterCorrection::kMaxShift},
        {resources::kCorrectionScaleXEdit,
         "Ma\xDF"
         "stab X",
         PrinterCorrection::kMaxScale},
        {resources::kCorrectionScaleYEdit,
         "Ma\xDF"
         "stab Y",
         PrinterCorrection::kMaxScale},
    }};
    // Values are collected here first, so that a wrong fourth entry leaves correction_ as it was,
    // even though three were read correctly.
    std::array<std::int16_t, 4> read{};
    for (std::size_t i = 0; i < kValues.size(); ++i) {
        const std::optional<std::int16_t> value =
            readLimited(dialog, kValues[i].control, kValues[i].limit);
        if (!value) {
            dialog.messageBox(badCorrectionMessage(kValues[i].name, kValues[i].limit),
                              kBadNumberCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            dialog.setFocus(kValues[i].control);
            return;
        }
        read[i] = *value;
    }
    // Filled by position: the rows of kValues must stay in the order of the members of
    // PrinterCorrection, or the values would land in the wrong fields.
    correction_ = PrinterCorrection{read[0], read[1], read[2], read[3]};
    dialog.endDialog(platform::kDialogOk);
}

void TestPrintReadingsDialog::setup(platform::DialogControls& dialog) {
    // The first two arguments bound the group of radio buttons and the third is the one checked,
    // so the folder is the target unless the user picks the printer.
    dialog.checkRadioButton(resources::kReadingIntoFolderRadio, resources::kReadingIntoPrinterRadio,
                            resources::kReadingIntoFolderRadio);
}

void TestPrintReadingsDialog::notify(platform::DialogControls& dialog,
                                     const platform::ControlEvent& event) {
    if (isClick(event, kConfirmButton)) {
        confirm(dialog);
    } else if (isClick(event, kCancelButton)) {
        dialog.endDialog(platform::kDialogCancel);
    }
}

// Takes one or two pairs of readings, turns them into an outcome and applies it to target_. The
// top left pair is required, the bottom right pair may be left out as a whole.
void TestPrintReadingsDialog::confirm(platform::DialogControls& dialog) {
    const auto read = [&](int control) {
        return forms::parseMillimetres(dialog.itemText(control, kReadingBuffer));
    };
    const auto empty = [&](int control) {
        return dialog.itemText(control, kReadingBuffer).find_first_not_of(" \t") ==
               std::string::npos;
    };
    const std::optional<int> topX = read(resources::kReadingTopLeftXEdit);
    const std::optional<int> topY = read(resources::kReadingTopLeftYEdit);
    // Blanks and tabs count as empty. With just one of the two edits filled the second pair counts
    // as given, and then both must parse.
    const bool noSecond =
        empty(resources::kReadingBottomRightXEdit) && empty(resources::kReadingBottomRightYEdit);
    const std::optional<int> bottomX = read(resources::kReadingBottomRightXEdit);
    const std::optional<int> bottomY = read(resources::kReadingBottomRightYEdit);
    if (!topX || !topY || (!noSecond && (!bottomX || !bottomY))) {
        dialog.messageBox(kBadReadingMessage, kBadNumberCaption,
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // At the first reading to mend.
        const int wrong = !topX      ? resources::kReadingTopLeftXEdit
                          : !topY    ? resources::kReadingTopLeftYEdit
                          : !bottomX ? resources::kReadingBottomRightXEdit
                                     : resources::kReadingBottomRightYEdit;
        dialog.setFocus(wrong);
        return;
    }
    std::optional<forms::Reading> second;
    if (!noSecond) {
        // Both values are known to be present here, because the check above returns when a given
        // second pair lacks one.
        second = forms::Reading{*bottomX, *bottomY};
    }
    const forms::ReadingOutcome outcome =
        forms::evaluateReadings({*topX, *topY}, second, target_.corner.x, target_.corner.y,
                                target_.formWidth, target_.formHeight);
    const bool intoPrinter = dialog.isButtonChecked(resources::kReadingIntoPrinterRadio);
    // Called for either choice with the flag passed on, so correctedPrinter decides what becomes
    // of the printer's correction. It needs the old correction, which this assignment replaces.
    target_.correction = forms::correctedPrinter(target_.correction, outcome, intoPrinter);
    // Of the outcome, the folder takes just the two shifts, added to the offsets it already has:
    // an offset of 15 and a shift of -4 give 11.
    if (!intoPrinter) {
        const std::int16_t x = heldInWord(target_.layout.offsetX + outcome.shiftX);
        const std::int16_t y = heldInWord(target_.layout.offsetY + outcome.shiftY);
        // Compares after limiting and before storing. A shift of 0, or one that the 16-bit limit
        // swallows entirely, therefore leaves folderSaved as it is.
        if (x != target_.layout.offsetX || y != target_.layout.offsetY) {
            target_.folderSaved = false;
        }
        target_.layout.offsetX = x;
        target_.layout.offsetY = y;
    }
    dialog.endDialog(platform::kDialogOk);
}

} // namespace quor::printing
