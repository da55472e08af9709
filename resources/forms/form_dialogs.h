#pragma once

#include "resources/dialog_template.h"

namespace quor::resources {

// Control numbers of the dialogs that come with the form view.
enum FormDialogControl : int {
    // DLG_DRUCKERKORREKTUR
    kCorrectionPrinterName = 401,
    kCorrectionShiftXEdit = 411,
    kCorrectionShiftYEdit = 412,
    kCorrectionScaleXEdit = 413,
    kCorrectionScaleYEdit = 414,
    kCorrectionResetButton = 415,
    // DLG_PROBEDRUCK_ABLESEN
    kReadingTopLeftXEdit = 421,
    kReadingTopLeftYEdit = 422,
    kReadingBottomRightXEdit = 423,
    kReadingBottomRightYEdit = 424,
    kReadingIntoFolderRadio = 431,
    kReadingIntoPrinterRadio = 432,
};

// The picture beside the readings that shows which way is plus.
inline constexpr std::string_view kPlusDirectionPicture = "PLUS_RICHTUNG";

// DLG_DRUCKERKORREKTUR: shift and scale of the current printer (edits 411 to 414).
[[nodiscard]] const DialogTemplate& printerCorrectionDialog();

// DLG_PROBEDRUCK_ABLESEN: the readings of a test print at its two corners (edits 421 to 424)
// and where the shift goes (radio buttons 431 and 432).
[[nodiscard]] const DialogTemplate& testPrintReadingsDialog();

} // namespace quor::resources
