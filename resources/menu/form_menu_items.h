#pragma once

#include "resources/menu/menu_template.h"

#include <cstddef>
#include <span>

namespace quor::resources {

// Items added behind the table's own items of one popup of MENU_1, which itself stays as
// it is.
struct MenuAdditions {
    std::size_t popup = 0; // index of the popup in the menu bar
    std::span<const MenuEntry> entries;
};

// The form view's items at the end of "&Druckposition": commands 303 to 306.
[[nodiscard]] const MenuAdditions& printPositionMenuAdditions();

} // namespace quor::resources
