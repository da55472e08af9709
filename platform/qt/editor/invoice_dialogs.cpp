/*
 * Brings an invoice to the editor, by a file dialog or by a file dropped on a window, and builds
 * the dialog in which it is reviewed. Both ways in end in localPath(), so the caller gets a file
 * system path from either. Drops are caught by one event filter that sits on a window and on its
 * controls; droppedFile() decides for it, during the drag and again at the drop, whether the file
 * can be taken.
 */
#include "platform/qt/editor/invoice_dialogs.h"

#include "platform/qt/dialog/german_qt_texts.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/dialog/unminimizable.h"
#include "resources/editor/invoice_review_dialog.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>
#include <utility>

namespace quor::platform::qt {

namespace {

// Takes drag and drop for a window whose own code knows nothing of it.
class DropFilter final : public QObject {
public:
    DropFilter(QObject* parent, std::function<void(const std::filesystem::path&)> read)
        : QObject(parent), read_(std::move(read)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A drag enter event is a drag move event by inheritance, so one cast serves both.
        // Returning false leaves the event to the watched widget, which goes on handling dragged
        // text itself.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (droppedFile(drag->mimeData())) {
                drag->acceptProposedAction();
                return true;
            }
            return false;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // Returning true after the read ends the event here, so that an edit does not take the
            // same drop as text too.
            if (const std::optional<std::filesystem::path> file = droppedFile(drop->mimeData())) {
                drop->acceptProposedAction();
                read_(*file);
                return true;
            }
            return false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const std::filesystem::path&)> read_;
};

} // namespace

std::optional<std::filesystem::path> chooseInvoiceFile(QWidget* owner) {
    QFileDialog dialog(owner, QStringLiteral("Rechnung einlesen"), QDir::currentPath(),
                       QString::fromUtf8(kInvoiceFileFilter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("\u00D6ffnen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    showGermanFileList(dialog);
    undoMinimizing(dialog);
    // An accepted dialog without a selected file counts as cancelled, which keeps first() below
    // from an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return localPath(dialog.selectedFiles().first());
}

std::unique_ptr<QtDialog> makeInvoiceReviewDialog(DialogHandler& review, QWidget* owner,
                                                  std::function<void()> help) {
    auto dialog = std::make_unique<QtDialog>(resources::invoiceReviewDialog(), review, owner);
    // The shortcut belongs to the dialog's window and goes with it. An empty `help` is allowed; F1
    // then does nothing.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &dialog->window());
    QObject::connect(key, &QShortcut::activated, &dialog->window(), [help = std::move(help)] {
        if (help) {
            help();
        }
    });
    return dialog;
}

std::optional<std::filesystem::path> droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return std::nullopt;
    }
    return localPath(data->urls().front().toLocalFile());
}

void acceptDroppedFiles(QWidget& window, std::function<void(const std::filesystem::path&)> read) {
    // The edits take dropped text themselves; a file goes to the invoice all the same.
    auto* filter = new DropFilter(&window, std::move(read));
    window.setAcceptDrops(true);
    window.installEventFilter(filter);
    // findChildren() goes down through all levels but finds only the controls that exist now, so
    // the window has to be complete before this call.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        child->installEventFilter(filter);
    }
}

} // namespace quor::platform::qt
