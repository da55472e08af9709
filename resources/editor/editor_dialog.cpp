#include "resources/editor/editor_dialog.h"

#include <array>

namespace quor::resources {

namespace {

// For figures: the invoice amount in 221 and the displays 115 to 118 with their captions, so that
// numbers of different length end at the same edge.
constexpr TextAlign kRight = TextAlign::right;
// For button captions, the A and Z at the ends of the scroll bar, and a single input field, the
// recipient's name in 251.
constexpr TextAlign kCentre = TextAlign::center;

// Labels stand just before the control they name, so that the dialog layer hands their text to
// screen readers; decoration comes last and never takes the focus. The term buttons are 38
// units wide rather than 35, so that "10 Tage" is not clipped in the dialog font.
constexpr std::array<ControlTemplate, 66> kControls = {{
    staticText(-1, "Empf\xE4ng.", 230, 61, 35, 8),
    edit(211, 230, 70, 30, 12, {.startsGroup = true}),
    staticText(-1, "Datum:", 14, 137, 34, 8),
    edit(220, 50, 135, 45, 12),
    staticText(-1, "Nr.", 14, 152, 15, 8),
    edit(222, 30, 150, 65, 12),
    staticText(-1, "Betrag:", 14, 167, 34, 8),
    edit(221, 50, 165, 45, 12, {.align = kRight}),
    radioButton(230, "sofort", 115, 135, 38, 10, {.startsGroup = true}),
    radioButton(231, "10 Tage", 115, 145, 38, 10),
    radioButton(232, "14 Tage", 115, 155, 38, 10),
    radioButton(233, "30 Tage", 115, 165, 38, 10),
    radioButton(240, "ohne Abzug", 155, 135, 50, 10, {.startsGroup = true}),
    radioButton(241, "2 % Skonto", 155, 145, 50, 10),
    radioButton(242, "3 % Skonto", 155, 155, 50, 10),
    edit(250, 100, 7, 40, 12, {.startsGroup = true}),
    edit(251, 20, 20, 180, 12, {.align = kCentre}),
    edit(252, 20, 33, 60, 12),
    edit(253, 140, 33, 60, 12),
    edit(254, 20, 46, 180, 12),
    edit(255, 130, 59, 70, 12),
    edit(256, 20, 72, 180, 12),
    edit(257, 20, 85, 180, 12),
    edit(258, 20, 98, 180, 12),
    edit(259, 20, 111, 60, 12),
    // SEPA, below everything else, which keeps its place: the accounts in a row of their own,
    // reached by Tab right after the form's fields; the GiroCode button in the free place of
    // the button column.
    staticText(-1, "&IBAN des Empf\xE4ngers", 14, 193, 112, 8),
    edit(kEditorRecipientIbanEdit, 14, 202, 112, 12),
    staticText(kEditorRecipientIbanNote, {}, 14, 215, 112, 16),
    staticText(-1, "&BIC", 131, 193, 50, 8),
    edit(kEditorRecipientBicEdit, 131, 202, 50, 12),
    staticText(kEditorRecipientBicNote, {}, 131, 215, 50, 16),
    staticText(-1, "IBAN des &Kontoinhabers", 186, 193, 112, 8),
    edit(kEditorPayerIbanEdit, 186, 202, 112, 12),
    staticText(kEditorPayerIbanNote, {}, 186, 215, 112, 16),
    pictureButton(120, "drucken", 270, 130, 30, 20),
    staticText(-1, "A", 217, 6, 6, 8, kCentre),
    verticalScrollBar(210, 215, 15, 10, 100),
    staticText(-1, "Z", 217, 116, 6, 8, kCentre),
    pushButton(2, "Schalter", 270, 160, 32, 20),
    pictureButton(113, "L\xF6schen", 270, 30, 30, 20),
    pictureButton(114, "Einf\xFCgen", 270, 5, 30, 20),
    pictureButton(111, "Ersetzen", 270, 55, 30, 20),
    staticText(-1, "Anzahl", 230, 4, 30, 8, kRight),
    staticText(115, {}, 230, 13, 30, 10, kRight),
    staticText(-1, "aktuell", 230, 24, 30, 8, kRight),
    staticText(116, {}, 230, 33, 30, 10, kRight),
    staticText(-1, "gesamt:", 220, 131, 30, 8, kRight),
    staticText(117, {}, 220, 140, 30, 10, kRight),
    staticText(-1, "Summe:", 220, 161, 40, 8, kRight),
    staticText(118, {}, 220, 170, 40, 10, kRight),
    edit(212, 230, 92, 30, 12),
    pictureButton(119, "Suche", 230, 105, 30, 20),
    staticText(-1, "% Skonto", 169, 167, 36, 8),
    edit(243, 155, 165, 12, 12),
    pictureButton(112, "Radieren", 270, 80, 30, 20),
    shadeFrame(103, 10, 5, 200, 120),
    shadeFrame(107, 10, 130, 90, 50),
    shadeFrame(104, 110, 130, 100, 50),
    shadeLine(109, 100, 18, 100, 2),
    shadeLine(kEditorDividerLine, 265, 0, 2, 190),
    // The GiroCode button and the frame of the SEPA row.
    pushButton(kEditorGiroCodeButton, "&GiroCode", 270, 105, 32, 20),
    shadeFrame(-1, 10, 189, 292, 44),
    // The second button column: reading an invoice at its top; the form into the SEPA file's
    // collection beside "drucken", with its count below.
    pushButton(kEditorInvoiceButton, "&Rechnung...", 306, 5, 62, 20),
    pushButton(kEditorSepaFileButton, "In &SEPA-Datei...", 306, 130, 62, 20),
    staticText(-1, "SEPA:", 306, 153, 30, 8, kRight),
    staticText(kEditorCollectedCountText, {}, 306, 162, 30, 10, kRight),
}};

// Replaced by the folder's path when the editor opens.
constexpr std::string_view kCaption = "\xDC"
                                      "berweisung";

constexpr DialogTemplate kDialog{
    .name = "DLG_AUSFUELLEN",
    .caption = kCaption,
    .x = 20,
    .y = 20,
    .width = 372,
    .height = 238,
    .systemMenu = false,
    .customLook = true,
    .controls = kControls,
};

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

// Hands out a reference to a constant built at compile time, so there is no set-up to wait for and
// nothing for the caller to free.
const DialogTemplate& transferEditorDialog() {
    return kDialog;
}

// The result is only a view, but the table lives as long as the program, so the view may be kept.
// Some entries name a control that does have a text just before it in the table: 210 follows the
// lone letter A, 212 follows the sum display 118, and 243 follows "% Skonto".
std::span<const AccessibleName> transferEditorAccessibleNames() {
    return kAccessibleNames;
}

} // namespace quor::resources
