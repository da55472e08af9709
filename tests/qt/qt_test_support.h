#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

namespace quor::platform::qt::support {

// Lets events through until the condition holds or the time is up; returns the condition.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the steps one after the other from a timer while a modal dialog's own event loop runs.
// Each step gets the active modal widget; it returns false when that is not yet the widget it
// drives, and is tried again at the next tick. A step may open a nested modal loop (a message
// box over a dialog); the following steps then run inside it. A step that only waits (lets
// events through) keeps the next one back, however long it takes: the next step would
// otherwise run inside it, over the dialog the waiting step still looks at.
class ModalScript {
public:
    using Step = std::function<bool(QWidget* modal)>;

    explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) { schedule(); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    [[nodiscard]] bool finished() const { return next_ == steps_.size(); }

private:
    // A fresh single-shot timer for every tick: Qt does not fire a timer again while its own
    // handler still runs, and a step's nested modal loop runs inside that handler.
    void schedule() {
        QTimer::singleShot(20, &context_, [this] { tick(); });
    }

    void tick() {
        if (finished()) {
            return;
        }
        schedule();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        // Only a modal widget that a running step opened takes the next step meanwhile.
        if (std::find(driven_.begin(), driven_.end(), modal) != driven_.end()) {
            return;
        }
        const std::size_t index = next_;
        ++next_;
        driven_.push_back(modal);
        const bool done = steps_[index](modal);
        driven_.pop_back();
        if (!done && next_ == index + 1) {
            next_ = index;
        }
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::vector<QWidget*> driven_; // the modal widgets of the steps that run, outermost first
    QObject context_;              // pending ticks die with it
};

} // namespace quor::platform::qt::support
