/*
 * Converts 16-bit dialog integers to decimal text and back, refusing text that is malformed or out
 * of range.
 */
#include "platform/dialog_int.h"

#include <cstdint>

namespace quor::platform {

std::string dialogIntText(int value, bool isSigned) {
    // Only the low 16 bits survive: 65535 shows as -1 when signed, and 65536 shows as 0 either
    // way.
    const auto word = static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFu);
    if (isSigned) {
        return std::to_string(static_cast<int>(static_cast<std::int16_t>(word)));
    }
    return std::to_string(static_cast<unsigned>(word));
}

std::optional<int> parseDialogInt(std::string_view text, bool isSigned) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (isSigned && at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    // The negative side reaches one further, so when signed "-32768" is accepted and "32768"
    // refused.
    const long limit = isSigned ? (negative ? 32768L : 32767L) : 65535L;
    long magnitude = 0;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Checked at every digit, so a long run of digits cannot overflow.
        if (magnitude > limit) {
            return std::nullopt;
        }
        ++digits;
        ++at;
    }
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    // Without a digit, blanks or a lone minus would pass as 0; the second test refuses leftovers,
    // as in "12a" or "1 2".
    if (digits == 0 || at != text.size()) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace quor::platform
