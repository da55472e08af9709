/*
 * Builds the transfer editor's dialog from its resource table, then adds what is set up outside
 * the table: names for screen readers, shortcuts with Ctrl and the form view's button. The
 * shortcuts press buttons instead of calling the logic, so keyboard and mouse reach the handler by
 * the same path. What is added belongs to the dialog's window and is destroyed with it.
 */
#include "platform/qt/editor/transfer_editor_dialog.h"

#include "platform/qt/dialog/dialog_units.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/editor/editor_pictures.h"
#include "resources/editor/editor_dialog.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace quor::platform::qt {

namespace {

// The form view's button stands beside the table, which stays as it is: outside the Tab order
// that the table fixes, reached with F5, its mnemonic and the mouse.
void addFormViewButton(QtDialog& dialog, DialogHandler& handler) {
    const resources::ControlPlace place = resources::kEditorFormViewPlace;
    auto* button =
        new QPushButton(fromWindows1252(resources::kEditorFormViewText), &dialog.window());
    // The place is given in dialog units; the dialog's own base units turn it into pixels at the
    // scale of this dialog.
    button->setGeometry(
        dialogRectToPixels(dialog.baseUnits(), place.x, place.y, place.width, place.height));
    button->setFocusPolicy(Qt::ClickFocus);
    // In a QDialog an auto-default button answers Enter while it has the focus, and this one gets
    // the focus by a click.
    button->setAutoDefault(false);
    button->setAccessibleName(QStringLiteral("Ansicht"));
    button->setToolTip(QStringLiteral("Formularansicht (F5)"));
    button->setProperty(kControlIdProperty, resources::kEditorFormViewButton);
    // The click is passed to the logic from here, under the button's own number. The lambda holds
    // references, so the dialog object and the handler must live as long as the button can be
    // clicked.
    QObject::connect(button, &QPushButton::clicked, &dialog.window(), [&dialog, &handler] {
        handler.notify(dialog,
                       {resources::kEditorFormViewButton, platform::Notification::clicked, 0, 0});
    });
    auto* key = new QShortcut(QKeySequence(Qt::Key_F5), &dialog.window());
    // click() does nothing on a disabled button, so F5 is off whenever the button is.
    QObject::connect(key, &QShortcut::activated, button, &QPushButton::click);
}

} // namespace

std::unique_ptr<QtDialog> makeTransferEditorDialog(DialogHandler& handler, QWidget* owner) {
    DialogProviders providers;
    providers.pictures = editorButtonPixmap;
    auto dialog = std::make_unique<QtDialog>(resources::transferEditorDialog(), handler, owner,
                                             std::move(providers));
    for (const resources::AccessibleName& name : resources::transferEditorAccessibleNames()) {
        if (QWidget* control = dialog->control(name.control)) {
            control->setAccessibleName(fromWindows1252(name.name));
        }
    }
    // Ctrl+G presses the GiroCode button, as its mnemonic Alt+G does.
    if (auto* giroCode =
            qobject_cast<QAbstractButton*>(dialog->control(resources::kEditorGiroCodeButton))) {
        // qobject_cast gives null for a missing control and for one that is no button; the
        // shortcut is then left out.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &dialog->window());
        QObject::connect(shortcut, &QShortcut::activated, giroCode, &QAbstractButton::click);
    }
    // Ctrl+R reads an invoice, as Alt+R does.
    if (auto* invoice =
            qobject_cast<QAbstractButton*>(dialog->control(resources::kEditorInvoiceButton))) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), &dialog->window());
        QObject::connect(shortcut, &QShortcut::activated, invoice, &QAbstractButton::click);
    }
    addFormViewButton(*dialog, handler);
    return dialog;
}

} // namespace quor::platform::qt
