#pragma once

#include "platform/help_viewer.h"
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
                     const values::Clock& clock = values::systemClock());

    void setOwner(QWidget* owner) { owner_ = owner; }
    // The form view behind the editor's button "Ansicht" and F5; without it they do nothing.
    void setFormView(QtFormViewRunner* formView) { formView_ = formView; }
    // The help behind F1 in the invoice review.
    void setHelp(platform::HelpViewer* help) { help_ = help; }
    void runTransferEditor(shell::ApplicationState& state) override;
    // Command 202: the editor with its button "Rechnung..." pressed once it shows.
    void readInvoice(shell::ApplicationState& state) override;

private:
    QPointer<QWidget> owner_;
    printing::PrinterDevice& printer_;
    const values::Clock& clock_;
    QtFormViewRunner* formView_ = nullptr;
    platform::HelpViewer* help_ = nullptr;

    void run(shell::ApplicationState& state, bool readInvoice);
};

} // namespace quor::platform::qt
