#pragma once

#include "resources/dialog_template.h"

namespace quor::resources {

// Control numbers of DLG_FORMULAR.
enum FormChoiceControl : int {
    kFormChoiceClassicRadio = 371,
    kFormChoiceSepaRadio = 372,
    kFormChoicePayerIbanEdit = 373,
    kFormChoicePayerIbanNote = 374,
};

// DLG_FORMULAR: the paper form the folder prints on (radio buttons 371 and 372) and the
// payer's IBAN for every template without one of its own (edit 373, its note 374).
[[nodiscard]] const DialogTemplate& formChoiceDialog();

} // namespace quor::resources
