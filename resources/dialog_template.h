#pragma once

#include <span>
#include <string_view>

namespace quor::resources {

// Dialog tables in dialog units, as the resource compiler of the old desktop held them.
// Texts are Windows-1252 bytes; '&' marks a mnemonic.
enum class ControlKind {
    pushButton,
    defaultPushButton,
    pictureButton, // a button drawn from bitmaps named after its number
    autoRadioButton,
    edit,
    staticText,
    icon,
    shadeFrame, // a sunken frame of the custom look
    shadeLine,  // a horizontal or vertical line of the custom look
    verticalScrollBar,
    frame, // a frame drawn around a progress area
};

enum class TextAlign {
    left,
    center,
    right,
};

struct ControlTemplate {
    int id = -1; // -1 for controls without a number
    ControlKind kind = ControlKind::staticText;
    std::string_view text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    TextAlign align = TextAlign::left;
    bool startsGroup = false;
    bool tabStop = false;
};

// A static text without a number of its own, or with one: the commonest entry of the tables.
constexpr ControlTemplate staticText(int id, std::string_view text, int x, int y, int width,
                                     int height, TextAlign align = TextAlign::left) {
    return ControlTemplate{id, ControlKind::staticText, text, x, y, width, height, align};
}

// A name for screen readers of a control whose label does not stand just before it in the
// table (Windows-1252 bytes).
struct AccessibleName {
    int control;
    std::string_view name;
};

struct DialogTemplate {
    std::string_view name;
    std::string_view caption;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool systemMenu = true;
    bool customLook = true; // uses the custom-control look when it is loaded
    std::span<const ControlTemplate> controls;
    std::span<const AccessibleName> accessibleNames = {};
    // Opens centred on its owner rather than at x, y of the owner's client area: the dialogs
    // that are not the old desktop's own.
    bool centredOnOwner = false;
};

} // namespace quor::resources
