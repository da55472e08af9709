#pragma once

#include "resources/dialog_template.h"

#include <array>
#include <string_view>

namespace quor::resources {

// The control that shows the version line; its text is written when the dialog is set up.
inline constexpr int kVersionLineControl = 911;

// The maker's notice: two centred lines in DLG_ABOUT, one line in DLG_GARANTIE.
inline constexpr std::string_view kMakerNoticeLine1 = "Copyright \xA9 1993";
inline constexpr std::string_view kMakerName = "B\xFCro Mustermann";
inline constexpr std::string_view kMakerNoticeOneLine = "\xA9 1993 B\xFCro Mustermann";

inline constexpr std::string_view kAboutSubtitle = "\xDC"
                                                   "berweisungen drucken";

// The warranty statement, four texts that read as one: the second runs on into the third, which
// stands beside the second's last line, and the third into the fourth.
inline constexpr std::array<std::string_view, 4> kWarrantyStatement = {
    "F\xFCr das Programm Quor \xFC"
    "bernimmt B\xFCro Mustermann keinerlei Garantie oder Gew\xE4hrleistung, weder "
    "ausdr\xFC"
    "cklich noch stillschweigend, auch nicht f\xFCr die Brauchbarkeit oder Unbrauchbarkeit "
    "zu irgendeinem Zweck.",
    // Broken by hand: the fourth line stops short, and the third text goes on beside it.
    "B\xFCro Mustermann haftet nicht f\xFCr Folgesch\xE4"
    "den jeder Art, entgangenen\n"
    "Gewinn, Verm\xF6gensverluste oder andere unmittelbare oder mittelbare\n"
    "Sch\xE4"
    "den, die aus dem Gebrauch oder der Unbrauchbarkeit\n"
    "der Software sowie ihrer ganzen",
    "Dokumentation entstehen,",
    "auch wenn B\xFCro Mustermann auf die M\xF6glichkeit solcher Sch\xE4"
    "den hingewiesen wurde. "
    "Sie benutzen das Programm auf eigene Gefahr.",
};

// DLG_ABOUT, the About dialog (command 909).
[[nodiscard]] const DialogTemplate& aboutDialog();

// DLG_GARANTIE, the warranty statement (command 908).
[[nodiscard]] const DialogTemplate& warrantyDialog();

} // namespace quor::resources
