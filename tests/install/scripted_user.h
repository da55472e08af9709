#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::install::testing {

// What a modal window says: a message box its text, a dialog its caption.
inline QString describeWindow(QWidget& window) {
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        return box->text();
    }
    return window.windowTitle();
}

inline QPushButton* buttonNamed(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        // Named with or without its mnemonic ("&Nein" or "Nein").
        const QString shown = button->text();
        if ((shown == text || QString(shown).remove(QLatin1Char('&')) == text) &&
            button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

// A click as the window system delivers it: queued, handled when the program next handles its
// messages.
inline void postClick(QWidget& widget) {
    const QPointF centre = QRectF(widget.rect()).center();
    const QPointF global = widget.mapToGlobal(centre);
    QCoreApplication::postEvent(&widget,
                                new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&widget,
                                new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Works the installer's modal windows in turn, as a user would: each step waits for its window
// (a box with that text, a dialog with that caption) and acts on it. Any other window is noted
// and sent away, so that a wrong turn fails the test instead of hanging it.
class ScriptedUser {
public:
    struct Step {
        QString window;
        std::function<void(QWidget&)> act;
    };

    explicit ScriptedUser(std::vector<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    [[nodiscard]] const std::vector<QString>& seen() const { return seen_; }
    [[nodiscard]] const std::vector<QString>& unexpected() const { return unexpected_; }
    [[nodiscard]] bool done() const { return next_ == steps_.size(); }

    // Clicks a button of the window.
    static std::function<void(QWidget&)> click(const QString& button) {
        return [button](QWidget& window) {
            QPushButton* found = buttonNamed(window, button);
            if (found == nullptr) {
                ADD_FAILURE() << "no button " << button.toStdString() << " in "
                              << describeWindow(window).toStdString();
                window.close();
                return;
            }
            QTest::mouseClick(found, Qt::LeftButton);
        };
    }

private:
    void poll() {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible() || window == handled_) {
            candidate_ = nullptr;
            return;
        }
        // A window acted on before comes back when a box over it closes, and often goes away
        // in the same breath; only one that stays for a second look counts as shown again.
        if (wasHandled(window) && candidate_ != window) {
            candidate_ = window;
            return;
        }
        candidate_ = nullptr;
        handled_ = window;
        everHandled_.emplace_back(window);
        const QString text = describeWindow(*window);
        seen_.push_back(text);
        if (next_ < steps_.size() && steps_[next_].window == text) {
            // Acted on outside this timer's own call: an action that opens another modal
            // window must not keep the timer from seeing it.
            QPointer<QWidget> target = window;
            std::function<void(QWidget&)> act = steps_[next_++].act;
            QTimer::singleShot(0, [target, act] {
                if (target != nullptr) {
                    act(*target);
                }
            });
            return;
        }
        unexpected_.push_back(text);
        QPointer<QWidget> target = window;
        QTimer::singleShot(0, [target] {
            if (auto* box = qobject_cast<QMessageBox*>(target.data())) {
                if (!box->buttons().isEmpty()) {
                    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
                }
            } else if (auto* dialog = qobject_cast<QDialog*>(target.data())) {
                dialog->reject();
            }
        });
    }

    [[nodiscard]] bool wasHandled(QWidget* window) const {
        for (const QPointer<QWidget>& seen : everHandled_) {
            if (seen == window) {
                return true;
            }
        }
        return false;
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::vector<QString> seen_;
    std::vector<QString> unexpected_;
    QPointer<QWidget> handled_;
    QPointer<QWidget> candidate_;
    std::vector<QPointer<QWidget>> everHandled_;
    QTimer timer_;
};

} // namespace quor::install::testing
