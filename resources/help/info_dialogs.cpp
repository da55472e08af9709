/*
 * Describes the About dialog and the warranty statement as constant tables, with the close button
 * and the program icon built by shared helpers. Both leave the version line empty under the same
 * control number, so one piece of code can fill it in either dialog.
 */
#include "resources/help/info_dialogs.h"

namespace quor::resources {
namespace {

// Both tables put this button first, so it is created before the other controls.
constexpr ControlTemplate closeButton(int x, int y) {
    return pushButton(1, "Schalter", x, y, 33, 20, {.startsGroup = true});
}

constexpr ControlTemplate programIcon(int x, int y) {
    return icon(-1, "A_ICON", x, y, 16, 16);
}

// Resource order, which is also the order in which the controls are created.
constexpr std::array kAboutControls = {
    closeButton(63, 130),
    staticText(104, kMakerNoticeLine1, 44, 80, 71, 10, TextAlign::center),
    staticText(105, kMakerName, 45, 90, 70, 10, TextAlign::center),
    programIcon(48, 15),
    staticText(-1, "Quor", 70, 22, 17, 8, TextAlign::left),
    shadeLine(106, 0, 120, 160, 1),
    shadeFrame(107, 40, 70, 80, 40),
    staticText(kVersionLineControl, {}, 33, 45, 93, 9, TextAlign::center),
    staticText(-1, kAboutSubtitle, 30, 33, 100, 8, TextAlign::center),
    shadeFrame(108, 25, 10, 110, 50),
};

// The statement's second text has four lines of 8 units from y = 75, so its last line stands at 75
// + 24 = 99. The third text starts at that height, at x = 96, to continue the line, and the fourth
// follows at 107. Moving one of them means moving all three.
constexpr std::array kWarrantyControls = {
    closeButton(128, 160),
    staticText(104, kMakerNoticeOneLine, 142, 25, 130, 10, TextAlign::center),
    programIcon(19, 20),
    staticText(-1, "Quor", 42, 25, 17, 10, TextAlign::left),
    shadeLine(106, 0, 150, 300, 1),
    shadeFrame(108, 10, 10, 280, 130),
    staticText(kVersionLineControl, {}, 63, 25, 81, 10, TextAlign::left),
    staticText(-1, kWarrantyStatement[0], 20, 42, 260, 31, TextAlign::left),
    staticText(-1, kWarrantyStatement[1], 20, 75, 260, 33, TextAlign::left),
    staticText(-1, kWarrantyStatement[2], 96, 99, 180, 8, TextAlign::left),
    staticText(-1, kWarrantyStatement[3], 20, 107, 253, 25, TextAlign::left),
};

// The caption is split after \xFC because the b of the next word is a hex digit and would be read
// into the escape.
constexpr DialogTemplate kAbout{
    .name = "DLG_ABOUT",
    .caption = "Info \xFC"
               "ber Quor",
    .x = 13,
    .y = 15,
    .width = 160,
    .height = 160,
    .systemMenu = true,
    .customLook = true,
    .controls = kAboutControls,
};

// No split is needed in this caption, as the r after \xE4 is not a hex digit.
constexpr DialogTemplate kWarranty{
    .name = "DLG_GARANTIE",
    .caption = "Garantieerkl\xE4rung zum Programm Quor",
    .x = 5,
    .y = 12,
    .width = 300,
    .height = 190,
    .systemMenu = true,
    .customLook = true,
    .controls = kWarrantyControls,
};

} // namespace

const DialogTemplate& aboutDialog() {
    return kAbout;
}

const DialogTemplate& warrantyDialog() {
    return kWarranty;
}

} // namespace quor::resources
