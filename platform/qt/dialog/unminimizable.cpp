#include "platform/qt/dialog/unminimizable.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace quor::platform::qt {
namespace {

// Watches the dialog and its owners; owned by the dialog, so it goes with it.
class MinimizeUndoer final : public QObject {
public:
    explicit MinimizeUndoer(QWidget& dialog) : QObject(&dialog), dialog_(&dialog) {
        dialog.installEventFilter(this);
        for (QWidget* owner = dialog.parentWidget(); owner != nullptr;
             owner = owner->parentWidget()) {
            owner = owner->window();
            owner->installEventFilter(this);
            owners_.emplace_back(owner);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && !restorePending_ &&
            static_cast<QWidget*>(watched)->isMinimized() && dialog_->isVisible()) {
            // After the window manager's whole change (it minimizes the owners one by one).
            restorePending_ = true;
            QTimer::singleShot(0, this, [this] { restore(); });
        }
        return false;
    }

private:
    void restore() {
        restorePending_ = false;
        if (!dialog_->isVisible()) {
            return;
        }
        // The outermost owner first, so that each window comes back above its owner.
        for (auto owner = owners_.rbegin(); owner != owners_.rend(); ++owner) {
            if (*owner != nullptr && (*owner)->isMinimized()) {
                (*owner)->setWindowState((*owner)->windowState() & ~Qt::WindowMinimized);
            }
        }
        if (dialog_->isMinimized()) {
            dialog_->setWindowState(dialog_->windowState() & ~Qt::WindowMinimized);
        }
        dialog_->raise();
        dialog_->activateWindow();
    }

    QWidget* dialog_;
    std::vector<QPointer<QWidget>> owners_;
    bool restorePending_ = false;
};

} // namespace

void undoMinimizing(QWidget& dialog) {
    new MinimizeUndoer(dialog);
}

} // namespace quor::platform::qt
