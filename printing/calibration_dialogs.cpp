/*
 * Lets the user change the print offsets and the park position of a folder's layout in two modal
 * dialogs. Each run function builds a handler on the caller's layout and folderSaved flag; setup
 * fills the edits and notify acts on a click. Confirming reads and checks every edit first, then
 * writes to the layout and ends the dialog, while cancelling ends it without touching either.
 */
#include "printing/calibration_dialogs.h"

#include "resources/printing/print_dialogs.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace quor::printing {

namespace {

constexpr int kConfirmButton = 1;
constexpr int kCancelButton = 2;

// The edit's text as a signed 16-bit number, or nothing when the conversion refuses it.
std::optional<std::int16_t> readSignedWord(const platform::DialogControls& dialog, int control) {
    // The range is checked on the full int before the cast, which could otherwise turn 40000 into
    // -25536. Both ends are allowed: -32768 and 32767 pass, 32768 gives nothing.
    const std::optional<int> value = dialog.itemInt(control, true);
    if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
        *value > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*value);
}

void reportBadNumber(platform::DialogControls& dialog) {
    dialog.messageBox(kBadNumberMessage, kBadNumberCaption,
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The control number alone is not enough, since a control can report other events than a click.
bool isClick(const platform::ControlEvent& event, int button) {
    return event.control == button && event.code == platform::Notification::clicked;
}

} // namespace

void PrintPositionDialog::setup(platform::DialogControls& dialog) {
    dialog.setItemInt(kOffsetXEdit, layout_.offsetX, true);
    dialog.setItemInt(kOffsetYEdit, layout_.offsetY, true);
}

void PrintPositionDialog::notify(platform::DialogControls& dialog,
                                 const platform::ControlEvent& event) {
    if (isClick(event, kConfirmButton)) {
        confirm(dialog);
    } else if (isClick(event, kCancelButton)) {
        dialog.endDialog(platform::kDialogCancel);
    }
}

void PrintPositionDialog::confirm(platform::DialogControls& dialog) {
    const std::optional<std::int16_t> x = readSignedWord(dialog, kOffsetXEdit);
    const std::optional<std::int16_t> y = readSignedWord(dialog, kOffsetYEdit);
    if (!x || !y) {
        // Nothing is stored, not even the value that was read correctly.
        reportBadNumber(dialog);
        return;
    }
    // Must run before the two assignments below, after which the values would always be equal. The
    // flag is cleared here but never set, so confirming unchanged offsets keeps an earlier unsaved
    // state.
    if (*x != layout_.offsetX || *y != layout_.offsetY) {
        folderSaved_ = false;
    }
    layout_.offsetX = *x;
    layout_.offsetY = *y;
    dialog.endDialog(platform::kDialogOk);
}

void PaperCrumpledDialog::setup(platform::DialogControls& dialog) {
    dialog.setItemInt(kParkPositionEdit, layout_.parkPosition, true);
}

void PaperCrumpledDialog::notify(platform::DialogControls& dialog,
                                 const platform::ControlEvent& event) {
    if (isClick(event, kConfirmButton)) {
        confirm(dialog);
    } else if (isClick(event, kCancelButton)) {
        dialog.endDialog(platform::kDialogCancel);
    }
}

void PaperCrumpledDialog::confirm(platform::DialogControls& dialog) {
    const std::optional<std::int16_t> park = readSignedWord(dialog, kParkPositionEdit);
    // Returning without endDialog keeps the dialog open, so the entry can be corrected.
    if (!park) {
        reportBadNumber(dialog);
        return;
    }
    if (*park != layout_.parkPosition) {
        folderSaved_ = false;
    }
    layout_.parkPosition = *park;
    dialog.endDialog(platform::kDialogOk);
}

int runPrintPositionDialog(platform::DialogRunner& runner, folder::PrintLayout& layout,
                           bool& folderSaved) {
    // The handler is a local that refers to the caller's objects, so runModal must be done with it
    // when it returns.
    PrintPositionDialog dialog(layout, folderSaved);
    return runner.runModal(resources::printPositionDialog(), dialog);
}

int runPaperCrumpledDialog(platform::DialogRunner& runner, folder::PrintLayout& layout,
                           bool& folderSaved) {
    PaperCrumpledDialog dialog(layout, folderSaved);
    return runner.runModal(resources::paperCrumpledDialog(), dialog);
}

} // namespace quor::printing
