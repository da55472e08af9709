#include "fill/recipient_jump.h"

#include <string>

namespace quor::fill {

int recipientJumpIndex(const folder::TemplateCollection& templates, std::string_view typed) {
    // compareNames takes a to z as A to Z on both sides.
    std::string wanted(typed);
    for (char& c : wanted) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
    }
    // The first in collection order, found by position, so that a folder whose file held the
    // records out of order still yields the place of the template shown.
    const int count = templates.count();
    for (int i = 0; i < count; ++i) {
        if (folder::compareNames(templates.at(i)->recipientName(), wanted) >= 0) {
            return i;
        }
    }
    return count - 1;
}

} // namespace quor::fill
