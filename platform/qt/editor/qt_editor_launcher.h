#pragma once

#include "platform/dialog.h"
#include "platform/qt/dialog/qt_dialog.h"
#include "platform/qt/formview/qt_form_view.h"
#include "printing/printer_device.h"
#include "shell/launchers.h"
#include "values/calendar_date.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace quor::platform::qt {

// DLG_AUSFUELLEN on the desktop for the given logic: the table's controls with the pictures of
// the six picture buttons and names for screen readers on the fields that have no label. Call
// setup() and exec() on it, or show its window.
[[nodiscard]] std::unique_ptr<QtDialog> makeTransferEditorDialog(DialogHandler& handler,
                                                                 QWidget* owner);

// Command 201: runs the transfer editor modally over the main window on the open folder.
class QtEditorLauncher final : public shell::EditorLauncher {
public:
    QtEditorLauncher(QWidget* owner, printing::PrinterDevice& printer,
                     const Clock& clock = systemClock());

    void setOwner(QWidget* owner) { owner_ = owner; }
    // The form view behind the editor's button "Ansicht" and F5; without it they do nothing.
    void setFormView(QtFormViewRunner* formView) { formView_ = formView; }
    void runTransferEditor(shell::ApplicationState& state) override;

private:
    QPointer<QWidget> owner_;
    printing::PrinterDevice& printer_;
    const Clock& clock_;
    QtFormViewRunner* formView_ = nullptr;
};

} // namespace quor::platform::qt
