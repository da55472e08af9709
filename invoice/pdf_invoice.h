#pragma once

#include "invoice/invoice.h"

#include <cstddef>
#include <string_view>

namespace quor::invoice {

inline constexpr std::size_t maxPdfBytes = 64U * 1024U * 1024U;
// Pages searched for a GiroCode; the code stands on the first page or two.
inline constexpr int maxGiroCodePages = 4;
// Pages whose attachments are searched, after those the document itself lists.
inline constexpr std::size_t maxAttachmentPages = 4;

// Reads a PDF: the invoice XML attached to it (ZUGFeRD, Factur-X, XRechnung; found by its root
// element, whatever its name, among the files of the catalogue's /AF, the embedded files and the
// attachments of the first pages), else a GiroCode on one of its first
// pages, rendered. A PDF with neither is read with the warning no-invoice-data.
[[nodiscard]] ReadResult readInvoicePdf(std::string_view bytes);

} // namespace quor::invoice
