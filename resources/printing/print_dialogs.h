#pragma once

#include "resources/dialog_template.h"

namespace quor::resources {

// DLG_DRUCKPOS: shift of the whole print (edits 311 and 312).
[[nodiscard]] const DialogTemplate& printPositionDialog();

// DLG_KNITTERT: print-head park position (edit 351).
[[nodiscard]] const DialogTemplate& paperCrumpledDialog();

} // namespace quor::resources
