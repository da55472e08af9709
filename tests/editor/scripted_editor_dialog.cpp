/*
 * Plays the editor's dialog in memory, so that a test can act as the user and the program under
 * test meets an ordinary dialog. The constructor turns the layout into a map of controls, and open
 * connects the handler, which from then on is notified synchronously and may call back into the
 * dialog. User actions and the program's own setters share changeText, focus and send, so both
 * raise the same notifications. Notifications, message boxes, beeps and cursors are recorded for
 * the test to inspect.
 */
#include "scripted_editor_dialog.h"

#include <cstdint>
#include <utility>

namespace quor::editor::testing {

namespace {

using resources::ControlKind;

// The names are indexed by the enumerator's value, so their order must follow
// platform::Notification. Control 220 with the value 2 gives "220 update".
std::string describe(int control, platform::Notification code) {
    static constexpr const char* kNames[] = {"setFocus", "killFocus", "update",
                                             "change",   "clicked",   "scroll"};
    return std::to_string(control) + " " + kNames[static_cast<int>(code)];
}

} // namespace

ScriptedEditorDialog::ScriptedEditorDialog(const resources::DialogTemplate& layout) {
    int group = -1;
    for (const resources::ControlTemplate& item : layout.controls) {
        // The first entry with a number wins, which keeps the button 111 and drops the divider of
        // the same number.
        if (item.id == -1 || controls_.count(item.id) != 0) {
            continue; // labels, and decoration that shares a button's number
        }
        Control control;
        control.kind = item.kind;
        if (item.kind == ControlKind::autoRadioButton) {
            // A group is named by its first radio button: 230 to 233 get 230, and 240 to 242 get
            // 240. Another kind of control ends the run, but labels do not, as they are skipped
            // above.
            if (item.startsGroup || group == -1) {
                group = item.id;
            }
            control.group = group;
        } else {
            group = -1;
        }
        control.text = std::string(item.text);
        controls_.emplace(item.id, std::move(control));
    }
}

void ScriptedEditorDialog::open(platform::DialogHandler& handler) {
    // Stored before setup runs, because setup may already set texts whose notifications have to
    // reach the handler. The pointer does not own it, so the handler must outlive its use here.
    handler_ = &handler;
    handler.setup(*this);
}

// This overload records a number the layout lacks, so that a test can notice it; the const one
// just returns null.
ScriptedEditorDialog::Control* ScriptedEditorDialog::find(int control) {
    const auto found = controls_.find(control);
    if (found == controls_.end()) {
        unknownControls.push_back(control);
        return nullptr;
    }
    return &found->second;
}

const ScriptedEditorDialog::Control* ScriptedEditorDialog::find(int control) const {
    const auto found = controls_.find(control);
    return found == controls_.end() ? nullptr : &found->second;
}

void ScriptedEditorDialog::send(int control, platform::Notification code, int scrollCode,
                                int thumb) {
    // Logged before the handler runs, so notifications it causes in turn stand after the one that
    // caused them.
    notifications.push_back(describe(control, code));
    if (handler_ != nullptr) {
        handler_->notify(*this, {control, code, scrollCode, thumb});
    }
}

// Only edits have a limit and notify; other kinds just take the text. With a limit of 3, typing
// "d" after "abc" is cut back to "abc", equals the old text and sends nothing. That comparison
// also ends the recursion when a handler sets the same text again.
void ScriptedEditorDialog::changeText(int control, Control& found, std::string text) {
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
    // The text is stored first, so a handler that reads the control during update or change sees
    // the new value.
    found.text = std::move(text);
    send(control, platform::Notification::update);
    send(control, platform::Notification::change);
}

void ScriptedEditorDialog::type(int control, std::string_view text) {
    // Each character is added to the text as it stands then, so whatever the handler rewrote after
    // the previous one is kept. paste, in contrast, replaces the whole text with a single pair of
    // notifications.
    for (const char c : text) {
        if (Control* found = find(control)) {
            changeText(control, *found, found->text + c);
        }
    }
}

void ScriptedEditorDialog::backspace(int control) {
    if (Control* found = find(control); found != nullptr && !found->text.empty()) {
        changeText(control, *found, found->text.substr(0, found->text.size() - 1));
    }
}

void ScriptedEditorDialog::clear(int control) {
    if (Control* found = find(control)) {
        changeText(control, *found, {});
    }
}

void ScriptedEditorDialog::paste(int control, std::string_view text) {
    if (Control* found = find(control)) {
        changeText(control, *found, std::string(text));
    }
}

void ScriptedEditorDialog::retype(int control, std::string_view text) {
    clear(control);
    type(control, text);
}

void ScriptedEditorDialog::click(int control) {
    Control* found = find(control);
    if (found == nullptr) {
        return;
    }
    // The group is switched before the handler hears of the click, so it reads the new choice.
    if (found->kind == ControlKind::autoRadioButton) {
        for (auto& [id, other] : controls_) {
            if (other.kind == ControlKind::autoRadioButton && other.group == found->group) {
                other.checked = id == control;
            }
        }
    }
    send(control, platform::Notification::clicked);
}

// Only reports the movement to the scroll bar 210. The stored position changes when the handler
// answers with setScrollPos.
void ScriptedEditorDialog::scroll(int code, int thumbPosition) {
    send(210, platform::Notification::scroll, code, thumbPosition);
}

void ScriptedEditorDialog::focus(int control) {
    if (focused_ == control) {
        return;
    }
    const std::optional<int> previous = focused_;
    // Updated before killFocus goes out, so a handler that asks for the same control again returns
    // at once instead of looping.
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

std::string ScriptedEditorDialog::text(int control) const {
    const Control* found = find(control);
    return found != nullptr ? found->text : std::string();
}

bool ScriptedEditorDialog::checked(int control) const {
    const Control* found = find(control);
    return found != nullptr && found->checked;
}

void ScriptedEditorDialog::setCaption(std::string_view text) {
    caption = std::string(text);
}

void ScriptedEditorDialog::setItemText(int control, std::string_view text) {
    if (Control* found = find(control)) {
        changeText(control, *found, std::string(text));
    }
}

std::string ScriptedEditorDialog::itemText(int control, std::size_t bufferSize) const {
    const Control* found = find(control);
    if (found == nullptr || bufferSize == 0) {
        return {};
    }
    // The size counts a terminating null as a C buffer would, so 256 yields at most 255
    // characters.
    return found->text.substr(0, bufferSize - 1);
}

void ScriptedEditorDialog::limitText(int control, std::size_t maxLength) {
    if (Control* found = find(control)) {
        found->limit = maxLength;
        if (found->text.size() > maxLength) {
            changeText(control, *found, found->text);
        }
    }
}

void ScriptedEditorDialog::setItemInt(int control, int value, bool isSigned) {
    // A 16-bit word, shown signed or unsigned.
    const auto word = static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFU);
    // The value -1 becomes the word 65535 and shows as "-1" or "65535"; 40000 shows as "-25536"
    // when signed.
    setItemText(control,
                isSigned ? std::to_string(static_cast<std::int16_t>(word)) : std::to_string(word));
}

std::optional<int> ScriptedEditorDialog::itemInt(int control, bool isSigned) const {
    // Blanks, a minus sign only when signed, digits, blanks; within 16 bits.
    const std::string value = text(control);
    std::size_t at = value.find_first_not_of(' ');
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const bool negative = isSigned && value[at] == '-';
    if (negative) {
        ++at;
    }
    // The negative side reaches one further, so "-32768" is accepted and "32768" is not when
    // signed. Checking after each digit keeps magnitude from overflowing on long input.
    const long limit = isSigned ? (negative ? 32768L : 32767L) : 65535L;
    long magnitude = 0;
    std::size_t digits = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at, ++digits) {
        magnitude = magnitude * 10 + (value[at] - '0');
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    while (at < value.size() && value[at] == ' ') {
        ++at;
    }
    // Rejects a lone "-", which has no digits, and "12a", where reading stops before the end.
    if (digits == 0 || at != value.size()) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// Sends no notification, unlike click. A checkedButton outside first to last clears the whole
// range.
void ScriptedEditorDialog::checkRadioButton(int first, int last, int checkedButton) {
    for (int id = first; id <= last; ++id) {
        if (Control* found = find(id); found != nullptr) {
            found->checked = id == checkedButton;
        }
    }
}

void ScriptedEditorDialog::checkButton(int control, bool checkedNow) {
    if (Control* found = find(control)) {
        found->checked = checkedNow;
    }
}

bool ScriptedEditorDialog::isButtonChecked(int control) const {
    return checked(control);
}

void ScriptedEditorDialog::setScrollRange(int control, int minimum, int maximum, bool) {
    if (find(control) != nullptr) {
        scrollMinimum_ = minimum;
        scrollMaximum_ = maximum;
    }
}

void ScriptedEditorDialog::setScrollPos(int control, int position, bool redraw) {
    if (find(control) != nullptr) {
        scrollPosition_ = position;
        scrollRedrawn_ = redraw;
    }
}

void ScriptedEditorDialog::setFocus(int control) {
    focus(control);
}

void ScriptedEditorDialog::setCursor(platform::CursorShape shape) {
    cursors.push_back(shape);
}

void ScriptedEditorDialog::messageBeep() {
    ++beeps;
}

void ScriptedEditorDialog::endDialog(int result) {
    ended = result;
}

// Returns at once instead of waiting: answers are used up in order, and IDOK stands in once none
// is left.
int ScriptedEditorDialog::messageBox(std::string_view text, std::string_view boxCaption,
                                     unsigned flags) {
    messages.push_back({std::string(text), std::string(boxCaption), flags});
    if (answers.empty()) {
        return platform::IDOK;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace quor::editor::testing
