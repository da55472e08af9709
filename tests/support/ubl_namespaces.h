#pragma once

#include <string>
#include <string_view>

// The namespaces of UBL documents, for the invoices the tests write. They are the format's own
// fixed names; the reader goes by element names alone, so only realism depends on them.
namespace quor::test {

// The format's own fixed name: every UBL namespace is this prefix and the document's name.
inline constexpr std::string_view kUblNamespacePrefix =
    "urn:oasis:names:specification:ubl:schema:xsd:";

// The namespace of a UBL document, e.g. "Invoice-2" or "CommonBasicComponents-2".
inline std::string ublNamespace(std::string_view document) {
    return std::string(kUblNamespacePrefix) + std::string(document);
}

// `xmlns:NAME="NAMESPACE"`, for an opening tag.
inline std::string xmlnsAttribute(std::string_view name, std::string_view space) {
    return "xmlns:" + std::string(name) + "=\"" + std::string(space) + "\"";
}

// The opening tag of a UBL invoice in prefixed form, with the aggregate and basic component
// namespaces as cac and cbc.
inline std::string ublPrefixedInvoiceStart() {
    return "<ubl:Invoice " + xmlnsAttribute("ubl", ublNamespace("Invoice-2")) + "\n " +
           xmlnsAttribute("cac", ublNamespace("CommonAggregateComponents-2")) + "\n " +
           xmlnsAttribute("cbc", ublNamespace("CommonBasicComponents-2")) + ">";
}

} // namespace quor::test
