/*
 * Reads electronic invoices in the two XML syntaxes UBL and CII into the common Invoice structure.
 * invoiceXmlKind peeks at the root element's name without parsing; readInvoiceXml parses, refuses
 * oversized, malformed, DOCTYPE-bearing or too deeply nested input, and then hands the root to
 * readUbl or readCii. Those two look elements up by local name through small helpers in which a
 * missing element becomes an empty text, so optional fields need no checks. Payment terms go
 * through addTerms, which also extracts the Skonto offers, and addDataWarnings runs last on the
 * filled invoice.
 */
#include "invoice/xml_invoice.h"

#include "invoice/skonto.h"
#include "sepa/iban.h"

#include <cstring>
#include <initializer_list>
#include <pugixml.hpp>
#include <string>

namespace quor::invoice {

using values::DateNumber;

namespace {

// The prefix is free for the sender to choose, so "cbc:ID" and "ID" both give "ID". The namespace
// itself is not compared.
std::string_view localName(const char* name) {
    const std::string_view full(name);
    const std::size_t colon = full.rfind(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// Only direct children are searched and the first match is taken. A null node has no children and
// gives a null node again.
pugi::xml_node child(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && localName(c.name()) == name) {
            return c;
        }
    }
    return {};
}

// The element at the end of a path of local names.
pugi::xml_node path(pugi::xml_node node, std::initializer_list<std::string_view> names) {
    // Takes the first match at each step and does not go back to try a later sibling. If a step is
    // missing the result is a null node, whose text is empty.
    for (const std::string_view name : names) {
        if (!node) {
            return {};
        }
        node = child(node, name);
    }
    return node;
}

// Visits matching direct children in document order; deeper elements of the same name are left
// alone.
template <typename Visit>
void eachChild(pugi::xml_node node, std::string_view name, Visit visit) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && localName(c.name()) == name) {
            visit(c);
        }
    }
}

// All character data of the element itself, as it stands.
std::string rawText(pugi::xml_node node) {
    // Text inside nested elements is not included. Line breaks survive, which the payment terms
    // need because Skonto lines are told apart by them.
    std::string out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            out += c.value();
        }
    }
    return out;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A single-line value: white space at the ends dropped and runs of it inside made one blank
// (names broken over lines in the source).
std::string text(pugi::xml_node node) {
    const std::string raw = rawText(node);
    std::string out;
    out.reserve(raw.size());
    for (const char c : raw) {
        if (!isSpace(c)) {
            // Leading white space is dropped because nothing has been written yet, and a run adds
            // a single blank, so at most one blank is left to remove at the end. "  ACME\n  GmbH "
            // becomes "ACME GmbH".
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

std::string text(pugi::xml_node node, std::initializer_list<std::string_view> names) {
    return text(path(node, names));
}

// The order of the arguments is the order of preference.
std::string firstNonEmpty(std::initializer_list<std::string> texts) {
    for (const std::string& t : texts) {
        if (!t.empty()) {
            return t;
        }
    }
    return {};
}

// An empty text counts as no number, so a missing element fails here too.
bool allDigits(std::string_view s) {
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return !s.empty();
}

// Has no overflow check: callers pass at most five characters and have tested them with allDigits.
int number(std::string_view digits) {
    int n = 0;
    for (const char c : digits) {
        n = n * 10 + (c - '0');
    }
    return n;
}

// A real calendar day from year, month and day digits; 0 otherwise.
DateNumber dateOf(std::string_view year, std::string_view month, std::string_view day) {
    if (!allDigits(year) || !allDigits(month) || !allDigits(day)) {
        return 0;
    }
    const int y = number(year);
    const int m = number(month);
    const int d = number(day);
    // The month is checked before daysInMonth is asked for it. February 29 of 2026 gives 0, which
    // the rest of the code treats as no date.
    if (m < 1 || m > 12 || d < 1 ||
        d > values::daysInMonth(static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(y))) {
        return 0;
    }
    return values::packDate(static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(m),
                            static_cast<std::uint16_t>(y));
}

// xs:date, "2026-12-14", a time zone after it ignored.
DateNumber isoDateOf(std::string_view t) {
    // The length test comes first, as it makes reading positions 4 and 7 valid. Of
    // "2026-12-14+01:00" only the first ten characters are used.
    if (t.size() < 10 || t[4] != '-' || t[7] != '-') {
        return 0;
    }
    return dateOf(t.substr(0, 4), t.substr(5, 2), t.substr(8, 2));
}

// CII's DateTimeString in format 102, "20261214".
DateNumber ciiDateOf(pugi::xml_node dateTime) {
    const pugi::xml_node string = child(dateTime, "DateTimeString");
    const std::string t = text(string);
    // A missing attribute reads as an empty text and is accepted as format 102; any other format
    // gives no date rather than a misread one.
    const std::string_view format = string.attribute("format").value();
    if (!format.empty() && format != "102") {
        return 0;
    }
    if (t.size() != 8) {
        return 0;
    }
    return dateOf(std::string_view(t).substr(0, 4), std::string_view(t).substr(4, 2),
                  std::string_view(t).substr(6, 2));
}

// An empty or unlisted code is not a credit note, so such a document is taken as an invoice.
bool isCreditNoteCode(std::string_view code) {
    for (const std::string_view c :
         {"81", "83", "261", "262", "296", "308", "381", "396", "420", "458", "532"}) {
        if (code == c) {
            return true;
        }
    }
    return false;
}

void addTerms(Invoice& invoice, const std::string& terms) {
    if (terms.empty()) {
        return;
    }
    // Several notes are joined with line breaks for display.
    if (!invoice.paymentTerms.empty()) {
        invoice.paymentTerms += '\n';
    }
    invoice.paymentTerms += terms;
    // Each note is parsed by itself, not the joined text. A Skonto line must therefore end with a
    // line break within its own note; the one added between notes does not count, and the line is
    // listed as broken.
    SkontoTerms skonto = readSkontoTerms(terms);
    for (Discount& offer : skonto.offers) {
        invoice.discounts.push_back(offer);
    }
    for (std::string& line : skonto.brokenLines) {
        invoice.brokenSkontoLines.push_back(std::move(line));
    }
}

// Both syntaxes pass account and bank identifiers through here, so they arrive in the same
// normalised form.
std::string accountId(std::string_view id) {
    return sepa::normalizeAccountText(id, 64);
}

// Looks up direct children of the root, so the invoice's own ID is not confused with the IDs of
// parties or accounts deeper down.
void readUbl(pugi::xml_node root, Invoice& invoice, bool creditNote) {
    invoice.source = Source::ubl;
    invoice.invoiceNumber = text(root, {"ID"});
    invoice.issueDate = isoDateOf(text(root, {"IssueDate"}));
    invoice.dueDate = isoDateOf(text(root, {"DueDate"}));
    invoice.typeCode = text(root, {creditNote ? "CreditNoteTypeCode" : "InvoiceTypeCode"});
    // An Invoice root whose type code is in the credit note list, such as 381, is a credit note as
    // well.
    invoice.type = creditNote || isCreditNoteCode(invoice.typeCode) ? DocumentType::creditNote
                                                                    : DocumentType::invoice;
    invoice.currency = text(root, {"DocumentCurrencyCode"});
    const pugi::xml_node seller = path(root, {"AccountingSupplierParty", "Party"});
    invoice.seller = firstNonEmpty({text(seller, {"PartyLegalEntity", "RegistrationName"}),
                                    text(seller, {"PartyName", "Name"})});
    const pugi::xml_node buyer = path(root, {"AccountingCustomerParty", "Party"});
    invoice.buyer = firstNonEmpty({text(buyer, {"PartyLegalEntity", "RegistrationName"}),
                                   text(buyer, {"PartyName", "Name"})});
    const pugi::xml_node payee = child(root, "PayeeParty");
    // The order is the reverse of that for seller and buyer: the payee's trading name is preferred
    // to the registered one.
    invoice.payee = firstNonEmpty({text(payee, {"PartyName", "Name"}),
                                   text(payee, {"PartyLegalEntity", "RegistrationName"})});
    // The element may occur several times. The first non-empty PaymentID becomes the reference,
    // and a due date found here only fills the gap if the header had none. The code is recorded
    // even for means without an account.
    eachChild(root, "PaymentMeans", [&](pugi::xml_node means) {
        const std::string code = text(means, {"PaymentMeansCode"});
        invoice.meansCodes.push_back(code);
        if (invoice.reference.empty()) {
            invoice.reference = text(means, {"PaymentID"});
        }
        if (invoice.dueDate == 0) {
            invoice.dueDate = isoDateOf(text(means, {"PaymentDueDate"}));
        }
        eachChild(means, "PayeeFinancialAccount", [&](pugi::xml_node account) {
            // Each account carries the code of the means it stands in, so accounts of different
            // payment means stay distinguishable.
            invoice.accounts.push_back(
                {accountId(text(account, {"ID"})),
                 accountId(text(account, {"FinancialInstitutionBranch", "ID"})),
                 text(account, {"Name"}), code});
        });
    });
    eachChild(root, "PaymentTerms", [&](pugi::xml_node terms) {
        // The raw text is passed on, since text() would fold the line breaks that separate Skonto
        // lines.
        eachChild(terms, "Note", [&](pugi::xml_node note) { addTerms(invoice, rawText(note)); });
    });
    invoice.amountDue = readDecimal(text(root, {"LegalMonetaryTotal", "PayableAmount"}));
}

void readCii(pugi::xml_node root, Invoice& invoice) {
    invoice.source = Source::cii;
    const pugi::xml_node document = child(root, "ExchangedDocument");
    invoice.invoiceNumber = text(document, {"ID"});
    invoice.typeCode = text(document, {"TypeCode"});
    invoice.type =
        isCreditNoteCode(invoice.typeCode) ? DocumentType::creditNote : DocumentType::invoice;
    invoice.issueDate = ciiDateOf(child(document, "IssueDateTime"));
    const pugi::xml_node transaction = child(root, "SupplyChainTradeTransaction");
    const pugi::xml_node agreement = child(transaction, "ApplicableHeaderTradeAgreement");
    invoice.seller = text(agreement, {"SellerTradeParty", "Name"});
    invoice.buyer = text(agreement, {"BuyerTradeParty", "Name"});
    const pugi::xml_node settlement = child(transaction, "ApplicableHeaderTradeSettlement");
    invoice.reference = text(settlement, {"PaymentReference"});
    invoice.currency = text(settlement, {"InvoiceCurrencyCode"});
    invoice.payee = text(settlement, {"PayeeTradeParty", "Name"});
    eachChild(settlement, "SpecifiedTradeSettlementPaymentMeans", [&](pugi::xml_node means) {
        const std::string code = text(means, {"TypeCode"});
        invoice.meansCodes.push_back(code);
        // The bank identifier stands beside the accounts, not inside them, so it is read once and
        // given to each account of these means.
        const std::string bic =
            accountId(text(means, {"PayeeSpecifiedCreditorFinancialInstitution", "BICID"}));
        eachChild(means, "PayeePartyCreditorFinancialAccount", [&](pugi::xml_node account) {
            // The IBAN is preferred; the proprietary number is used only when there is none.
            invoice.accounts.push_back(
                {accountId(
                     firstNonEmpty({text(account, {"IBANID"}), text(account, {"ProprietaryID"})})),
                 bic, text(account, {"AccountName"}), code});
        });
    });
    eachChild(settlement, "SpecifiedTradePaymentTerms", [&](pugi::xml_node terms) {
        eachChild(terms, "Description",
                  [&](pugi::xml_node description) { addTerms(invoice, rawText(description)); });
        // The first terms with a readable due date decide; later ones do not overwrite it.
        if (invoice.dueDate == 0) {
            invoice.dueDate = ciiDateOf(child(terms, "DueDateDateTime"));
        }
        // These structured discounts join the same list as the offers that addTerms found in the
        // description.
        eachChild(terms, "ApplicableTradePaymentDiscountTerms", [&](pugi::xml_node discount) {
            const pugi::xml_node period = child(discount, "BasisPeriodMeasure");
            const std::string days = text(period);
            const std::string_view unit = period.attribute("unitCode").value();
            const std::optional<Money> percent =
                readDecimal(text(discount, {"CalculationPercent"}));
            // Only a period counted in days can be offered; anything else is left to the text.
            if (!allDigits(days) || days.size() > 5 || (!unit.empty() && unit != "DAY") ||
                !percent) {
                // Leaves only this one discount out; the loop goes on with the next. Texts like
                // "14.0" or "-3" fail allDigits, and the limit of five digits keeps number() from
                // overflowing.
                return;
            }
            Discount offer;
            offer.days = number(days);
            offer.percent = *percent;
            offer.base = readDecimal(text(discount, {"BasisAmount"}));
            invoice.discounts.push_back(offer);
        });
    });
    invoice.amountDue = readDecimal(
        text(settlement, {"SpecifiedTradeSettlementHeaderMonetarySummation", "DuePayableAmount"}));
}

// Gives a fragment, without capital or full stop, that readInvoiceXml sets into its sentence
// before the byte position.
std::string parseProblem(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_ok:
        return {};
    case pugi::status_out_of_memory:
        return "zu wenig Speicher";
    case pugi::status_unrecognized_tag:
    case pugi::status_bad_start_element:
        return "ein Element beginnt falsch";
    case pugi::status_bad_pi:
        return "eine Verarbeitungsanweisung ist fehlerhaft";
    case pugi::status_bad_comment:
        return "ein Kommentar ist fehlerhaft";
    case pugi::status_bad_cdata:
        return "ein CDATA-Abschnitt ist fehlerhaft";
    case pugi::status_bad_doctype:
        return "die DOCTYPE-Angabe ist fehlerhaft";
    case pugi::status_bad_pcdata:
        return "ein Text ist fehlerhaft";
    case pugi::status_bad_attribute:
        return "ein Attribut ist fehlerhaft";
    case pugi::status_bad_end_element:
        return "ein Element endet falsch";
    case pugi::status_end_element_mismatch:
        return "ein Element wird nicht oder falsch geschlossen";
    case pugi::status_append_invalid_root:
    case pugi::status_no_document_element:
        return "es gibt kein Wurzelelement";
    default:
        return "der Inhalt ist unlesbar";
    }
}

// Deepest level of a node below the root (an element's text counts as a level of its own). The
// library's own traversal walks without recursion and with one call per node.
class DepthWalker final : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& /*node*/) override {
        // pugixml counts the root's direct children as depth 0, so one is added to make them level
        // 1.
        const int level = depth() + 1;
        deepest = level > deepest ? level : deepest;
        // Returning false would end the traversal early and leave the depth too small.
        return true;
    }

    int deepest = 0;
};

std::size_t depthOfTree(pugi::xml_node root) {
    DepthWalker walker;
    root.traverse(walker);
    // Adds the root itself. For an Invoice holding one ID with text, the element is level 1 and
    // its text level 2, so the depth is 3; a lone root has depth 1.
    return static_cast<std::size_t>(walker.deepest) + 1;
}

// The position must not lie beyond the end, or substr throws; at the very end the comparison is
// simply false.
bool startsWithAt(std::string_view text, std::size_t at, std::string_view word) {
    return text.substr(at, word.size()) == word;
}

// The comparison is exact and case-sensitive. Both the peek and the full reader use it, so they
// agree on which roots are invoices.
XmlKind kindOfName(std::string_view name) {
    if (name == "Invoice") {
        return XmlKind::ublInvoice;
    }
    if (name == "CreditNote") {
        return XmlKind::ublCreditNote;
    }
    if (name == "CrossIndustryInvoice") {
        return XmlKind::cii;
    }
    return XmlKind::none;
}

} // namespace

XmlKind invoiceXmlKind(std::string_view bytes) {
    // The prolog is skipped by hand so that no parser ever sees a large or hostile file here.
    std::size_t at = startsWithAt(bytes, 0, "\xEF\xBB\xBF") ? 3 : 0;
    // Each turn skips white space and then one processing instruction or comment, in whatever
    // order they come. An unterminated one moves the position to the end, so the next turn leaves
    // the loop and the answer is none.
    for (;;) {
        while (at < bytes.size() && isSpace(bytes[at])) {
            ++at;
        }
        if (startsWithAt(bytes, at, "<?")) {
            at = bytes.find("?>", at);
            at = at == std::string_view::npos ? bytes.size() : at + 2;
        } else if (startsWithAt(bytes, at, "<!--")) {
            at = bytes.find("-->", at);
            at = at == std::string_view::npos ? bytes.size() : at + 3;
        } else {
            break;
        }
    }
    // A DOCTYPE is not skipped: its name matches no invoice, so the answer is none. readInvoice
    // still sends such a file to readInvoiceXml, as it begins with "<", and the refusal there
    // explains why.
    if (at >= bytes.size() || bytes[at] != '<') {
        return XmlKind::none;
    }
    // The name ends at white space, ">" or "/". From "<ubl:Invoice xmlns" the name is
    // "ubl:Invoice", and the part after the colon decides.
    std::size_t end = at + 1;
    while (end < bytes.size() && !isSpace(bytes[end]) && bytes[end] != '>' && bytes[end] != '/') {
        ++end;
    }
    const std::string_view name = bytes.substr(at + 1, end - at - 1);
    const std::size_t colon = name.rfind(':');
    return kindOfName(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

ReadResult readInvoiceXml(std::string_view bytes) {
    ReadResult result;
    // The size is checked before parsing, because the tree takes memory in proportion to the
    // input.
    if (bytes.size() > maxXmlBytes) {
        result.message = "Die XML-Datei ist größer als 32 MB und wird nicht gelesen.";
        return result;
    }
    pugi::xml_document document;
    // The DOCTYPE is kept as a node only to refuse it below; pugixml never loads a DTD or an
    // external entity, and expands no entity but the five predefined ones.
    const unsigned options = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_pi;
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
    if (!parsed) {
        result.message = "Die Datei ist kein gültiges XML: " + parseProblem(parsed.status) +
                         " (bei Byte " + std::to_string(parsed.offset) + ").";
        return result;
    }
    // A DOCTYPE can stand only at the top level, beside the root, so the document's own children
    // are all that must be looked at.
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            result.message = "Die XML-Datei enthält eine DOCTYPE-Angabe; so eine Datei wird "
                             "zum Schutz vor eingeschleusten Inhalten nicht gelesen.";
            return result;
        }
    }
    // A successful parse guarantees a root element, since pugixml otherwise reports an error for a
    // whole document.
    const pugi::xml_node root = document.document_element();
    if (depthOfTree(root) > maxXmlDepth) {
        result.message = "Die XML-Datei ist tiefer als " + std::to_string(maxXmlDepth) +
                         " Ebenen verschachtelt und wird nicht gelesen.";
        return result;
    }
    Invoice invoice;
    // The kind is taken from the parsed root and not from the caller, because files that merely
    // look like XML are passed in too.
    switch (kindOfName(localName(root.name()))) {
    case XmlKind::none:
        result.message = "Die XML-Datei ist keine elektronische Rechnung (das Wurzelelement ist „" +
                         std::string(localName(root.name())) +
                         "“, erwartet sind Invoice, CreditNote oder CrossIndustryInvoice).";
        return result;
    case XmlKind::ublInvoice:
        readUbl(root, invoice, false);
        break;
    case XmlKind::ublCreditNote:
        readUbl(root, invoice, true);
        break;
    case XmlKind::cii:
        readCii(root, invoice);
        break;
    }
    // Runs after the reader has filled its fields, since the warnings depend on the finished data.
    addDataWarnings(invoice);
    // The invoice is set only here, so each refusal above returns a message and no half-filled
    // invoice.
    result.invoice = std::move(invoice);
    return result;
}

} // namespace quor::invoice
