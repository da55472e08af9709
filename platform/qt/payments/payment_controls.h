#pragma once

#include "resources/payments/payment_dialogs.h"

#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class QDialog;

namespace quor::platform::qt {

// The controls of a payment dialog's table, made in its order (which is the Tab order) and
// kept by number. A label is the buddy of the control after it, which takes the label's text
// (without '&') as its name for screen readers. Tables and check tables are made by the
// dialog itself and only registered here.
std::map<int, QWidget*> makePaymentControls(const resources::PaymentDialogTable& table,
                                            QWidget& dialog,
                                            const std::map<int, QWidget*>& ownWidgets);

// The window of a payment dialog: the table's name and caption, no "?" button, a size grip
// (it grows with its table), never minimised, the custom look; F1 shows its help topic.
void preparePaymentDialog(QDialog& dialog, const resources::PaymentDialogTable& table,
                          std::function<void(int)> help);

// Connects each button to the handler, by its number.
template <typename Handler>
void bindPaymentButtons(const resources::PaymentDialogTable& table,
                        const std::map<int, QWidget*>& controls, Handler handler);

} // namespace quor::platform::qt

#include <QPushButton>

template <typename Handler>
void quor::platform::qt::bindPaymentButtons(const resources::PaymentDialogTable& table,
                                            const std::map<int, QWidget*>& controls,
                                            Handler handler) {
    for (const resources::PaymentControl& control : table.controls) {
        if (control.kind != resources::PaymentControlKind::button &&
            control.kind != resources::PaymentControlKind::defaultButton) {
            continue;
        }
        auto* button = qobject_cast<QPushButton*>(controls.at(control.id));
        const int id = control.id;
        QObject::connect(button, &QPushButton::clicked, button, [handler, id] { handler(id); });
    }
}
