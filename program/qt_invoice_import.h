#pragma once

#include "editor/invoice_review.h"
#include "editor/transfer_editor.h"
#include "platform/help_viewer.h"
#include "platform/qt/dialog/qt_dialog.h"

#include <QPointer>
#include <QWidget>

namespace quor::platform::qt {

// Button "Rechnung..." of the editor on the desktop: the German file dialog and the review,
// whose F1 shows the help topic "Rechnung einlesen".
class QtInvoiceImport final : public editor::InvoiceImport {
public:
    explicit QtInvoiceImport(platform::HelpViewer* help = nullptr) : help_(help) {}

    void setOwner(QWidget* owner) { owner_ = owner; }
    [[nodiscard]] std::optional<std::filesystem::path> chooseInvoiceFile() override;
    int runInvoiceReview(platform::DialogHandler& review) override;

private:
    QPointer<QWidget> owner_;
    platform::HelpViewer* help_;
};

// Wires the editor's dialog for invoices: the owner of its dialogs and files dropped onto it.
void connectInvoiceImport(QtDialog& dialog, editor::TransferEditor& editor,
                          QtInvoiceImport& invoices);

} // namespace quor::platform::qt
