#pragma once

#include "platform/dialog.h"

#include <string_view>

namespace quor::platform {

class Canvas;

enum class VirtualKey {
    F1,
    Escape,
    Return,
    Shift,
    other,
};

// Hit-test codes of a cursor request, numbered as the old window system numbered them.
enum HitTest : int {
    HTCLIENT = 1,
    HTMENU = 5,
};

// Size-message types.
enum SizeType : int {
    SIZE_RESTORED = 0,
    SIZE_MINIMIZED = 1,
    SIZE_MAXIMIZED = 2,
    SIZE_MAXSHOW = 3,
    SIZE_MAXHIDE = 4,
};

// What the main window's logic asks of the window it drives.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;
    virtual void setCursor(CursorShape shape) = 0;
    virtual bool isKeyDown(VirtualKey key) const = 0;
    // Posted through the event loop; an open menu takes it as its own key.
    virtual void postKeyDown(VirtualKey key) = 0;
    // Asks the window to close; the close path (canClose, then destruction) follows.
    virtual void postClose() = 0;
    virtual void maximize() = 0;
    virtual void postQuit() = 0;
    // The window's title, Windows-1252.
    virtual void setCaption(std::string_view caption) = 0;
};

// The events the main window's logic receives from its window.
class MainWindowEvents {
public:
    virtual ~MainWindowEvents() = default;
    virtual void onCommand(int command) = 0;
    virtual void onKeyDown(VirtualKey key) = 0;
    // A menu of the window is open and waiting for input.
    virtual void onMenuIdle() = 0;
    // Returns true when the logic set the cursor itself.
    virtual bool onSetCursor(int hitTest) = 0;
    virtual bool onInitMenu() = 0;
    virtual void onSize(int sizeType, int width, int height) = 0;
    virtual void onPaint(Canvas& canvas) = 0;
    // Asked before the window closes and when the desktop session wants to end.
    virtual bool canClose() = 0;
    virtual void onDestroy() = 0;
};

} // namespace quor::platform
