#pragma once

#include "platform/dialog.h"
#include "resources/dialog_template.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::editor::testing {

struct ShownMessage {
    std::string text;
    std::string caption;
    unsigned flags = 0;

    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

// A dialog without a window, built from a dialog table, that behaves as the desktop does: a
// change of an edit's text, typed or written by the logic, notifies update and then change
// before the call returns (and only when the text really changes); radio buttons check
// themselves within their group when clicked; an edit with a limit cuts what goes beyond it; the
// focus moves between controls with a notification to the edit that loses it and to the edit that
// gains it.
class ScriptedEditorDialog final : public platform::DialogControls {
public:
    explicit ScriptedEditorDialog(const resources::DialogTemplate& layout);

    // Runs the handler's setup; from then on every notification goes to it.
    void open(platform::DialogHandler& handler);

    // What the user does.
    void type(int control, std::string_view text); // one keystroke per character, at the end
    void backspace(int control);
    void clear(int control);                         // select all and delete: one change
    void paste(int control, std::string_view text);  // over the whole text: one change
    void retype(int control, std::string_view text); // clear, then type
    void click(int control);
    void scroll(int code, int thumbPosition = 0);
    void focus(int control);

    // What the dialog shows.
    [[nodiscard]] std::string text(int control) const;
    [[nodiscard]] bool checked(int control) const;
    [[nodiscard]] int scrollMinimum() const { return scrollMinimum_; }
    [[nodiscard]] int scrollMaximum() const { return scrollMaximum_; }
    [[nodiscard]] int scrollPosition() const { return scrollPosition_; }
    [[nodiscard]] bool scrollRedrawn() const { return scrollRedrawn_; }

    std::string caption;
    std::vector<ShownMessage> messages;
    // Answers for the next message boxes; IDOK when none is left.
    std::deque<int> answers;
    int beeps = 0;
    std::vector<platform::CursorShape> cursors;
    std::optional<int> ended;
    // Every notification in order, as "control code".
    std::vector<std::string> notifications;
    // Controls the logic addressed that the table does not have.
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
        std::size_t limit = std::string::npos; // edits: what they take, as the desktop cuts it
    };

    Control* find(int control);
    const Control* find(int control) const;
    void changeText(int control, Control& found, std::string text);
    void send(int control, platform::Notification code, int scrollCode = 0, int thumb = 0);

    std::map<int, Control> controls_;
    platform::DialogHandler* handler_ = nullptr;
    std::optional<int> focused_;
    int scrollMinimum_ = 0;
    int scrollMaximum_ = 0;
    int scrollPosition_ = 0;
    bool scrollRedrawn_ = false;
};

} // namespace quor::editor::testing
