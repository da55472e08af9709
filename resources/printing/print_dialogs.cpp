#include "resources/printing/print_dialogs.h"

#include <array>

namespace quor::resources {

namespace {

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

constexpr std::array<ControlTemplate, 11> kPositionControls = {{
    edit(311, 35, 100, 20, 12),
    edit(312, 155, 100, 20, 12),
    defaultPushButton(1, kButtonText, 40, 140, 30, 20),
    pushButton(2, kButtonText, 140, 140, 30, 20),
    shadeLine(101, 0, 130, 210, 2),
    staticText(-1, kXLabel, 20, 90, 50, 8),
    staticText(-1, kYLabel, 140, 90, 50, 8),
    staticText(-1, kPositionExplanation, 15, 15, 180, 50),
    shadeFrame(102, 10, 10, 190, 60),
    shadeFrame(103, 10, 80, 70, 41),
    shadeFrame(104, 130, 80, 70, 40),
}};

constexpr std::string_view kParkExplanation =
    "Manche Drucker sind so intelligent konstruiert, da\xDF beim Papiereinzug der Druckkopf im "
    "Wege ist.\n"
    "Sie k\xF6nnen hier den Druckkopf vor dem Einzug in eine g\xFCnstige Position fahren.\n"
    "Der Wert wird im Ordner gespeichert.";

constexpr std::array<ControlTemplate, 8> kParkControls = {{
    edit(351, 140, 89, 30, 12),
    defaultPushButton(1, kButtonText, 40, 130, 32, 20),
    pushButton(2, kButtonText, 120, 130, 32, 20),
    staticText(-1, kParkExplanation, 20, 15, 150, 50, TextAlign::center),
    shadeFrame(101, 10, 10, 170, 60),
    staticText(-1, kParkLabel, 20, 91, 120, 8),
    shadeLine(103, 0, 120, 190, 2),
    shadeFrame(102, 10, 80, 170, 30),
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
    .name = "DLG_DRUCKPOS",
    .caption = "Druckpositionen einstellen",
    .x = 18,
    .y = 18,
    .width = 210,
    .height = 170,
    .systemMenu = true,
    .customLook = true,
    .controls = kPositionControls,
    .accessibleNames = kPositionNames,
};

constexpr DialogTemplate kParkDialog{
    .name = "DLG_KNITTERT",
    .caption = "Falls Papier zerknittert",
    .x = 18,
    .y = 18,
    .width = 190,
    .height = 160,
    .systemMenu = true,
    .customLook = true,
    .controls = kParkControls,
    .accessibleNames = kParkNames,
};

} // namespace

const DialogTemplate& printPositionDialog() {
    return kPositionDialog;
}

const DialogTemplate& paperCrumpledDialog() {
    return kParkDialog;
}

} // namespace quor::resources
