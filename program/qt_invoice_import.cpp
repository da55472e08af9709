/*
 * Opens the desktop dialogs with which the transfer editor reads an invoice, and passes files
 * dropped onto its window to the editor. connectInvoiceImport() sets the window these dialogs open
 * over, so it belongs before the editor runs.
 */
#include "program/qt_invoice_import.h"

#include "platform/qt/editor/invoice_dialogs.h"
#include "shell/main_window.h"
#include "shell/messages.h"

namespace quor::platform::qt {

std::optional<std::filesystem::path> QtInvoiceImport::chooseInvoiceFile() {
    // Qualified, because inside the class the member of the same name hides the free function.
    return platform::qt::chooseInvoiceFile(owner_.data());
}

int QtInvoiceImport::runInvoiceReview(platform::DialogHandler& review) {
    platform::HelpViewer* help = help_;
    const std::unique_ptr<QtDialog> dialog = makeInvoiceReviewDialog(review, owner_.data(), [help] {
        if (help != nullptr) {
            help->winHelp(shell::kHelpFile, platform::HELP_CONTEXT, shell::cmdReadInvoice);
        }
    });
    dialog->setup();
    return dialog->exec();
}

void connectInvoiceImport(QtDialog& dialog, editor::TransferEditor& editor,
                          QtInvoiceImport& invoices) {
    invoices.setOwner(&dialog.window());
    acceptDroppedFiles(dialog.window(), [&editor](const std::filesystem::path& file) {
        editor.readInvoiceFrom(file);
    });
}

} // namespace quor::platform::qt
