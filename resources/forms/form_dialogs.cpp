#include "resources/forms/form_dialogs.h"

#include <array>

namespace quor::resources {

namespace {

using Kind = ControlKind;
constexpr TextAlign kLeft = TextAlign::left;
constexpr TextAlign kCentre = TextAlign::center;

// As in the calibration dialogs: buttons 1 and 2 carry the confirm and cancel pictures.
constexpr std::string_view kButtonText = "Schalter";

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
    {kCorrectionShiftXEdit, Kind::edit, {}, 90, 80, 30, 12, kLeft, false, true},
    staticText(-1, "Verschiebung &Y:", 20, 98, 70, 8),
    {kCorrectionShiftYEdit, Kind::edit, {}, 90, 96, 30, 12, kLeft, false, true},
    staticText(-1,
               "&Ma\xDF"
               "stab X:",
               130, 82, 45, 8),
    {kCorrectionScaleXEdit, Kind::edit, {}, 180, 80, 30, 12, kLeft, false, true},
    staticText(-1,
               "Ma\xDF"
               "s&tab Y:",
               130, 98, 45, 8),
    {kCorrectionScaleYEdit, Kind::edit, {}, 180, 96, 30, 12, kLeft, false, true},
    {kCorrectionResetButton, Kind::pushButton,
     "&Zur\xFC"
     "cksetzen",
     85, 140, 60, 20, kCentre, false, true},
    {1, Kind::defaultPushButton, kButtonText, 20, 140, 30, 20, kCentre, false, true},
    {2, Kind::pushButton, kButtonText, 180, 140, 30, 20, kCentre, false, true},
    {101, Kind::shadeFrame, {}, 10, 10, 210, 60, kLeft, false, false},
    {102, Kind::shadeFrame, {}, 10, 74, 210, 40, kLeft, false, false},
    {103, Kind::shadeLine, {}, 0, 125, 230, 2, kLeft, false, false},
    staticText(-1, "Die Werte werden auf diesem Computer gespeichert.", 15, 115, 200, 8),
}};

constexpr std::string_view kReadingsExplanation =
    "Legen Sie den Probedruck auf ein echtes Formular und halten Sie beides gegen das Licht. "
    "Lesen Sie an den Skalen ab, wo die Kante liegt, in Millimetern (z. B. -1,5): oben links "
    "die des ersten Kastens, unten rechts die des Formulars.\n"
    "Die Ecke unten rechts ist freiwillig: mit ihr wird auch der Ma\xDF"
    "stab des Druckers korrigiert.";

constexpr std::array<ControlTemplate, 20> kReadingsControls = {{
    staticText(-1, kReadingsExplanation, 15, 15, 210, 48),
    {-1, Kind::icon, kPlusDirectionPicture, 232, 15, 32, 32, kLeft, false, false},
    staticText(-1, "Kasten oben links", 20, 72, 80, 8),
    staticText(-1, "&X (mm):", 20, 86, 35, 8),
    {kReadingTopLeftXEdit, Kind::edit, {}, 58, 84, 35, 12, kLeft, false, true},
    staticText(-1, "&Y (mm):", 20, 102, 35, 8),
    {kReadingTopLeftYEdit, Kind::edit, {}, 58, 100, 35, 12, kLeft, false, true},
    staticText(-1, "Formular unten rechts", 150, 72, 100, 8),
    staticText(-1, "&rechts X (mm):", 150, 86, 60, 8),
    {kReadingBottomRightXEdit, Kind::edit, {}, 212, 84, 35, 12, kLeft, false, true},
    staticText(-1, "&unten Y (mm):", 150, 102, 60, 8),
    {kReadingBottomRightYEdit, Kind::edit, {}, 212, 100, 35, 12, kLeft, false, true},
    {kReadingIntoFolderRadio, Kind::autoRadioButton,
     "Verschiebung in den &Ordner (dieses Formular, jeder Drucker)", 20, 126, 240, 10, kLeft, true,
     true},
    {kReadingIntoPrinterRadio, Kind::autoRadioButton,
     "Verschiebung in die &Druckerkorrektur (dieser Drucker, jeder Ordner)", 20, 138, 240, 10,
     kLeft, false, true},
    {1, Kind::defaultPushButton, kButtonText, 60, 165, 30, 20, kCentre, false, true},
    {2, Kind::pushButton, kButtonText, 180, 165, 30, 20, kCentre, false, true},
    {101, Kind::shadeFrame, {}, 10, 10, 260, 58, kLeft, false, false},
    {102, Kind::shadeFrame, {}, 10, 68, 125, 50, kLeft, false, false},
    {103, Kind::shadeFrame, {}, 140, 68, 130, 50, kLeft, false, false},
    {104, Kind::shadeLine, {}, 0, 155, 280, 2, kLeft, false, false},
}};

constexpr DialogTemplate kCorrectionDialog{"DLG_DRUCKERKORREKTUR",
                                           "Druckerkorrektur",
                                           18,
                                           18,
                                           230,
                                           170,
                                           true,
                                           true,
                                           kCorrectionControls,
                                           {},
                                           true};

constexpr DialogTemplate kReadingsDialog{"DLG_PROBEDRUCK_ABLESEN",
                                         "Nach Probedruck korrigieren",
                                         18,
                                         18,
                                         280,
                                         195,
                                         true,
                                         true,
                                         kReadingsControls,
                                         {},
                                         true};

} // namespace

const DialogTemplate& printerCorrectionDialog() {
    return kCorrectionDialog;
}

const DialogTemplate& testPrintReadingsDialog() {
    return kReadingsDialog;
}

} // namespace quor::resources
