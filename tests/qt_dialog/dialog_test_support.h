#pragma once

#include "platform/dialog.h"
#include "platform/qt/dialog/qt_dialog.h"
#include "resources/dialog_template.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quor::platform::qt::testing {

using resources::ControlKind;
using resources::ControlTemplate;
using resources::DialogTemplate;
using resources::TextAlign;
// The tables' helpers, so that the sample tables read as the program's do.
using resources::defaultPushButton;
using resources::edit;
using resources::icon;
using resources::pictureButton;
using resources::progressFrame;
using resources::pushButton;
using resources::radioButton;
using resources::shadeFrame;
using resources::shadeLine;
using resources::staticText;
using resources::verticalScrollBar;

// One control of each kind, in the shape of the program's dialogs.
inline constexpr ControlTemplate kSampleControls[] = {
    staticText(101, "&Name:", 10, 10, 35, 8),
    edit(211, 50, 8, 60, 12),
    {.id = 221,
     .kind = ControlKind::edit,
     .text = "12",
     .x = 50,
     .y = 24,
     .width = 45,
     .height = 12,
     .align = TextAlign::right,
     .tabStop = true},
    radioButton(230, "sofort", 115, 35, 35, 10, {.startsGroup = true}),
    radioButton(231, "10 Tage", 115, 45, 35, 10),
    radioButton(240, "ohne Abzug", 155, 35, 45, 10, {.startsGroup = true}),
    radioButton(241, "2 % Skonto", 155, 45, 45, 10),
    pushButton(119, "&Suche", 230, 105, 30, 20, {.tabStop = false}),
    pictureButton(120, "drucken", 270, 130, 30, 20),
    verticalScrollBar(210, 215, 15, 10, 100, {.startsGroup = true}),
    pushButton(1, "Schalter", 40, 140, 30, 20, {.startsGroup = true}),
    pushButton(2, "Schalter", 140, 140, 32, 20),
    staticText(115, "25", 230, 13, 30, 10, TextAlign::right),
    icon(-1, "A_ICON", 48, 15, 16, 16),
    shadeFrame(103, 10, 5, 200, 120),
    shadeLine(106, 0, 130, 305, 1),
    shadeLine(109, 265, 0, 2, 190),
    progressFrame(102, 7, 58, 144, 16),
};

inline constexpr DialogTemplate kSampleDialog{
    .name = "DLG_PROBE",
    .caption = "Probe",
    .x = 13,
    .y = 15,
    .width = 305,
    .height = 190,
    .systemMenu = true,
    .customLook = true,
    .controls = kSampleControls,
};

// A dialog with a default button, as a confirm dialog has one.
inline constexpr ControlTemplate kConfirmControls[] = {
    edit(311, 35, 100, 20, 12),
    defaultPushButton(1, "Schalter", 40, 140, 30, 20),
    pushButton(2, "Schalter", 140, 140, 30, 20),
};

inline constexpr DialogTemplate kConfirmDialog{
    .name = "DLG_CONFIRM",
    .caption = "Druckpositionen einstellen",
    .x = 18,
    .y = 18,
    .width = 210,
    .height = 170,
    .systemMenu = true,
    .customLook = true,
    .controls = kConfirmControls,
};

// Turns an event into one line that tests can compare as a string: the control id, a blank, then
// the notification's name. A scroll also carries its code, and a thumb position where that
// applies, so a thumb track to 40 on control 210 ends in " 40".
inline std::string describe(const ControlEvent& event) {
    std::string text = std::to_string(event.control);
    switch (event.code) {
    case Notification::setFocus:
        return text + " setFocus";
    case Notification::killFocus:
        return text + " killFocus";
    case Notification::update:
        return text + " update";
    case Notification::change:
        return text + " change";
    case Notification::clicked:
        return text + " clicked";
    case Notification::scroll:
        text += " scroll " + std::to_string(event.scrollCode);
        // The position is printed for the two thumb codes only, so expected strings for other
        // scroll codes end after the code.
        if (event.scrollCode == SB_THUMBTRACK || event.scrollCode == SB_THUMBPOSITION) {
            text += " " + std::to_string(event.thumbPosition);
        }
        return text;
    }
    // Reached only by a code outside the cases above; the line then holds just the control id.
    return text;
}

// Records every notification and lets a test react to it.
class RecordingHandler final : public DialogHandler {
public:
    void setup(DialogControls& dialog) override {
        if (onSetup) {
            onSetup(dialog);
        }
    }
    void notify(DialogControls& dialog, const ControlEvent& event) override {
        // Logged before the hook runs, so onNotify already finds the current event at the end of
        // the list, and events it triggers in turn are logged after it.
        events.push_back(describe(event));
        if (onNotify) {
            onNotify(dialog, event);
        }
    }

    // Notifications other than focus changes, which depend on window activation.
    [[nodiscard]] std::vector<std::string> withoutFocus() const {
        std::vector<std::string> kept;
        for (const std::string& event : events) {
            // Relies on the wording in describe: "Focus" occurs in its setFocus and killFocus
            // lines and in no other. The remaining events keep their order.
            if (event.find("Focus") == std::string::npos) {
                kept.push_back(event);
            }
        }
        return kept;
    }

    std::vector<std::string> events;
    std::function<void(DialogControls&)> onSetup;
    std::function<void(DialogControls&, const ControlEvent&)> onNotify;
};

class DialogFixture : public ::testing::Test {
protected:
    void open(const DialogTemplate& dialogTemplate, DialogProviders providers = {}) {
        // The new dialog is built before the assignment destroys an earlier one, so a test may
        // call open repeatedly. The handler is shared by them all, and its events are not cleared
        // in between.
        dialog = std::make_unique<QtDialog>(dialogTemplate, handler, nullptr, std::move(providers));
        dialog->setup();
    }

    // Shows the dialog and makes it the active window, so that focus and keys reach it.
    void show() {
        dialog->window().show();
        dialog->window().activateWindow();
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog->window()));
    }

    template <class Widget>
    Widget* widget(int id) {
        // The cast gives null for a missing control and also for one of another widget class. The
        // expectation records the failure without stopping the test, so the caller still receives
        // the null.
        auto* found = qobject_cast<Widget*>(dialog->control(id));
        EXPECT_NE(found, nullptr) << "control " << id;
        return found;
    }

    // Declared before the dialog, so it is destroyed after it: the dialog is built on this handler
    // and must not outlive it.
    RecordingHandler handler;
    std::unique_ptr<QtDialog> dialog;
};

// Types each character as a key press with its text, as a keyboard layout would deliver it;
// QTest's own typing knows only ASCII.
inline void typeText(QWidget* widget, const QString& text) {
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two key presses.
    // sendEvent delivers synchronously, which lets the events live on the stack.
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}

// Runs `act` on the next modal widget of type Box once it shows, from the event loop of the
// modal call that shows it.
template <class Box>
void whenModalShows(std::function<void(Box&)> act) {
    // Must be armed before the modal call, since that call blocks until the widget closes. The
    // timer has no parent and frees itself only after a match; until then it polls every 5 ms.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
            box != nullptr && box->isVisible()) {
            // Stopped before act runs, so that an event loop started inside act cannot fire the
            // timer again and call act twice.
            timer->stop();
            timer->deleteLater();
            act(*box);
        }
    });
    timer->start();
}

} // namespace quor::platform::qt::testing
