#pragma once

#include "platform/dialog.h"
#include "resources/dialog_template.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::test {

struct ShownMessage {
    std::string text;
    std::string caption;
    unsigned flags = 0;

    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

// A dialog without a window, built from a dialog table, that answers the logic's calls as the
// desktop's dialog does (the contract test runs both on the same cases): a change of an edit's
// text, typed or written by the logic, notifies update and then change before the call returns,
// and only when the text really changes; static texts and buttons keep what is written without a
// notification; integers are read and written by the 16-bit rule; the check calls change radio
// buttons only, and quietly; a click on a radio button checks it within its group; an edit with a
// limit cuts what goes beyond it; a scroll bar keeps its position within its range. Nothing
// reaches the logic once it ended the dialog.
class ScriptedDialog final : public platform::DialogControls {
public:
    explicit ScriptedDialog(const resources::DialogTemplate& layout);

    // Runs the handler's setup; from then on every notification goes to it.
    void open(platform::DialogHandler& handler);

    // What the user does.
    void type(int control, std::string_view text); // one keystroke per character, at the end
    void backspace(int control);
    void clear(int control);                         // select all and delete: one change
    void paste(int control, std::string_view text);  // over the whole text: one change
    void retype(int control, std::string_view text); // clear, then type
    void click(int control);                         // buttons and radio buttons
    void cancel();                                   // Escape or the close button
    void scroll(int control, int code, int thumbPosition = 0);
    void focus(int control);

    // What the dialog shows.
    [[nodiscard]] std::string text(int control) const;
    [[nodiscard]] bool checked(int control) const;
    [[nodiscard]] std::optional<int> focused() const { return focused_; }
    [[nodiscard]] int scrollMinimum(int control) const;
    [[nodiscard]] int scrollMaximum(int control) const;
    [[nodiscard]] int scrollPosition(int control) const;
    [[nodiscard]] bool scrollRedrawn(int control) const;

    std::string caption;
    std::vector<ShownMessage> messages;
    // Answers for the next message boxes; IDOK when none is left.
    std::deque<int> answers;
    // Answers message boxes instead of the above, for a test that shares them with other windows.
    std::function<int(const ShownMessage&)> onMessageBox;
    int beeps = 0;
    std::vector<platform::CursorShape> cursors;
    std::optional<int> ended;
    // Every notification in order, as "control code".
    std::vector<std::string> notifications;
    // Every call of the logic in order, as "call control" ("setCaption" alone).
    std::vector<std::string> calls;
    // Controls the logic or the script addressed that the table does not have.
    std::vector<int> unknownControls;

    void setCaption(std::string_view text) override;
    void setItemText(int control, std::string_view text) override;
    std::string itemText(int control, std::size_t bufferSize) const override;
    void limitText(int control, std::size_t maxLength) override;
    void setItemInt(int control, int value, bool isSigned) override;
    std::optional<int> itemInt(int control, bool isSigned) const override;
    void checkRadioButton(int first, int last, int checked) override;
    void checkButton(int control, bool checked) override;
    bool isButtonChecked(int control) const override;
    void setScrollRange(int control, int minimum, int maximum, bool redraw) override;
    void setScrollPos(int control, int position, bool redraw) override;
    void setFocus(int control) override;
    void setCursor(platform::CursorShape shape) override;
    void messageBeep() override;
    void endDialog(int result) override;
    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override;

private:
    struct Control {
        resources::ControlKind kind = resources::ControlKind::staticText;
        int group = -1; // radio buttons: the number of the first button of their group
        std::string text;
        bool checked = false;
        std::size_t limit = std::string::npos; // edits: what they take
        int scrollMinimum = 0;
        int scrollMaximum = 100;
        int scrollPosition = 0;
        bool scrollRedrawn = false;
    };

    Control* find(int control);
    const Control* find(int control) const;
    void log(std::string_view call, int control);
    void changeText(int control, Control& found, std::string text);
    void send(int control, platform::Notification code, int scrollCode = 0, int thumb = 0);

    std::map<int, Control> controls_;
    platform::DialogHandler* handler_ = nullptr;
    std::optional<int> focused_;
};

// Runs every dialog it is asked for on a fresh ScriptedDialog of that dialog's table: the
// set-up, then the script's actions until the dialog ends. A dialog the script leaves open
// answers kStillOpen, which no dialog ends with.
class ScriptedRunner final : public platform::DialogRunner {
public:
    using Action = std::function<void(ScriptedDialog&)>;
    static constexpr int kStillOpen = 0;

    int runModal(const resources::DialogTemplate& layout,
                 platform::DialogHandler& handler) override;

    static Action type(int control, std::string text);
    static Action paste(int control, std::string text);
    static Action retype(int control, std::string text);
    static Action click(int control);
    static Action cancel();
    static Action focus(int control);

    std::vector<Action> actions;
    // Answers for the message boxes of every run.
    std::deque<int> answers;
    // The names of the dialogs run, in order.
    std::vector<std::string> opened;
    std::size_t actionsRun = 0;
    // The dialog of the last run, as the script left it.
    std::optional<ScriptedDialog> dialog;
};

} // namespace quor::test
