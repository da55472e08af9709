#pragma once

#include "platform/dde.h"

#include <QObject>
#include <cstddef>
#include <functional>

namespace quor::platform::qt {

// Posts tasks through the Qt event loop, in order, as the old desktop posted messages. Tasks not
// yet run when the poster goes away are dropped.
class QtEventPoster final : public platform::EventPoster {
public:
    QtEventPoster() = default;
    QtEventPoster(const QtEventPoster&) = delete;
    QtEventPoster& operator=(const QtEventPoster&) = delete;

    bool post(std::function<void()> task) override;

    // Tasks posted and not yet run.
    [[nodiscard]] std::size_t pending() const { return pending_; }

    // Handles every event that is waiting (input, window requests, posted tasks), and what
    // those post in turn, then returns.
    void handlePendingMessages();

private:
    QObject context_;
    std::size_t pending_ = 0;
};

} // namespace quor::platform::qt
