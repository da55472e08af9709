/*
 * Opens the payment list and the SEPA file dialog modally for the open folder. Each command loads
 * its data afresh, builds the dialog with shared services for messages, file choice and help, and
 * hands it to runCentred(), which blocks until it closes.
 */
#include "program/qt_payments_launcher.h"

#include "payments/payment_list.h"
#include "payments/transfer_collection.h"
#include "platform/qt/dialog/qt_message_boxes.h"
#include "platform/qt/dialog/window_placement.h"
#include "platform/qt/payments/payment_list_dialog.h"
#include "platform/qt/payments/sepa_file_dialog.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/windows1252.h"
#include "program/open_folder.h"
#include "shell/messages.h"
#include "shell/payment_commands.h"

namespace quor::platform::qt {

namespace {

// The help callback is set even when help is null; it then does nothing.
PaymentDialogServices servicesFor(QtMessageBoxes& boxes, platform::HelpViewer* help) {
    return {boxes, chooseFileToSave, [help](int context) {
                if (help != nullptr) {
                    help->winHelp(shell::kHelpFile, platform::HELP_CONTEXT,
                                  static_cast<std::uint32_t>(context));
                }
            }};
}

// The dialog gets its style and its final size before it is centred; a position worked out from an
// earlier size would be off.
template <typename Dialog>
void runCentred(Dialog& dialog, QWidget* owner) {
    dialog.ensurePolished();
    dialog.adjustSize();
    centreOnOwner(dialog, owner);
    (void)dialog.exec();
}

} // namespace

QtPaymentsLauncher::QtPaymentsLauncher(QWidget* owner, platform::HelpViewer* help,
                                       const values::Clock& clock)
    : owner_(owner), help_(help), clock_(clock) {}

void QtPaymentsLauncher::runPaymentList(shell::ApplicationState& state) {
    QtMessageBoxes boxes(owner_.data());
    PaymentListDialog dialog(payments::loadPaymentList(openFolderFile(state)),
                             servicesFor(boxes, help_), owner_.data());
    // The dialog needs the boxes when it is built, so they start out over the main window and move
    // over the dialog once it exists.
    boxes.setParent(&dialog);
    runCentred(dialog, owner_.data());
}

void QtPaymentsLauncher::runSepaFile(shell::ApplicationState& state) {
    const std::filesystem::path folder = openFolderFile(state);
    const std::filesystem::path journal = payments::journalPathFor(folder);
    SepaFileSource source;
    source.folder = folder;
    const payments::JournalFile file = payments::loadJournal(journal);
    // A journal that cannot be loaded does not stop the command: the dialog opens with no pending
    // transfers and the error as its note.
    if (!file.error.empty()) {
        source.note = file.error;
    } else {
        const payments::JournalContent content = payments::readJournalBytes(file.bytes);
        source.pending = payments::pendingTransfers(content);
        source.note = payments::journalProblemsNote(journal, content.problems);
    }
    const folder::TemplateCollection& templates = state.templates;
    // The lambda refers to the templates inside state, which outlive the dialog because this call
    // blocks until it closes.
    source.payerIbanOf = [&templates](const payments::PaymentRecord& transfer) {
        return shell::payerIbanFor(templates, transfer);
    };
    // Needs source.pending, so it comes after the journal is read and before source is moved into
    // the dialog.
    source.payerName = platform::windows1252ToUtf8(shell::payerNameFor(templates, source.pending));
    QtMessageBoxes boxes(owner_.data());
    SepaFileDialog dialog(std::move(source), servicesFor(boxes, help_), clock_, owner_.data());
    boxes.setParent(&dialog);
    runCentred(dialog, owner_.data());
}

} // namespace quor::platform::qt
