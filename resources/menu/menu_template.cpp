#include "resources/menu/menu_template.h"

#include <array>

namespace quor::resources {
namespace {

using Kind = MenuEntryKind;

constexpr MenuEntry item(std::string_view text, int command, std::string_view shortcut = {}) {
    return MenuEntry{Kind::item, text, shortcut, command, false, {}};
}

constexpr MenuEntry separator() {
    return MenuEntry{Kind::separator, {}, {}, 0, false, {}};
}

// The span only refers to the entries, so pass an array that lives as long as the menu, not a
// temporary list.
constexpr MenuEntry popup(std::string_view text, std::span<const MenuEntry> entries,
                          bool rightJustify = false) {
    return MenuEntry{Kind::popup, text, {}, 0, rightJustify, entries};
}

// Hex escapes are split from a following hex letter ("\xF6" "ffnen") so they stay one byte.
constexpr std::array kFolderMenu = {
    item("&Neuen Ordner anlegen", 101),
    item("&Ordner mit Vordrucken \xF6"
         "ffnen",
         102),
    item("Ordner mit Vordrucken &speichern", 103),
    item("Ordner mit Vordrucken speichern &als...", 104),
    separator(),
    item("&Programm beenden", 109, "Alt+F4"),
};

constexpr std::array kTransferMenu = {
    item("&\xDC"
         "berweisungen ausf\xFCllen",
         201),
    item("Rechnung &einlesen...", 202),
    item("&Zahlungsliste...", 203),
    item("&SEPA-Datei erstellen...", 204),
};

constexpr std::array kPrintPositionMenu = {
    item("&Druckposition einstellen", 301),
    item("&Papier zerknittert...", 302),
};

constexpr std::array kHelpMenu = {
    item("Inde&x (Themen)", 900, "F1"),
    item("&Hilfe \xFC"
         "ber Hilfe",
         901),
    separator(),
    item("&Garantieerkl\xE4rung", 908),
    separator(),
    item("&\xDC"
         "ber das Programm Quor...",
         909),
};

constexpr std::array kMenuBar = {
    popup("&Ordner", kFolderMenu),
    popup("&\xDC"
          "berweisungen",
          kTransferMenu),
    popup("&Druckposition", kPrintPositionMenu),
    popup("&Hilfe", kHelpMenu, true),
};

constexpr MenuTemplate kMainMenu{"MENU_1", kMenuBar};

} // namespace

const MenuTemplate& mainMenu() {
    return kMainMenu;
}

} // namespace quor::resources
