#include "resources/printing/form_choice_template.h"

#include <array>

namespace quor::resources {

namespace {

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
    radioButton(kFormChoiceClassicRadio, "&klassisch", 20, 70, 80, 10, {.startsGroup = true}),
    radioButton(kFormChoiceSepaRadio, "&SEPA", 110, 70, 80, 10),
    staticText(-1, kPayerLabel, 15, 88, 185, 8),
    edit(kFormChoicePayerIbanEdit, 15, 98, 120, 12),
    staticText(kFormChoicePayerIbanNote, {}, 15, 112, 185, 16),
    defaultPushButton(1, kButtonText, 40, 140, 30, 20),
    pushButton(2, kButtonText, 140, 140, 30, 20),
    shadeFrame(101, 10, 10, 190, 50),
    shadeFrame(102, 10, 64, 190, 66),
    shadeLine(103, 0, 134, 210, 2),
}};

constexpr DialogTemplate kDialog{
    .name = "DLG_FORMULAR",
    .caption = "Formular w\xE4hlen",
    .x = 18,
    .y = 18,
    .width = 210,
    .height = 166,
    .systemMenu = true,
    .customLook = true,
    .controls = kControls,
    .centredOnOwner = true,
};

} // namespace

const DialogTemplate& formChoiceDialog() {
    return kDialog;
}

} // namespace quor::resources
