#include "resources/editor/editor_dialog.h"

#include <array>

namespace quor::resources {

namespace {

using Kind = ControlKind;

constexpr TextAlign kLeft = TextAlign::left;
constexpr TextAlign kRight = TextAlign::right;
constexpr TextAlign kCentre = TextAlign::center;

// Labels stand just before the control they name, so that the dialog layer hands their text to
// screen readers; decoration comes last and never takes the focus. The term buttons are 38
// units wide rather than 35, so that "10 Tage" is not clipped in the dialog font.
constexpr std::array<ControlTemplate, 62> kControls = {{
    {-1, Kind::staticText, "Empf\xE4ng.", 230, 61, 35, 8, kLeft, false, false},
    {211, Kind::edit, {}, 230, 70, 30, 12, kLeft, true, true},
    {-1, Kind::staticText, "Datum:", 14, 137, 34, 8, kLeft, false, false},
    {220, Kind::edit, {}, 50, 135, 45, 12, kLeft, false, true},
    {-1, Kind::staticText, "Nr.", 14, 152, 15, 8, kLeft, false, false},
    {222, Kind::edit, {}, 30, 150, 65, 12, kLeft, false, true},
    {-1, Kind::staticText, "Betrag:", 14, 167, 34, 8, kLeft, false, false},
    {221, Kind::edit, {}, 50, 165, 45, 12, kRight, false, true},
    {230, Kind::autoRadioButton, "sofort", 115, 135, 38, 10, kLeft, true, true},
    {231, Kind::autoRadioButton, "10 Tage", 115, 145, 38, 10, kLeft, false, true},
    {232, Kind::autoRadioButton, "14 Tage", 115, 155, 38, 10, kLeft, false, true},
    {233, Kind::autoRadioButton, "30 Tage", 115, 165, 38, 10, kLeft, false, true},
    {240, Kind::autoRadioButton, "ohne Abzug", 155, 135, 50, 10, kLeft, true, true},
    {241, Kind::autoRadioButton, "2 % Skonto", 155, 145, 50, 10, kLeft, false, true},
    {242, Kind::autoRadioButton, "3 % Skonto", 155, 155, 50, 10, kLeft, false, true},
    {250, Kind::edit, {}, 100, 7, 40, 12, kLeft, true, true},
    {251, Kind::edit, {}, 20, 20, 180, 12, kCentre, false, true},
    {252, Kind::edit, {}, 20, 33, 60, 12, kLeft, false, true},
    {253, Kind::edit, {}, 140, 33, 60, 12, kLeft, false, true},
    {254, Kind::edit, {}, 20, 46, 180, 12, kLeft, false, true},
    {255, Kind::edit, {}, 130, 59, 70, 12, kLeft, false, true},
    {256, Kind::edit, {}, 20, 72, 180, 12, kLeft, false, true},
    {257, Kind::edit, {}, 20, 85, 180, 12, kLeft, false, true},
    {258, Kind::edit, {}, 20, 98, 180, 12, kLeft, false, true},
    {259, Kind::edit, {}, 20, 111, 60, 12, kLeft, false, true},
    // SEPA, below everything else, which keeps its place: the accounts in a row of their own,
    // reached by Tab right after the form's fields; the GiroCode button in the free place of
    // the button column.
    staticText(-1, "&IBAN des Empf\xE4ngers", 14, 193, 112, 8),
    {kEditorRecipientIbanEdit, Kind::edit, {}, 14, 202, 112, 12, kLeft, false, true},
    staticText(kEditorRecipientIbanNote, {}, 14, 215, 112, 16),
    staticText(-1, "&BIC", 131, 193, 50, 8),
    {kEditorRecipientBicEdit, Kind::edit, {}, 131, 202, 50, 12, kLeft, false, true},
    staticText(kEditorRecipientBicNote, {}, 131, 215, 50, 16),
    staticText(-1, "IBAN des &Kontoinhabers", 186, 193, 112, 8),
    {kEditorPayerIbanEdit, Kind::edit, {}, 186, 202, 112, 12, kLeft, false, true},
    staticText(kEditorPayerIbanNote, {}, 186, 215, 112, 16),
    {120, Kind::pictureButton, "drucken", 270, 130, 30, 20, kCentre, false, true},
    {-1, Kind::staticText, "A", 217, 6, 6, 8, kCentre, false, false},
    {210, Kind::verticalScrollBar, {}, 215, 15, 10, 100, kLeft, false, true},
    {-1, Kind::staticText, "Z", 217, 116, 6, 8, kCentre, false, false},
    {2, Kind::pushButton, "Schalter", 270, 160, 32, 20, kCentre, false, true},
    {113, Kind::pictureButton, "L\xF6schen", 270, 30, 30, 20, kCentre, false, true},
    {114, Kind::pictureButton, "Einf\xFCgen", 270, 5, 30, 20, kCentre, false, true},
    {111, Kind::pictureButton, "Ersetzen", 270, 55, 30, 20, kCentre, false, true},
    {-1, Kind::staticText, "Anzahl", 230, 4, 30, 8, kRight, false, false},
    {115, Kind::staticText, {}, 230, 13, 30, 10, kRight, false, false},
    {-1, Kind::staticText, "aktuell", 230, 24, 30, 8, kRight, false, false},
    {116, Kind::staticText, {}, 230, 33, 30, 10, kRight, false, false},
    {-1, Kind::staticText, "gesamt:", 220, 131, 30, 8, kRight, false, false},
    {117, Kind::staticText, {}, 220, 140, 30, 10, kRight, false, false},
    {-1, Kind::staticText, "Summe:", 220, 161, 40, 8, kRight, false, false},
    {118, Kind::staticText, {}, 220, 170, 40, 10, kRight, false, false},
    {212, Kind::edit, {}, 230, 92, 30, 12, kLeft, false, true},
    {119, Kind::pictureButton, "Suche", 230, 105, 30, 20, kCentre, false, true},
    {-1, Kind::staticText, "% Skonto", 169, 167, 36, 8, kLeft, false, false},
    {243, Kind::edit, {}, 155, 165, 12, 12, kLeft, false, true},
    {112, Kind::pictureButton, "Radieren", 270, 80, 30, 20, kCentre, false, true},
    {103, Kind::shadeFrame, {}, 10, 5, 200, 120, kLeft, false, false},
    {107, Kind::shadeFrame, {}, 10, 130, 90, 50, kLeft, false, false},
    {104, Kind::shadeFrame, {}, 110, 130, 100, 50, kLeft, false, false},
    {109, Kind::shadeLine, {}, 100, 18, 100, 2, kLeft, false, false},
    {kEditorDividerLine, Kind::shadeLine, {}, 265, 0, 2, 190, kLeft, false, false},
    // The GiroCode button and the frame of the SEPA row.
    {kEditorGiroCodeButton, Kind::pushButton, "&GiroCode", 270, 105, 32, 20, kCentre, false, true},
    {-1, Kind::shadeFrame, {}, 10, 189, 292, 44, kLeft, false, false},
}};

// Replaced by the folder's path when the editor opens.
constexpr std::string_view kCaption = "\xDC"
                                      "berweisung";

constexpr DialogTemplate kDialog{"DLG_AUSFUELLEN", kCaption, 20, 20, 305, 238, false, true,
                                 kControls};

// The fields of the paper form carry their labels in print, not in the dialog.
constexpr std::array<AccessibleName, 13> kAccessibleNames = {{
    {250, "Datum"},
    {251, "Empf\xE4nger"},
    {252, "Konto-Nr. des Empf\xE4ngers"},
    {253, "Bankleitzahl"},
    {254, "bei (Kreditinstitut)"},
    {255, "Betrag"},
    {256, "Verwendungszweck"},
    {257, "noch Verwendungszweck"},
    {258, "Kontoinhaber"},
    {259, "Konto-Nr. des Kontoinhabers"},
    {212, "Suchtext"},
    {243, "Skonto in Prozent"},
    {210, "Vordrucke bl\xE4ttern"},
}};

} // namespace

const DialogTemplate& transferEditorDialog() {
    return kDialog;
}

std::span<const AccessibleName> transferEditorAccessibleNames() {
    return kAccessibleNames;
}

} // namespace quor::resources
