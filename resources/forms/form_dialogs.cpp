/*
 * Describes two dialogs as constant tables: one for a printer's shift and scale, one for the
 * readings taken from a test print. Each table of controls is tied to a caption and a size by its
 * dialog description, which a function hands out by reference. The control numbers in the header
 * are the link to the code that fills and reads the fields; no value is checked or converted here.
 */
#include "resources/forms/form_dialogs.h"

#include <array>

namespace quor::resources {

namespace {

// As in the calibration dialogs: buttons 1 and 2 carry the confirm and cancel pictures.
constexpr std::string_view kButtonText = "Schalter";

// A shift of 15 means 1.5 mm, and a scale of +40 makes 100 mm come out as 100.4 mm. The literal
// has to be split before "er": a hex escape takes in all hex digits that follow, so the e would
// become part of the character.
constexpr std::string_view kCorrectionExplanation =
    "Diese Korrektur geh\xF6rt zum Drucker, nicht zum Ordner: sie wird bei jedem Druck auf "
    "diesem Drucker zu den Druckpositionen jedes Ordners hinzugerechnet.\n"
    "Verschiebung in 1/10 mm (nach rechts/unten positiv), Ma\xDF"
    "stab in 1/10000 (+40 = 0,4 % gr\xF6\xDF"
    "er).";

// Labels stand before the control they name, so that screen readers hear them.
constexpr std::array<ControlTemplate, 18> kCorrectionControls = {{
    staticText(-1, kCorrectionExplanation, 15, 15, 200, 40),
    staticText(-1, "Drucker:", 15, 62, 35, 8),
    staticText(kCorrectionPrinterName, {}, 50, 62, 165, 8),
    staticText(-1, "Verschiebung &X:", 20, 82, 70, 8),
    edit(kCorrectionShiftXEdit, 90, 80, 30, 12),
    staticText(-1, "Verschiebung &Y:", 20, 98, 70, 8),
    edit(kCorrectionShiftYEdit, 90, 96, 30, 12),
    staticText(-1,
               "&Ma\xDF"
               "stab X:",
               130, 82, 45, 8),
    edit(kCorrectionScaleXEdit, 180, 80, 30, 12),
    staticText(-1,
               "Ma\xDF"
               "s&tab Y:",
               130, 98, 45, 8),
    edit(kCorrectionScaleYEdit, 180, 96, 30, 12),
    pushButton(kCorrectionResetButton,
               "&Zur\xFC"
               "cksetzen",
               85, 140, 60, 20),
    defaultPushButton(1, kButtonText, 20, 140, 30, 20),
    pushButton(2, kButtonText, 180, 140, 30, 20),
    shadeFrame(101, 10, 10, 210, 60),
    shadeFrame(102, 10, 74, 210, 40),
    shadeLine(103, 0, 125, 230, 2),
    staticText(-1, "Die Werte werden auf diesem Computer gespeichert.", 15, 115, 200, 8),
}};

// These readings are in whole millimetres with decimals, while the correction dialog counts
// tenths: -1,5 here is the same distance as -15 there.
constexpr std::string_view kReadingsExplanation =
    "Legen Sie den Probedruck auf ein echtes Formular und halten Sie beides gegen das Licht. "
    "Lesen Sie an den Skalen ab, wo die Kante liegt, in Millimetern (z. B. -1,5): oben links "
    "die des ersten Kastens, unten rechts die des Formulars.\n"
    "Die Ecke unten rechts ist freiwillig: mit ihr wird auch der Ma\xDF"
    "stab des Druckers korrigiert.";

// Only the first radio button starts a group, so the second belongs to it and the two form one
// choice. Both push buttons carry the same text, so only the numbers 1 and 2 tell them apart. The
// numbers 101 to 103 also occur in the correction dialog, so a control is identified by its number
// only within its own dialog.
constexpr std::array<ControlTemplate, 20> kReadingsControls = {{
    staticText(-1, kReadingsExplanation, 15, 15, 210, 48),
    icon(-1, kPlusDirectionPicture, 232, 15, 32, 32),
    staticText(-1, "Kasten oben links", 20, 72, 80, 8),
    staticText(-1, "&X (mm):", 20, 86, 35, 8),
    edit(kReadingTopLeftXEdit, 58, 84, 35, 12),
    staticText(-1, "&Y (mm):", 20, 102, 35, 8),
    edit(kReadingTopLeftYEdit, 58, 100, 35, 12),
    staticText(-1, "Formular unten rechts", 150, 72, 100, 8),
    staticText(-1, "&rechts X (mm):", 150, 86, 60, 8),
    edit(kReadingBottomRightXEdit, 212, 84, 35, 12),
    staticText(-1, "&unten Y (mm):", 150, 102, 60, 8),
    edit(kReadingBottomRightYEdit, 212, 100, 35, 12),
    radioButton(kReadingIntoFolderRadio,
                "Verschiebung in den &Ordner (dieses Formular, jeder Drucker)", 20, 126, 240, 10,
                {.startsGroup = true}),
    radioButton(kReadingIntoPrinterRadio,
                "Verschiebung in die &Druckerkorrektur (dieser Drucker, jeder Ordner)", 20, 138,
                240, 10),
    defaultPushButton(1, kButtonText, 60, 165, 30, 20),
    pushButton(2, kButtonText, 180, 165, 30, 20),
    shadeFrame(101, 10, 10, 260, 58),
    shadeFrame(102, 10, 68, 125, 50),
    shadeFrame(103, 140, 68, 130, 50),
    shadeLine(104, 0, 155, 280, 2),
}};

constexpr DialogTemplate kCorrectionDialog{
    .name = "DLG_DRUCKERKORREKTUR",
    .caption = "Druckerkorrektur",
    .x = 18,
    .y = 18,
    .width = 230,
    .height = 170,
    .systemMenu = true,
    .customLook = true,
    .controls = kCorrectionControls,
    .centredOnOwner = true,
};

constexpr DialogTemplate kReadingsDialog{
    .name = "DLG_PROBEDRUCK_ABLESEN",
    .caption = "Nach Probedruck korrigieren",
    .x = 18,
    .y = 18,
    .width = 280,
    .height = 195,
    .systemMenu = true,
    .customLook = true,
    .controls = kReadingsControls,
    .centredOnOwner = true,
};

} // namespace

// The description is a constant that lasts as long as the program, so callers may keep the
// reference.
const DialogTemplate& printerCorrectionDialog() {
    return kCorrectionDialog;
}

// Returns the same constant on each call; what the user enters never ends up in it.
const DialogTemplate& testPrintReadingsDialog() {
    return kReadingsDialog;
}

} // namespace quor::resources
