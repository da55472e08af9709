#pragma once

#include "invoice/invoice.h"

#include <optional>
#include <string>
#include <string_view>

namespace quor::invoice {

// An EPC QR code's payload read (EPC069-12, versions 001 and 002, character sets 1 to 8), or
// why it is no GiroCode: `message` is German (UTF-8).
struct GiroCodeRead {
    std::optional<GiroCodeFields> fields;
    std::string message;

    [[nodiscard]] bool ok() const { return fields.has_value(); }
};

[[nodiscard]] GiroCodeRead readGiroCode(std::string_view payload);

// The text of one element in UTF-8, from the code's character set ("1" UTF-8, "2" ISO 8859-1,
// "3" 8859-2, "4" 8859-4, "5" 8859-5, "6" 8859-7, "7" 8859-10, "8" 8859-15); nothing when the
// bytes are not of that set.
[[nodiscard]] std::optional<std::string> giroCodeTextToUtf8(std::string_view bytes, int charset);

// An invoice made of a code alone: the payee, account, amount and reference the code gives.
[[nodiscard]] Invoice invoiceFromGiroCode(const GiroCodeFields& code, Source source);

} // namespace quor::invoice
