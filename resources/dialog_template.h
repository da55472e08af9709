#pragma once

#include <optional>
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

// How an entry departs from its kind's usual form, named where a table sets it:
// `{.startsGroup = true}` opens a group of radio buttons, `{.tabStop = false}` leaves a control
// out of the Tab order, `{.align = TextAlign::right}` aligns its text.
struct ControlOptions {
    std::optional<TextAlign> align = std::nullopt; // the kind's usual alignment when empty
    bool startsGroup = false;
    bool tabStop = true;
};

// One helper per kind, so that a table entry reads as what it is. Controls that take input
// are Tab stops unless told otherwise; decoration never takes the focus.
constexpr ControlTemplate inputControl(int id, ControlKind kind, std::string_view text, int x,
                                       int y, int width, int height, TextAlign usualAlign,
                                       ControlOptions options) {
    return ControlTemplate{.id = id,
                           .kind = kind,
                           .text = text,
                           .x = x,
                           .y = y,
                           .width = width,
                           .height = height,
                           .align = options.align.value_or(usualAlign),
                           .startsGroup = options.startsGroup,
                           .tabStop = options.tabStop};
}

constexpr ControlTemplate decoration(int id, ControlKind kind, std::string_view text, int x, int y,
                                     int width, int height, TextAlign align = TextAlign::left) {
    return ControlTemplate{.id = id,
                           .kind = kind,
                           .text = text,
                           .x = x,
                           .y = y,
                           .width = width,
                           .height = height,
                           .align = align};
}

// A static text without a number of its own, or with one: the commonest entry of the tables.
constexpr ControlTemplate staticText(int id, std::string_view text, int x, int y, int width,
                                     int height, TextAlign align = TextAlign::left) {
    return decoration(id, ControlKind::staticText, text, x, y, width, height, align);
}

constexpr ControlTemplate icon(int id, std::string_view picture, int x, int y, int width,
                               int height) {
    return decoration(id, ControlKind::icon, picture, x, y, width, height);
}

constexpr ControlTemplate shadeFrame(int id, int x, int y, int width, int height) {
    return decoration(id, ControlKind::shadeFrame, {}, x, y, width, height);
}

constexpr ControlTemplate shadeLine(int id, int x, int y, int width, int height) {
    return decoration(id, ControlKind::shadeLine, {}, x, y, width, height);
}

constexpr ControlTemplate progressFrame(int id, int x, int y, int width, int height) {
    return decoration(id, ControlKind::frame, {}, x, y, width, height);
}

constexpr ControlTemplate edit(int id, int x, int y, int width, int height,
                               ControlOptions options = {}) {
    return inputControl(id, ControlKind::edit, {}, x, y, width, height, TextAlign::left, options);
}

constexpr ControlTemplate radioButton(int id, std::string_view text, int x, int y, int width,
                                      int height, ControlOptions options = {}) {
    return inputControl(id, ControlKind::autoRadioButton, text, x, y, width, height,
                        TextAlign::left, options);
}

constexpr ControlTemplate pushButton(int id, std::string_view text, int x, int y, int width,
                                     int height, ControlOptions options = {}) {
    return inputControl(id, ControlKind::pushButton, text, x, y, width, height, TextAlign::center,
                        options);
}

// The button Enter presses.
constexpr ControlTemplate defaultPushButton(int id, std::string_view text, int x, int y, int width,
                                            int height, ControlOptions options = {}) {
    return inputControl(id, ControlKind::defaultPushButton, text, x, y, width, height,
                        TextAlign::center, options);
}

// Drawn from the bitmaps named after its number; the text stands where there is none.
constexpr ControlTemplate pictureButton(int id, std::string_view text, int x, int y, int width,
                                        int height, ControlOptions options = {}) {
    return inputControl(id, ControlKind::pictureButton, text, x, y, width, height,
                        TextAlign::center, options);
}

constexpr ControlTemplate verticalScrollBar(int id, int x, int y, int width, int height,
                                            ControlOptions options = {}) {
    return inputControl(id, ControlKind::verticalScrollBar, {}, x, y, width, height,
                        TextAlign::left, options);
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
