#include "resources/printing/form_choice_template.h"

#include <array>

namespace quor::resources {

namespace {

using Kind = ControlKind;

constexpr std::string_view kButtonText = "Schalter";

constexpr std::string_view kExplanation =
    "Auf welches \xDC"
    "berweisungsformular druckt dieser Ordner? Das SEPA-Formular hat K\xE4stchen f\xFCr IBAN "
    "und BIC statt Kontonummer und Bankleitzahl.\n"
    "Die Angaben werden im Ordner gespeichert.";

constexpr std::string_view kPayerLabel =
    "&IBAN des Kontoinhabers (f\xFCr alle Vordrucke ohne eigene)";

// Labels stand before what they name; decoration comes last.
constexpr std::array<ControlTemplate, 11> kControls = {{
    staticText(-1, kExplanation, 15, 15, 180, 40),
    {kFormChoiceClassicRadio, Kind::autoRadioButton, "&klassisch", 20, 70, 80, 10, TextAlign::left,
     true, true},
    {kFormChoiceSepaRadio, Kind::autoRadioButton, "&SEPA", 110, 70, 80, 10, TextAlign::left, false,
     true},
    staticText(-1, kPayerLabel, 15, 88, 185, 8),
    {kFormChoicePayerIbanEdit, Kind::edit, {}, 15, 98, 120, 12, TextAlign::left, false, true},
    staticText(kFormChoicePayerIbanNote, {}, 15, 112, 185, 16),
    {1, Kind::defaultPushButton, kButtonText, 40, 140, 30, 20, TextAlign::center, false, true},
    {2, Kind::pushButton, kButtonText, 140, 140, 30, 20, TextAlign::center, false, true},
    {101, Kind::shadeFrame, {}, 10, 10, 190, 50, TextAlign::left, false, false},
    {102, Kind::shadeFrame, {}, 10, 64, 190, 66, TextAlign::left, false, false},
    {103, Kind::shadeLine, {}, 0, 134, 210, 2, TextAlign::left, false, false},
}};

constexpr DialogTemplate kDialog{
    "DLG_FORMULAR", "Formular w\xE4hlen", 18, 18, 210, 166, true, true, kControls, {}, true};

} // namespace

const DialogTemplate& formChoiceDialog() {
    return kDialog;
}

} // namespace quor::resources
