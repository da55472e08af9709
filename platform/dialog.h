#pragma once

#include "platform/message_box.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quor::resources {
struct DialogTemplate;
}

namespace quor::platform {

// Answers of a dialog that ended through its confirm or cancel response.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

// What a control reports to the dialog's logic. Edits report focus changes and every change
// of their text (update, then change), whether typed or written by the program; buttons and
// radio buttons report clicks; the scroll bar reports each request.
enum class Notification {
    setFocus,
    killFocus,
    update,
    change,
    clicked,
    scroll,
};

// Scroll request codes, numbered as the old window system numbered them.
enum ScrollCode : int {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

struct ControlEvent {
    int control = 0;
    Notification code = Notification::clicked;
    int scrollCode = 0;    // with Notification::scroll
    int thumbPosition = 0; // with SB_THUMBPOSITION and SB_THUMBTRACK
};

enum class CursorShape {
    arrow,
    hourGlass,
    help,
};

// The services a dialog's logic calls, addressed by control number. Texts are
// Windows-1252 bytes. A write that changes an edit's text notifies that edit's handler
// before the call returns.
class DialogControls : public MessageBoxes {
public:
    virtual void setCaption(std::string_view text) = 0;
    virtual void setItemText(int control, std::string_view text) = 0;
    // An edit takes at most maxLength bytes from then on, typed, pasted or written; what is
    // longer is cut. Without a call an edit takes any length.
    virtual void limitText(int control, std::size_t maxLength) {
        (void)control;
        (void)maxLength;
    }
    // At most bufferSize - 1 bytes of the control's text.
    virtual std::string itemText(int control, std::size_t bufferSize) const = 0;
    virtual void setItemInt(int control, int value, bool isSigned) = 0;
    // The control's text read as a decimal integer; no value when it is not one or does not
    // fit 16 bits (signed or unsigned as asked).
    virtual std::optional<int> itemInt(int control, bool isSigned) const = 0;
    virtual void checkRadioButton(int first, int last, int checked) = 0;
    virtual void checkButton(int control, bool checked) = 0;
    virtual bool isButtonChecked(int control) const = 0;
    virtual void setScrollRange(int control, int minimum, int maximum, bool redraw) = 0;
    virtual void setScrollPos(int control, int position, bool redraw) = 0;
    virtual void setFocus(int control) = 0;
    virtual void setCursor(CursorShape shape) = 0;
    virtual void messageBeep() = 0;
    virtual void endDialog(int result) = 0;
};

// The logic of one dialog. The runner calls setup once the controls exist and before the
// dialog is shown, then notify for every control event. Escape and the window's close button
// arrive as a click on control 2.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    virtual void setup(DialogControls& dialog) = 0;
    virtual void notify(DialogControls& dialog, const ControlEvent& event) = 0;
};

// Runs a dialog modally over the given owner; returns the value given to endDialog.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int runModal(const resources::DialogTemplate& dialog, DialogHandler& handler) = 0;
};

} // namespace quor::platform
