/*
 * Builds the controls of a payment dialog from a resource table and gives the dialog its common
 * behaviour. makePaymentControls walks the table once, and the order of its entries decides which
 * label belongs to which control and how Tab moves. preparePaymentDialog is independent of it and
 * sets name, caption, window flags and the F1 key.
 */
#include "platform/qt/payments/payment_controls.h"

#include "platform/qt/custom_look.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/dialog/unminimizable.h"

#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace quor::platform::qt {

using resources::PaymentControlKind;

// Widgets made here are children of the dialog, which deletes them; those in ownWidgets come from
// the caller. The result maps ids to widgets, so of two entries with one id only the later can be
// found.
std::map<int, QWidget*> makePaymentControls(const resources::PaymentDialogTable& table,
                                            QWidget& dialog,
                                            const std::map<int, QWidget*>& ownWidgets) {
    std::map<int, QWidget*> controls;
    QLabel* pendingLabel = nullptr;
    QWidget* previous = nullptr;
    for (const resources::PaymentControl& control : table.controls) {
        const QString text = fromWindows1252(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case PaymentControlKind::label: {
            auto* label = new QLabel(text, &dialog);
            pendingLabel = label;
            widget = label;
            break;
        }
        case PaymentControlKind::text: {
            // Starts empty, the entry's text being unused, and shows whatever is set later
            // literally, without reading markup in it.
            auto* label = new QLabel(&dialog);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            widget = label;
            break;
        }
        case PaymentControlKind::edit:
            widget = new QLineEdit(&dialog);
            break;
        case PaymentControlKind::table:
        case PaymentControlKind::checkTable:
            // Throws std::out_of_range when the caller supplied no widget for this id.
            widget = ownWidgets.at(control.id);
            break;
        case PaymentControlKind::button:
        case PaymentControlKind::defaultButton: {
            auto* button = new QPushButton(text, &dialog);
            // Enter presses only the default button, whichever has the focus.
            button->setAutoDefault(false);
            button->setDefault(control.kind == PaymentControlKind::defaultButton);
            button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
            widget = button;
            break;
        }
        }
        if (!control.accessibleName.empty()) {
            widget->setAccessibleName(fromWindows1252(control.accessibleName));
        }
        // A label waits for the next control that is not a label; of two labels in a row the later
        // one wins. "&Name" before an edit makes Alt+N focus the edit and names it "Name", unless
        // the table gives a name of its own.
        if (control.kind != PaymentControlKind::label && pendingLabel != nullptr) {
            pendingLabel->setBuddy(widget);
            if (control.accessibleName.empty()) {
                widget->setAccessibleName(pendingLabel->text().remove(QLatin1Char('&')));
            }
            pendingLabel = nullptr;
        }
        // The table's order is the reading order, and Tab follows it.
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr) {
                // Qt needs both widgets in the same window, so the caller's tables must already
                // sit in the dialog.
                QWidget::setTabOrder(previous, widget);
            }
            previous = widget;
        }
        controls[control.id] = widget;
    }
    return controls;
}

void preparePaymentDialog(QDialog& dialog, const resources::PaymentDialogTable& table,
                          std::function<void(int)> help) {
    dialog.setObjectName(fromWindows1252(table.name));
    dialog.setWindowTitle(fromWindows1252(table.caption));
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog.setSizeGripEnabled(true);
    undoMinimizing(dialog);
    markCustomLook(dialog);
    // Copied so that the shortcut does not depend on the table living as long as the dialog.
    const int context = table.helpContext;
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F1), &dialog), &QShortcut::activated,
                     &dialog, [help = std::move(help), context] {
                         // Without a help function F1 does nothing.
                         if (help) {
                             help(context);
                         }
                     });
}

} // namespace quor::platform::qt
