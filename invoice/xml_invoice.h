#pragma once

#include "invoice/invoice.h"

#include <cstddef>
#include <string_view>

namespace quor::invoice {

// Larger XML is refused before it is parsed; an invoice with attachments stays well below.
inline constexpr std::size_t maxXmlBytes = 32U * 1024U * 1024U;
// Deeper nesting is refused; EN 16931 documents nest about a dozen levels.
inline constexpr std::size_t maxXmlDepth = 128;

// What kind of invoice XML the bytes hold, by the root element's local name.
enum class XmlKind : std::uint8_t { none, ublInvoice, ublCreditNote, cii };

// Looks only at the root element; nothing when the bytes are no XML invoice.
[[nodiscard]] XmlKind invoiceXmlKind(std::string_view bytes);

// Reads an EN 16931 invoice in UBL (Invoice, CreditNote) or CII (CrossIndustryInvoice) syntax.
// A DOCTYPE is refused, no entity but the five of XML is expanded and nothing is loaded from
// anywhere. The data warnings are added.
[[nodiscard]] ReadResult readInvoiceXml(std::string_view bytes);

} // namespace quor::invoice
