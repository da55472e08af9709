/*
 * Imitates a dialog in memory, so that a test can play the user and the dialog's logic gets its
 * answers without a window. The constructor turns a layout into a map of controls by number, and
 * open() must come before user actions for their notifications to reach a handler. User actions
 * and the logic's own calls meet in changeText() and send(), which store the new state first and
 * then notify, so a handler can call back into the dialog while it is being notified. Calls,
 * notifications and unknown numbers are recorded on the way for tests to inspect. ScriptedRunner
 * drives such a dialog from a list of actions and keeps it afterwards.
 */
#include "tests/support/scripted_dialog.h"

#include "platform/dialog_int.h"

#include <algorithm>
#include <utility>

namespace quor::test {

namespace {

using resources::ControlKind;

// The names are indexed by the enumerator's value, so the table must follow the order of
// platform::Notification and grow with it. A click on control 12 becomes "12 clicked".
std::string describe(int control, platform::Notification code) {
    static constexpr const char* kNames[] = {"setFocus", "killFocus", "update",
                                             "change",   "clicked",   "scroll"};
    return std::to_string(control) + " " + kNames[static_cast<int>(code)];
}

// Only the bytes up to a terminator carry meaning.
std::string_view upToTerminator(std::string_view text) {
    // Without a terminator find() gives npos, and substr() then keeps the whole text.
    return text.substr(0, text.find('\0'));
}

bool isButton(ControlKind kind) {
    return kind == ControlKind::pushButton || kind == ControlKind::defaultPushButton ||
           kind == ControlKind::pictureButton || kind == ControlKind::autoRadioButton;
}

// What an edit's limit comes to: the desktop's edits hold at most 32767 bytes.
constexpr std::size_t kLongestEdit = 32767;

} // namespace

ScriptedDialog::ScriptedDialog(const resources::DialogTemplate& layout) {
    // A group runs from a control that starts one to the next; radio buttons outside any start
    // one of their own.
    int group = -1;
    for (const resources::ControlTemplate& item : layout.controls) {
        // This runs before the skip below, so even a control that is not stored can close a group.
        // Radio buttons 10 and 11 followed by a group-starting 12 and a plain 13 give the groups
        // 10, 10, 12, 12.
        if (item.startsGroup) {
            group = -1;
        }
        if (item.kind == ControlKind::autoRadioButton && group == -1) {
            group = item.id;
        }
        // The first control with a number wins; later ones with the same number are dropped.
        if (item.id == -1 || controls_.contains(item.id)) {
            continue; // labels, and decoration that shares a button's number
        }
        Control control;
        control.kind = item.kind;
        if (item.kind == ControlKind::autoRadioButton) {
            control.group = group;
        }
        control.text = std::string(upToTerminator(item.text));
        controls_.emplace(item.id, std::move(control));
    }
}

// The handler is stored before its setup runs, so texts written during setup already notify it. It
// is not owned and must outlive every later action on the dialog.
void ScriptedDialog::open(platform::DialogHandler& handler) {
    handler_ = &handler;
    handler.setup(*this);
}

// Records a miss in unknownControls, which the const overload cannot do; queries through that one
// leave no trace of a wrong number.
ScriptedDialog::Control* ScriptedDialog::find(int control) {
    const auto found = controls_.find(control);
    if (found == controls_.end()) {
        unknownControls.push_back(control);
        return nullptr;
    }
    return &found->second;
}

const ScriptedDialog::Control* ScriptedDialog::find(int control) const {
    const auto found = controls_.find(control);
    return found == controls_.end() ? nullptr : &found->second;
}

void ScriptedDialog::log(std::string_view call, int control) {
    calls.push_back(std::string(call) + " " + std::to_string(control));
}

// The record is made even when no handler is open yet, but not after the dialog has ended.
void ScriptedDialog::send(int control, platform::Notification code, int scrollCode, int thumb) {
    if (ended) {
        return;
    }
    notifications.push_back(describe(control, code));
    if (handler_ != nullptr) {
        handler_->notify(*this, {control, code, scrollCode, thumb});
    }
}

// Only edits are limited and notify. The cut comes before the comparison, so a key typed into a
// full edit changes nothing and stays silent: with limit 2, "ab" plus "c" is cut back to "ab". The
// new text is stored before update goes out, so the handler reads it there. If the handler ends
// the dialog during update, send() drops the change.
void ScriptedDialog::changeText(int control, Control& found, std::string text) {
    if (found.kind != ControlKind::edit) {
        found.text = std::move(text);
        return;
    }
    if (text.size() > found.limit) {
        text.resize(found.limit);
    }
    if (found.text == text) {
        return;
    }
    found.text = std::move(text);
    send(control, platform::Notification::update);
    send(control, platform::Notification::change);
}

void ScriptedDialog::type(int control, std::string_view text) {
    for (const char c : text) {
        // The control is looked up and its text read anew for each character, because the handler
        // may have rewritten the text after the previous one. An unknown control is therefore
        // recorded once per character.
        if (Control* found = find(control); found != nullptr && found->kind == ControlKind::edit) {
            changeText(control, *found, found->text + c);
        }
    }
}

void ScriptedDialog::backspace(int control) {
    if (Control* found = find(control);
        found != nullptr && found->kind == ControlKind::edit && !found->text.empty()) {
        changeText(control, *found, found->text.substr(0, found->text.size() - 1));
    }
}

void ScriptedDialog::clear(int control) {
    if (Control* found = find(control); found != nullptr && found->kind == ControlKind::edit) {
        changeText(control, *found, {});
    }
}

void ScriptedDialog::paste(int control, std::string_view text) {
    if (Control* found = find(control); found != nullptr && found->kind == ControlKind::edit) {
        changeText(control, *found, std::string(text));
    }
}

// Retyping "ab" as "xy" gives three pairs of update and change: one for the clearing and one for
// each key.
void ScriptedDialog::retype(int control, std::string_view text) {
    clear(control);
    type(control, text);
}

void ScriptedDialog::click(int control) {
    Control* found = find(control);
    // The check for an ended dialog is needed here as well as in send(), since the radio buttons
    // would otherwise still switch.
    if (found == nullptr || !isButton(found->kind) || ended) {
        return;
    }
    if (found->kind == ControlKind::autoRadioButton) {
        // The marks move before the notification, so a handler asking isButtonChecked() during
        // clicked sees the new choice.
        for (auto& [id, other] : controls_) {
            if (other.kind == ControlKind::autoRadioButton && other.group == found->group) {
                other.checked = id == control;
            }
        }
    }
    send(control, platform::Notification::clicked);
}

void ScriptedDialog::cancel() {
    // Sent without a lookup, so the layout needs no cancel button and no unknown control is
    // recorded.
    send(platform::kDialogCancel, platform::Notification::clicked);
}

void ScriptedDialog::scroll(int control, int code, int thumbPosition) {
    if (const Control* found = find(control);
        found != nullptr && found->kind == ControlKind::verticalScrollBar) {
        // The position stays where it was; it moves only when the handler answers with
        // setScrollPos().
        send(control, platform::Notification::scroll, code, thumbPosition);
    }
}

void ScriptedDialog::focus(int control) {
    if (focused_ == control || find(control) == nullptr) {
        return;
    }
    const std::optional<int> previous = focused_;
    // The new focus is set before either notification, so focused() already names the new control
    // during killFocus. Only edits are notified, the one left before the one entered.
    focused_ = control;
    if (previous) {
        if (const Control* old = find(*previous);
            old != nullptr && old->kind == ControlKind::edit) {
            send(*previous, platform::Notification::killFocus);
        }
    }
    if (const Control* now = find(control); now != nullptr && now->kind == ControlKind::edit) {
        send(control, platform::Notification::setFocus);
    }
}

std::string ScriptedDialog::text(int control) const {
    const Control* found = find(control);
    return found != nullptr ? found->text : std::string();
}

bool ScriptedDialog::checked(int control) const {
    const Control* found = find(control);
    return found != nullptr && found->checked;
}

int ScriptedDialog::scrollMinimum(int control) const {
    const Control* found = find(control);
    return found != nullptr ? found->scrollMinimum : 0;
}

int ScriptedDialog::scrollMaximum(int control) const {
    const Control* found = find(control);
    return found != nullptr ? found->scrollMaximum : 0;
}

int ScriptedDialog::scrollPosition(int control) const {
    const Control* found = find(control);
    return found != nullptr ? found->scrollPosition : 0;
}

bool ScriptedDialog::scrollRedrawn(int control) const {
    const Control* found = find(control);
    return found != nullptr && found->scrollRedrawn;
}

void ScriptedDialog::setCaption(std::string_view text) {
    calls.emplace_back("setCaption");
    caption = std::string(upToTerminator(text));
}

void ScriptedDialog::setItemText(int control, std::string_view text) {
    log("setItemText", control);
    if (Control* found = find(control)) {
        changeText(control, *found, std::string(upToTerminator(text)));
    }
}

std::string ScriptedDialog::itemText(int control, std::size_t bufferSize) const {
    const Control* found = find(control);
    if (found == nullptr || bufferSize == 0) {
        return {};
    }
    // The size counts the terminator, as for a C buffer: a size of 5 returns at most 4 bytes. A
    // size of 0 is turned away above, where the subtraction would wrap.
    return found->text.substr(0, bufferSize - 1);
}

void ScriptedDialog::limitText(int control, std::size_t maxLength) {
    log("limitText", control);
    if (Control* found = find(control); found != nullptr && found->kind == ControlKind::edit) {
        found->limit = std::min(maxLength, kLongestEdit);
        if (found->text.size() > found->limit) {
            // Passing the edit its own text makes changeText() cut it to the new limit and notify:
            // "hello" limited to 3 becomes "hel".
            changeText(control, *found, found->text);
        }
    }
}

void ScriptedDialog::setItemInt(int control, int value, bool isSigned) {
    log("setItemInt", control);
    if (Control* found = find(control)) {
        changeText(control, *found, platform::dialogIntText(value, isSigned));
    }
}

std::optional<int> ScriptedDialog::itemInt(int control, bool isSigned) const {
    const Control* found = find(control);
    if (found == nullptr) {
        return std::nullopt;
    }
    return platform::parseDialogInt(found->text, isSigned);
}

void ScriptedDialog::checkRadioButton(int first, int last, int checkedButton) {
    log("checkRadioButton", first);
    for (auto& [id, control] : controls_) {
        // The range goes by control number, not by group. A checkedButton outside it leaves all
        // radio buttons in the range unchecked.
        if (control.kind == ControlKind::autoRadioButton && id >= first && id <= last) {
            control.checked = id == checkedButton;
        }
    }
}

void ScriptedDialog::checkButton(int control, bool checkedNow) {
    log("checkButton", control);
    if (Control* found = find(control);
        found != nullptr && found->kind == ControlKind::autoRadioButton) {
        // Other buttons of the group keep their marks, unlike after a click.
        found->checked = checkedNow;
    }
}

bool ScriptedDialog::isButtonChecked(int control) const {
    const Control* found = find(control);
    return found != nullptr && found->kind == ControlKind::autoRadioButton && found->checked;
}

void ScriptedDialog::setScrollRange(int control, int minimum, int maximum, bool redraw) {
    log("setScrollRange", control);
    if (Control* found = find(control);
        found != nullptr && found->kind == ControlKind::verticalScrollBar) {
        // A range the wrong way round is empty at its minimum, as the desktop's scroll bar has it.
        found->scrollMinimum = minimum;
        found->scrollMaximum = std::max(minimum, maximum);
        // std::clamp needs a lower bound no greater than the upper, which the line above ensures.
        // A position of 50 moves to 20 when the range becomes 0 to 20.
        found->scrollPosition =
            std::clamp(found->scrollPosition, found->scrollMinimum, found->scrollMaximum);
        found->scrollRedrawn = redraw;
    }
}

void ScriptedDialog::setScrollPos(int control, int position, bool redraw) {
    log("setScrollPos", control);
    if (Control* found = find(control);
        found != nullptr && found->kind == ControlKind::verticalScrollBar) {
        found->scrollPosition = std::clamp(position, found->scrollMinimum, found->scrollMaximum);
        found->scrollRedrawn = redraw;
    }
}

void ScriptedDialog::setFocus(int control) {
    log("setFocus", control);
    focus(control);
}

void ScriptedDialog::setCursor(platform::CursorShape shape) {
    calls.emplace_back("setCursor");
    cursors.push_back(shape);
}

void ScriptedDialog::messageBeep() {
    calls.emplace_back("messageBeep");
    ++beeps;
}

void ScriptedDialog::endDialog(int result) {
    log("endDialog", result);
    // The object stays readable after this; a second call replaces the result.
    ended = result;
}

int ScriptedDialog::messageBox(std::string_view text, std::string_view boxCaption, unsigned flags) {
    calls.emplace_back("messageBox");
    ShownMessage shown{std::string(text), std::string(boxCaption), flags};
    // With this callback set, neither messages nor answers is touched.
    if (onMessageBox) {
        return onMessageBox(shown);
    }
    messages.push_back(std::move(shown));
    if (answers.empty()) {
        return platform::IDOK;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

int ScriptedRunner::runModal(const resources::DialogTemplate& layout,
                             platform::DialogHandler& handler) {
    opened.emplace_back(layout.name);
    ScriptedDialog running(layout);
    // The answers are lent to the dialog and the unused ones taken back after the run, so
    // successive dialogs draw on one queue.
    running.answers = std::move(answers);
    running.open(handler);
    for (const Action& action : actions) {
        // Checked before every action, so a dialog that ends in its setup runs none. Each run
        // starts again at the first action, while actionsRun adds up over all runs.
        if (running.ended) {
            break;
        }
        action(running);
        ++actionsRun;
    }
    answers = std::move(running.answers);
    const int result = running.ended.value_or(kStillOpen);
    dialog.emplace(std::move(running));
    return result;
}

ScriptedRunner::Action ScriptedRunner::type(int control, std::string text) {
    // The action owns its text, since it runs long after this call has returned.
    return [control, text = std::move(text)](ScriptedDialog& shown) { shown.type(control, text); };
}

ScriptedRunner::Action ScriptedRunner::paste(int control, std::string text) {
    return [control, text = std::move(text)](ScriptedDialog& shown) { shown.paste(control, text); };
}

ScriptedRunner::Action ScriptedRunner::retype(int control, std::string text) {
    return
        [control, text = std::move(text)](ScriptedDialog& shown) { shown.retype(control, text); };
}

ScriptedRunner::Action ScriptedRunner::click(int control) {
    return [control](ScriptedDialog& shown) { shown.click(control); };
}

ScriptedRunner::Action ScriptedRunner::cancel() {
    return [](ScriptedDialog& shown) { shown.cancel(); };
}

ScriptedRunner::Action ScriptedRunner::focus(int control) {
    return [control](ScriptedDialog& shown) { shown.focus(control); };
}

} // namespace quor::test
