/*
 * Supplies the entries added to the print position popup, as constant data with commands 303 to
 * 307.
 */
#include "resources/menu/form_menu_items.h"

#include <array>

namespace quor::resources {
namespace {

constexpr MenuEntry item(std::string_view text, int command, std::string_view shortcut = {}) {
    return MenuEntry{MenuEntryKind::item, text, shortcut, command, false, {}};
}

// The separator comes first, to set the group apart, and has command 0.
constexpr std::array kPrintPositionAdditions = {
    MenuEntry{MenuEntryKind::separator, {}, {}, 0, false, {}},
    item("&Formularansicht...", 303),
    item("Pro&bedruck", 304),
    item("Nach Probedruck k&orrigieren...", 305),
    item("Drucker&korrektur...", 306),
    item("Formular &w\xE4hlen (klassisch/SEPA)...", 307),
};

// "&Druckposition" is the third popup of MENU_1.
constexpr MenuAdditions kAdditions{2, kPrintPositionAdditions};

} // namespace

// The popup index inside counts from zero, so 2 is the third popup; it must change if a popup is
// put before it.
const MenuAdditions& printPositionMenuAdditions() {
    return kAdditions;
}

} // namespace quor::resources
