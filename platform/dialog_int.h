#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quor::platform {

// Integers in dialog controls, as the old desktop's SetDlgItemInt and GetDlgItemInt handled
// them: values are 16-bit, shown in decimal without leading zeros.

// The text of a value; the value is taken as a 16-bit word first, as the old desktop passed it,
// and shown signed or unsigned as asked.
[[nodiscard]] std::string dialogIntText(int value, bool isSigned);

// The value of a text: optional blanks, a minus sign only when signed, at least one decimal
// digit, optional blanks. Nothing when the text is not of that form or the value does not fit
// 16 bits (-32768 to 32767 signed, 0 to 65535 unsigned).
[[nodiscard]] std::optional<int> parseDialogInt(std::string_view text, bool isSigned);

} // namespace quor::platform
