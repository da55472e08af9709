/*
 * Builds the transfer editor's dialog from its resource table and runs it modally around the
 * editor's logic. The viewer, the logic and the dialog are locals of runTransferEditor(), made
 * anew for each run. Their order is fixed: the logic takes the viewer, the dialog takes the logic,
 * and the viewer gets its owner only once the dialog's window exists.
 */
#include "platform/qt/editor/qt_editor_launcher.h"

#include "editor/transfer_editor.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/editor/editor_pictures.h"
#include "platform/qt/giro_code/giro_code_window.h"
#include "resources/editor/editor_dialog.h"

#include <QAbstractButton>
#include <QShortcut>

namespace quor::platform::qt {

std::unique_ptr<QtDialog> makeTransferEditorDialog(DialogHandler& handler, QWidget* owner) {
    DialogProviders providers;
    providers.pictures = editorButtonPixmap;
    auto dialog = std::make_unique<QtDialog>(resources::transferEditorDialog(), handler, owner,
                                             std::move(providers));
    for (const resources::AccessibleName& name : resources::transferEditorAccessibleNames()) {
        // A listed name whose control is not in the dialog is passed over.
        if (QWidget* control = dialog->control(name.control)) {
            control->setAccessibleName(fromWindows1252(name.name));
        }
    }
    // Ctrl+G presses the GiroCode button, as its mnemonic Alt+G does.
    if (auto* giroCode =
            qobject_cast<QAbstractButton*>(dialog->control(resources::kEditorGiroCodeButton))) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &dialog->window());
        QObject::connect(shortcut, &QShortcut::activated, giroCode, &QAbstractButton::click);
    }
    return dialog;
}

QtEditorLauncher::QtEditorLauncher(QWidget* owner, printing::PrinterDevice& printer,
                                   const Clock& clock)
    : owner_(owner), printer_(printer), clock_(clock) {}

void QtEditorLauncher::runTransferEditor(shell::ApplicationState& state) {
    // Declared first and so destroyed last, because the editor is given a pointer to it.
    QtGiroCodeViewer giroCode;
    editor::TransferEditor editor(editor::EditorContext{state.templates, state.folderPath.text(),
                                                        state.folderSaved, state.printLayout,
                                                        printer_, clock_, &giroCode});
    // The owner is held in a QPointer: if that window has been destroyed, data() gives null and
    // the dialog opens without an owner.
    const std::unique_ptr<QtDialog> dialog = makeTransferEditorDialog(editor, owner_.data());
    giroCode.setOwner(&dialog->window());
    dialog->setup();
    // What ends the editor is of no interest: it changes the folder as it goes.
    (void)dialog->exec();
}

} // namespace quor::platform::qt
