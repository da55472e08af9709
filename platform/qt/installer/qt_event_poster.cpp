#include "platform/qt/installer/qt_event_poster.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <utility>

namespace quor::platform::qt {

bool QtEventPoster::post(std::function<void()> task) {
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    ++pending_;
    const bool queued = QMetaObject::invokeMethod(
        &context_,
        [this, task = std::move(task)] {
            --pending_;
            task();
        },
        Qt::QueuedConnection);
    if (!queued) {
        --pending_;
    }
    return queued;
}

void QtEventPoster::handlePendingMessages() {
    // A task may post another; the rounds end when nothing of ours waits. The bound keeps two
    // partners that answer each other for ever from holding the installer here.
    constexpr int kMaxRounds = 64;
    for (int round = 0; round < kMaxRounds; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (pending_ == 0) {
            return;
        }
    }
}

} // namespace quor::platform::qt
