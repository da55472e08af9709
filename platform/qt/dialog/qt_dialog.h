#pragma once

#include "platform/dialog.h"
#include "platform/qt/dialog/dialog_units.h"
#include "resources/dialog_template.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quor::platform::qt {

// The bitmap of a picture button by its resource number (1000 + control number normal, 3000 +
// pressed, 5000 + focused; 2000, 4000 and 6000 for black-and-white screens); a null pixmap
// when there is none.
using PictureProvider = std::function<QPixmap(int bitmapNumber)>;
// The picture of an icon control by the resource name its table gives (A_ICON).
using IconProvider = std::function<QPixmap(std::string_view resourceName)>;

// Every control's widget carries its number (-1 for none) in this property.
inline constexpr char kControlIdProperty[] = "quorControl";
// The frame that shows around a scroll bar while it has the keyboard focus.
inline constexpr char kFocusRimName[] = "quorFocusRim";

struct DialogProviders {
    PictureProvider pictures;
    IconProvider icons;
};

// One dialog built from its table: a fixed-size QDialog with its controls at the pixel
// positions that the dialog units give in the dialog font. It serves the dialog's logic
// through DialogControls and hands it every notification synchronously.
//
// Keys: Escape and the window's close button arrive as a click on control 2; the logic decides
// whether the dialog ends. Enter presses the focused push button; anywhere else it presses the
// table's default push button when there is one and otherwise does nothing, so that Enter in
// an edit never presses a button by accident. Space and mnemonics press buttons as usual.
class QtDialog final : public platform::DialogControls {
public:
    QtDialog(const resources::DialogTemplate& dialogTemplate, platform::DialogHandler& handler,
             QWidget* owner, DialogProviders providers = {});
    ~QtDialog() override;
    QtDialog(const QtDialog&) = delete;
    QtDialog& operator=(const QtDialog&) = delete;

    // Runs the logic's setup; call once, before the dialog is shown.
    void setup();
    // Shows the dialog modally until the logic ends it and returns the result it gave; at once
    // when setup ended it already.
    int exec();

    [[nodiscard]] QDialog& window() { return *window_; }
    // The widget of a numbered control, the first of that number; nullptr when there is none.
    [[nodiscard]] QWidget* control(int id) const;
    [[nodiscard]] bool hasEnded() const { return ended_; }
    [[nodiscard]] int result() const { return result_; }
    [[nodiscard]] const DialogBaseUnits& baseUnits() const { return units_; }

    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override;
    void setCaption(std::string_view text) override;
    // An edit notifies update, then change, before this returns, when its text changes.
    void setItemText(int control, std::string_view text) override;
    std::string itemText(int control, std::size_t bufferSize) const override;
    void limitText(int control, std::size_t maxLength) override;
    // The value is taken as a 16-bit word, as the old desktop passed it.
    void setItemInt(int control, int value, bool isSigned) override;
    std::optional<int> itemInt(int control, bool isSigned) const override;
    // Sets the check of every radio button numbered first to last; nothing is notified.
    void checkRadioButton(int first, int last, int checked) override;
    void checkButton(int control, bool checked) override;
    bool isButtonChecked(int control) const override;
    // Range and position of a scroll bar; nothing is notified. The slider stays where these
    // put it: user requests are only reported, the logic moves it.
    void setScrollRange(int control, int minimum, int maximum, bool redraw) override;
    void setScrollPos(int control, int position, bool redraw) override;
    void setFocus(int control) override;
    void setCursor(platform::CursorShape shape) override;
    void messageBeep() override;
    void endDialog(int result) override;

private:
    struct Control {
        int id = -1;
        resources::ControlKind kind = resources::ControlKind::staticText;
        QPointer<QWidget> widget;
        std::string text;           // Windows-1252; edits hold theirs in the widget
        bool showsPicture = false;  // a button that shows a picture instead of its caption
        bool hasBuddy = false;      // a static text whose mnemonic leads to the next control
        int scrollPosition = 0;     // where the logic put the slider
        int trackPosition = 0;      // where the user dragged it
        QPointer<QWidget> focusRim; // a scroll bar's mark of the keyboard focus
    };

    void build(const resources::DialogTemplate& dialogTemplate);
    QWidget* createControl(const resources::ControlTemplate& item);
    void preparePicture(std::size_t index, const resources::ControlTemplate& item, bool customLook);
    void connectControl(std::size_t index);
    void setPicture(std::size_t index, int state);
    void applyText(Control& control, std::string_view text);
    [[nodiscard]] Control* find(int id);
    [[nodiscard]] const Control* find(int id) const;
    void notify(int id, platform::Notification code, int scrollCode = 0, int thumbPosition = 0);
    void onScrollAction(int id, int action);
    void onScrollReleased(int id);
    void onEnterKey();
    void onCancelRequest();

    platform::DialogHandler& handler_;
    DialogProviders providers_;
    QPointer<QDialog> window_;
    DialogBaseUnits units_;
    std::vector<Control> controls_;
    QPointer<QWidget> defaultButton_;
    bool building_ = true;
    bool ended_ = false;
    int result_ = 0;
    bool cursorOverridden_ = false;
    bool centredOnOwner_ = false;
};

// Runs dialogs modally over an owner window.
class QtDialogRunner final : public platform::DialogRunner {
public:
    explicit QtDialogRunner(QWidget* owner = nullptr);

    void setOwner(QWidget* owner) { owner_ = owner; }
    // Bitmaps of picture buttons; without them (or when one is missing) a button shows its
    // caption.
    void setPictureProvider(PictureProvider provider) { providers_.pictures = std::move(provider); }
    void setIconProvider(IconProvider provider) { providers_.icons = std::move(provider); }

    int runModal(const resources::DialogTemplate& dialog,
                 platform::DialogHandler& handler) override;

private:
    QPointer<QWidget> owner_;
    DialogProviders providers_;
};

} // namespace quor::platform::qt
