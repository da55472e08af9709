/*
 * Runs the transfer editor as a modal dialog on the open folder. Both commands meet in run(),
 * which builds the import, the viewers and the editor as locals, links them by pointers in the
 * editor's context and blocks in exec() until the dialog closes. The helpers are made before the
 * dialog, so they get its window as their owner afterwards.
 */
#include "program/qt_editor_launcher.h"

#include "editor/transfer_editor.h"
#include "payments/journal.h"
#include "platform/qt/editor/transfer_editor_dialog.h"
#include "platform/qt/giro_code/giro_code_window.h"
#include "program/open_folder.h"
#include "program/qt_invoice_import.h"
#include "resources/editor/editor_dialog.h"
#include "shell/calibration_commands.h"

#include <QAbstractButton>
#include <QTimer>
#include <optional>

namespace quor::platform::qt {

QtEditorLauncher::QtEditorLauncher(QWidget* owner, printing::PrinterDevice& printer,
                                   const values::Clock& clock)
    : owner_(owner), printer_(printer), clock_(clock) {}

void QtEditorLauncher::runTransferEditor(shell::ApplicationState& state) {
    run(state, false);
}

void QtEditorLauncher::readInvoice(shell::ApplicationState& state) {
    run(state, true);
}

// The order of the locals matters: they are destroyed in reverse, so the dialog goes before the
// editor, and the editor before the helpers its context points to.
void QtEditorLauncher::run(shell::ApplicationState& state, bool readInvoice) {
    QtGiroCodeViewer giroCode;
    QtInvoiceImport invoices(help_);
    const forms::FormDescription& form = shell::currentFormDescription(state);
    std::optional<EditorFormViewer> viewer;
    editor::EditorContext context{state.templates,   state.folderPath.text(),
                                  state.folderSaved, state.printLayout,
                                  printer_,          clock_,
                                  &giroCode};
    context.form = &form;
    context.journal = payments::journalPathFor(openFolderFile(state));
    context.invoiceImport = &invoices;
    if (formView_ != nullptr) {
        viewer.emplace(*formView_, state, form);
        context.formView = &*viewer;
    }
    editor::TransferEditor editor(context);
    const std::unique_ptr<QtDialog> dialog = makeTransferEditorDialog(editor, owner_.data());
    giroCode.setOwner(&dialog->window());
    if (viewer) {
        viewer->setOwner(&dialog->window());
    }
    connectInvoiceImport(*dialog, editor, invoices);
    dialog->setup();
    if (readInvoice) {
        // Once the editor shows, so that the file dialog and the review open over it.
        if (auto* button =
                qobject_cast<QAbstractButton*>(dialog->control(resources::kEditorInvoiceButton))) {
            // A zero timer fires once an event loop runs, here the one that exec() starts below.
            // With the button as its context, the click is dropped if the button is destroyed
            // first.
            QTimer::singleShot(0, button, &QAbstractButton::click);
        }
    }
    // What ends the editor is of no interest: it changes the folder as it goes.
    (void)dialog->exec();
}

} // namespace quor::platform::qt
