#pragma once

#include "platform/dialog.h"
#include "platform/qt/dialog/qt_dialog.h"

#include <QWidget>
#include <memory>

namespace quor::platform::qt {

// DLG_AUSFUELLEN on the desktop for the given logic: the table's controls with the pictures of
// the six picture buttons and names for screen readers on the fields that have no label. Call
// setup() and exec() on it, or show its window.
[[nodiscard]] std::unique_ptr<QtDialog> makeTransferEditorDialog(DialogHandler& handler,
                                                                 QWidget* owner);

} // namespace quor::platform::qt
