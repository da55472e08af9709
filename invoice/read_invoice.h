#pragma once

#include "invoice/invoice.h"

#include <filesystem>
#include <string_view>

namespace quor::invoice {

// Reads whatever the bytes hold, by their content, never by a file name: invoice XML, a PDF
// (its attached XML or a GiroCode on a page), a PNG or JPEG picture with a GiroCode. A file
// with nothing to pay from is read with the warning no-invoice-data.
[[nodiscard]] ReadResult readInvoice(std::string_view bytes);

// The same for a file; larger files than any invoice are refused unread.
[[nodiscard]] ReadResult readInvoiceFile(const std::filesystem::path& path);

} // namespace quor::invoice
