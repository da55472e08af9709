#pragma once

#include "platform/main_window_host.h"

#include <QMainWindow>
#include <array>
#include <optional>
#include <span>
#include <vector>

class QMenu;
class QProxyStyle;
class QSessionManager;
class QTimer;

namespace quor::resources {
struct MenuEntry;
struct MenuAdditions;
} // namespace quor::resources

namespace quor::platform::qt {

class ClientArea;

// The main window of QUOR: caption "Quor" (the logic adds the open folder's name), the program
// icon, the menu bar built from MENU_1 and a client area on which the logic paints. It carries out
// what the logic asks of its window and delivers the window's events to the logic object given to
// it.
//
// Keys: F1 and Alt+F4 have no Qt shortcut, so that F1 reaches the logic as a key press and
// Alt+F4 runs the close path; the menu only shows them. Key presses with Alt are system keys
// and do not reach onKeyDown.
//
// Painting: the logic always draws the whole client area. A part of the window uncovered on
// the desktop, or a paint request for a part, leads to a paint of all of it. The paint requests
// that arrive while the window first appears (a window manager maps, sizes and exposes it in
// quick succession, and the menu bar may change its height) count as one first paint: the
// client area stays black until the window has settled (no resize or exposure for a quiet
// while), and then the logic paints it once, at its final size.
//
// The menu "&Hilfe" sits at the right end of the menu bar: the menu bar gets a style that
// places everything after a menu-bar separator at the right end (the Motif rule that Qt still
// honours), whatever style the desktop chose for the rest of the program.
class QtMainWindow : public QMainWindow, public platform::MainWindowHost {
    Q_OBJECT
public:
    explicit QtMainWindow(QWidget* parent = nullptr);
    ~QtMainWindow() override;
    QtMainWindow(const QtMainWindow&) = delete;
    QtMainWindow& operator=(const QtMainWindow&) = delete;

    // The logic that receives the window's events; it must outlive the window or be reset to
    // nullptr first. Without one the window closes on request and paints nothing.
    void setEvents(platform::MainWindowEvents* events) { events_ = events; }

    [[nodiscard]] QWidget* clientArea() const;
    // Appends items behind those of one popup of MENU_1; their commands reach the logic like
    // the table's own.
    void addMenuItems(const resources::MenuAdditions& additions);
    // True once the window has settled after its first appearance.
    [[nodiscard]] bool hasSettled() const { return settled_; }
    // The quiet time after which the window counts as settled.
    static constexpr int kSettleMilliseconds = 400;
    void setSettleTime(int milliseconds);
    // The popups of the menu bar, in menu-bar order.
    [[nodiscard]] const std::vector<QMenu*>& menus() const { return menus_; }

    // Colours the display offers, as the old graphics interface counted them: 2 for a depth
    // of 1, 2^depth up to 8 bits, and 2^24 for any deeper display.
    [[nodiscard]] static int colorCountForDepth(int depth);
    [[nodiscard]] int numColors() const;

    // What the logic asks of its window.
    using QMainWindow::setCursor;
    void setCursor(platform::CursorShape shape) override;
    bool isKeyDown(platform::VirtualKey key) const override;
    void postKeyDown(platform::VirtualKey key) override;
    void postClose() override;
    void maximize() override;
    void postQuit() override;
    void setCaption(std::string_view caption) override;

    // The desktop session wants to end: the logic's canClose answers, and false vetoes.
    void answerSessionEnd(QSessionManager& manager);
    // The answer itself: true when the session may end.
    [[nodiscard]] bool sessionMayEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ClientArea;

    void buildMenu(QMenu* menu, std::span<const resources::MenuEntry> entries);
    QMenu* addPopup(QWidget* owner, const resources::MenuEntry& popup);
    void deliverCommand(int command);
    void deliverSize();
    // Paints the client area; true when the logic drew it anew.
    bool paintClientArea(QPainter& painter);
    // The window is still appearing: it settles only after a quiet while.
    void keepSettling();
    void settle();
    void requestCursor(QWidget* widget, int hitTest);
    // Keeps the key state that isKeyDown answers from.
    void trackKey(const QKeyEvent& event, bool down);
    void clearKeys();

    platform::MainWindowEvents* events_ = nullptr;
    ClientArea* client_ = nullptr;
    QProxyStyle* menuBarStyle_ = nullptr;
    std::vector<QMenu*> menus_;
    // Indexed by platform::VirtualKey.
    std::array<bool, 5> keysDown_{};
    // The modifiers of the key event being delivered, which are the keyboard state at the
    // moment of that key, as the old GetKeyState answered.
    std::optional<Qt::KeyboardModifiers> eventModifiers_;
    bool waitCursorShown_ = false;
    bool destroyed_ = false;
    std::optional<std::array<int, 3>> lastSize_;
    bool settled_ = false;
    QTimer* settleTimer_ = nullptr;
};

} // namespace quor::platform::qt
