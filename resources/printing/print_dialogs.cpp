/*
 * Describes two print dialogs as constant data, one for shifting the print and one for parking the
 * print head. Each dialog is a template that ties together a control table and a table of
 * accessible names, and a getter returns a reference to it. The name tables find their edits by
 * control number, so a number changed in a control table has to change in the name table as well.
 */
#include "resources/printing/print_dialogs.h"

#include <array>

namespace quor::resources {

namespace {

using Kind = ControlKind;

// Buttons 1 and 2 carry the custom look's confirm and cancel pictures; Enter acts as button 1.
constexpr std::string_view kButtonText = "Schalter";

// The split after \xDF keeps the "e" of the next literal out of the hex escape. Each \n is a fixed
// line break within the text area.
constexpr std::string_view kPositionExplanation =
    "Sollte der Drucker das Formular nicht treffen, k\xF6nnen Sie dem hier abhelfen.\n"
    "Kleinere Werte bedeuten: Druck mehr nach links/h\xF6her,\n"
    "gr\xF6\xDF"
    "ere Werte bedeuten: Druck mehr nach rechts/tiefer.\n"
    "Die Angaben sind in 1/10 mm, sie werden im Ordner gespeichert.";

// Used twice, as the visible label and as the accessible name of edit 311, so both change
// together. The same holds for the other two labels and their edits.
constexpr std::string_view kXLabel = "X (links/rechts)";
constexpr std::string_view kYLabel = "Y (hoch/runter)";
constexpr std::string_view kParkLabel = "Position in 1/10 mm vom Nullpunkt";

// Each edit sits in a frame with its label above it: frame 103 covers x 10 to 80 and holds the
// label at y 90 and edit 311 at y 100. Move the three together.
constexpr std::array<ControlTemplate, 11> kPositionControls = {{
    {311, Kind::edit, {}, 35, 100, 20, 12, TextAlign::left, false, true},
    {312, Kind::edit, {}, 155, 100, 20, 12, TextAlign::left, false, true},
    {1, Kind::defaultPushButton, kButtonText, 40, 140, 30, 20, TextAlign::center, false, true},
    {2, Kind::pushButton, kButtonText, 140, 140, 30, 20, TextAlign::center, false, true},
    {101, Kind::shadeLine, {}, 0, 130, 210, 2, TextAlign::left, false, false},
    {-1, Kind::staticText, kXLabel, 20, 90, 50, 8, TextAlign::left, false, false},
    {-1, Kind::staticText, kYLabel, 140, 90, 50, 8, TextAlign::left, false, false},
    {-1, Kind::staticText, kPositionExplanation, 15, 15, 180, 50, TextAlign::left, false, false},
    {102, Kind::shadeFrame, {}, 10, 10, 190, 60, TextAlign::left, false, false},
    {103, Kind::shadeFrame, {}, 10, 80, 70, 41, TextAlign::left, false, false},
    {104, Kind::shadeFrame, {}, 130, 80, 70, 40, TextAlign::left, false, false},
}};

constexpr std::string_view kParkExplanation =
    "Manche Drucker sind so intelligent konstruiert, da\xDF beim Papiereinzug der Druckkopf im "
    "Wege ist.\n"
    "Sie k\xF6nnen hier den Druckkopf vor dem Einzug in eine g\xFCnstige Position fahren.\n"
    "Der Wert wird im Ordner gespeichert.";

constexpr std::array<ControlTemplate, 8> kParkControls = {{
    {351, Kind::edit, {}, 140, 89, 30, 12, TextAlign::left, false, true},
    {1, Kind::defaultPushButton, kButtonText, 40, 130, 32, 20, TextAlign::center, false, true},
    {2, Kind::pushButton, kButtonText, 120, 130, 32, 20, TextAlign::center, false, true},
    {-1, Kind::staticText, kParkExplanation, 20, 15, 150, 50, TextAlign::center, false, false},
    {101, Kind::shadeFrame, {}, 10, 10, 170, 60, TextAlign::left, false, false},
    {-1, Kind::staticText, kParkLabel, 20, 91, 120, 8, TextAlign::left, false, false},
    {103, Kind::shadeLine, {}, 0, 120, 190, 2, TextAlign::left, false, false},
    {102, Kind::shadeFrame, {}, 10, 80, 170, 30, TextAlign::left, false, false},
}};

// The labels follow the edits in the tables, so they name them from here.
constexpr std::array<AccessibleName, 2> kPositionNames = {{
    {311, kXLabel},
    {312, kYLabel},
}};

// The visible label has the number -1 and cannot be looked up by it, so the name is attached to
// the number of the edit.
constexpr std::array<AccessibleName, 1> kParkNames = {{
    {351, kParkLabel},
}};

constexpr DialogTemplate kPositionDialog{
    "DLG_DRUCKPOS", "Druckpositionen einstellen", 18, 18, 210, 170, true, true, kPositionControls,
    kPositionNames};

constexpr DialogTemplate kParkDialog{
    "DLG_KNITTERT", "Falls Papier zerknittert", 18, 18, 190, 160, true, true, kParkControls,
    kParkNames};

} // namespace

const DialogTemplate& printPositionDialog() {
    return kPositionDialog;
}

const DialogTemplate& paperCrumpledDialog() {
    return kParkDialog;
}

} // namespace quor::resources
