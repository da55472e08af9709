#pragma once

#include <string>
#include <string_view>

// The namespaces of UBL documents, for the invoices the tests write. They are the format's own
// fixed names; the reader goes by element names alone, so only realism depends on them.
namespace quor::test {

inline constexpr std::string_view kUblInvoiceNamespace =
    "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
inline constexpr std::string_view kUblCreditNoteNamespace =
    "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
inline constexpr std::string_view kUblAggregateNamespace =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
inline constexpr std::string_view kUblBasicNamespace =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";

// `xmlns:NAME="NAMESPACE"`, for an opening tag.
inline std::string xmlnsAttribute(std::string_view name, std::string_view space) {
    return "xmlns:" + std::string(name) + "=\"" + std::string(space) + "\"";
}

// The opening tag of a UBL invoice in prefixed form, with the aggregate and basic component
// namespaces as cac and cbc.
inline std::string ublPrefixedInvoiceStart() {
    return "<ubl:Invoice " + xmlnsAttribute("ubl", kUblInvoiceNamespace) + "\n " +
           xmlnsAttribute("cac", kUblAggregateNamespace) + "\n " +
           xmlnsAttribute("cbc", kUblBasicNamespace) + ">";
}

} // namespace quor::test
