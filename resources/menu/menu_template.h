#pragma once

#include <span>
#include <string_view>

namespace quor::resources {

// A menu table as the resource compiler of the old desktop held it. Texts are Windows-1252
// bytes; '&' marks the mnemonic letter.
enum class MenuEntryKind {
    popup,
    item,
    separator,
};

struct MenuEntry {
    MenuEntryKind kind = MenuEntryKind::item;
    std::string_view text;
    // Key shown right-aligned after the text ("Alt+F4"); the key itself is handled elsewhere.
    std::string_view shortcut;
    int command = 0; // items only
    // Popups only: the popup sits at the right end of the menu bar.
    bool rightJustify = false;
    std::span<const MenuEntry> entries; // popups only
};

struct MenuTemplate {
    std::string_view name;
    std::span<const MenuEntry> popups;
};

// The main window's menu MENU_1.
[[nodiscard]] const MenuTemplate& mainMenu();

} // namespace quor::resources
