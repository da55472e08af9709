/*
 * Runs two dialogs: one edits a printer's correction directly, the other derives shift and scale
 * from readings of a test print. The first stores its four values together on confirmation. The
 * second parses the readings, lets forms::evaluateReadings work out the outcome, and then updates
 * the printer's correction and, if chosen, the folder's offsets. Refused input brings a message
 * and leaves the dialog open with nothing stored. Both write through references, so their targets
 * must outlive the dialog.
 */
#include "printing/correction_dialogs.h"

#include "printing/calibration_dialogs.h"
#include "resources/forms/form_dialogs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace quor::printing {

namespace {

constexpr int kConfirmButton = 1;
constexpr int kCancelButton = 2;
// Passed to itemText for the blank test and for the parse alike, so both judge the same text.
constexpr std::size_t kReadingBuffer = 32;

bool isClick(const platform::ControlEvent& event, int button) {
    return event.control == button && event.code == platform::Notification::clicked;
}

// The limit is inclusive and applies to both signs. It must itself fit in 16 bits, or the cast
// below would change the value.
std::optional<std::int16_t> readLimited(const platform::DialogControls& dialog, int control,
                                        int limit) {
    const std::optional<int> value = dialog.itemInt(control, true);
    if (!value || *value < -limit || *value > limit) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*value);
}

// Holds a sum at the end of the 16-bit range instead of letting it wrap: 32760 + 20 becomes 32767.
std::int16_t heldInWord(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

} // namespace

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
        // Writes zeros into the edits only. The stored correction changes on confirmation, so
        // cancelling after a reset keeps the old values.
        for (const int edit :
             {resources::kCorrectionShiftXEdit, resources::kCorrectionShiftYEdit,
              resources::kCorrectionScaleXEdit, resources::kCorrectionScaleYEdit}) {
            dialog.setItemInt(edit, 0, true);
        }
    }
}

void PrinterCorrectionDialog::confirm(platform::DialogControls& dialog) {
    using forms::PrinterCorrection;
    // All four edits are read before any is judged, so one bad value keeps the whole correction as
    // it was.
    const auto shiftX =
        readLimited(dialog, resources::kCorrectionShiftXEdit, PrinterCorrection::kMaxShift);
    const auto shiftY =
        readLimited(dialog, resources::kCorrectionShiftYEdit, PrinterCorrection::kMaxShift);
    const auto scaleX =
        readLimited(dialog, resources::kCorrectionScaleXEdit, PrinterCorrection::kMaxScale);
    const auto scaleY =
        readLimited(dialog, resources::kCorrectionScaleYEdit, PrinterCorrection::kMaxScale);
    if (!shiftX || !shiftY || !scaleX || !scaleY) {
        dialog.messageBox(kBadNumberMessage, kBadNumberCaption,
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    correction_ = PrinterCorrection{*shiftX, *shiftY, *scaleX, *scaleY};
    dialog.endDialog(platform::kDialogOk);
}

// The folder is preselected: confirming without touching the radio buttons puts the shift into the
// folder's offsets.
void TestPrintReadingsDialog::setup(platform::DialogControls& dialog) {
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

void TestPrintReadingsDialog::confirm(platform::DialogControls& dialog) {
    const auto read = [&](int control) {
        return forms::parseMillimetres(dialog.itemText(control, kReadingBuffer));
    };
    // Blank means nothing but spaces and tabs; a text of no characters counts as well.
    const auto empty = [&](int control) {
        return dialog.itemText(control, kReadingBuffer).find_first_not_of(" \t") ==
               std::string::npos;
    };
    const std::optional<int> topX = read(resources::kReadingTopLeftXEdit);
    const std::optional<int> topY = read(resources::kReadingTopLeftYEdit);
    // The second mark is optional only as a pair. With just one of its fields filled this is
    // false, and both must then parse.
    const bool noSecond =
        empty(resources::kReadingBottomRightXEdit) && empty(resources::kReadingBottomRightYEdit);
    const std::optional<int> bottomX = read(resources::kReadingBottomRightXEdit);
    const std::optional<int> bottomY = read(resources::kReadingBottomRightYEdit);
    if (!topX || !topY || (!noSecond && (!bottomX || !bottomY))) {
        dialog.messageBox(kBadReadingMessage, kBadNumberCaption,
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    std::optional<forms::Reading> second;
    if (!noSecond) {
        second = forms::Reading{*bottomX, *bottomY};
    }
    // Everything that can be refused has been checked by now, so the stores below happen together.
    const forms::ReadingOutcome outcome =
        forms::evaluateReadings({*topX, *topY}, second, target_.corner.x, target_.corner.y,
                                target_.formWidth, target_.formHeight);
    const bool intoPrinter = dialog.isButtonChecked(resources::kReadingIntoPrinterRadio);
    // Runs for either choice, because a scale belongs to the printer even when the shift goes to
    // the folder; intoPrinter tells which case applies.
    target_.correction = forms::correctedPrinter(target_.correction, outcome, intoPrinter);
    if (!intoPrinter) {
        // The shift is added to the offset in force rather than replacing it: an offset of 10 and
        // a shift of -3 give 7.
        const std::int16_t x = heldInWord(target_.layout.offsetX + outcome.shiftX);
        const std::int16_t y = heldInWord(target_.layout.offsetY + outcome.shiftY);
        // Compares the values after clamping, so an offset already at 32767 that is pushed further
        // up does not mark the folder unsaved.
        if (x != target_.layout.offsetX || y != target_.layout.offsetY) {
            target_.folderSaved = false;
        }
        target_.layout.offsetX = x;
        target_.layout.offsetY = y;
    }
    dialog.endDialog(platform::kDialogOk);
}

} // namespace quor::printing
