#pragma once

#include "folder/template_collection.h"

#include <cstddef>
#include <string_view>

namespace quor::fill {

// What the editor reads of its date, amount, jump and search edits.
inline constexpr std::size_t kValueTextLimit = 15;

// The template that typing the start of a name into 211 selects: the first in collection order
// whose name is at or after the typed text, a to z taken as A to Z; the last when there is none.
// -1 for an empty collection.
[[nodiscard]] int recipientJumpIndex(const folder::TemplateCollection& templates,
                                     std::string_view typed);

} // namespace quor::fill
