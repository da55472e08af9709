#pragma once

#include "printing/printer_device.h"
#include "program/qt_form_view.h"
#include "shell/launchers.h"
#include "values/calendar_date.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace quor::platform::qt {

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
