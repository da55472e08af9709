/*
 * Checks how readInvoiceXml turns UBL and CII documents into one Invoice, which warnings it
 * attaches and which input it refuses. The builders ubl, ublMeans and cii assemble complete
 * documents from a few varying parts, so a case states only what differs from a good invoice.
 * Content a payment must not use still gives a readable invoice with warning codes, while damaged,
 * oversized or too deeply nested input gives no invoice and a German message. The last tests pin
 * down the depth bound, entity handling and the detection of the document kind from its root.
 */
#include "invoice/xml_invoice.h"
#include "tests/support/ubl_namespaces.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice {
namespace {

// Keeps the order of the warnings, so comparing the result with a list checks the number and order
// of the codes as well as their values.
std::vector<std::string> codesOf(const Invoice& invoice) {
    std::vector<std::string> out;
    for (const Warning w : invoice.warnings) {
        out.emplace_back(warningCode(w));
    }
    return out;
}

// A UBL invoice; the parts in braces are replaced per case.
std::string ubl(std::string_view means = "", std::string_view currency = "EUR",
                std::string_view payable = "2594.20", std::string_view terms = "") {
    // The currencyID attribute is fixed to EUR and does not follow the currency argument; a case
    // with CHF changes only DocumentCurrencyCode.
    std::string out =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
        quor::test::ublPrefixedInvoiceStart() +
        "\n"
        " <cbc:ID> R-2026-0815 </cbc:ID>\n"
        " <cbc:IssueDate>2026-12-14</cbc:IssueDate>\n"
        " <cbc:DueDate>2027-01-13</cbc:DueDate>\n"
        " <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>\n"
        " <cbc:DocumentCurrencyCode>{currency}</cbc:DocumentCurrencyCode>\n"
        " <cac:AccountingSupplierParty><cac:Party>\n"
        "  <cac:PartyName><cbc:Name>Müller Bau</cbc:Name></cac:PartyName>\n"
        "  <cac:PartyLegalEntity><cbc:RegistrationName>Müller Bau GmbH &amp; Co. KG"
        "</cbc:RegistrationName></cac:PartyLegalEntity>\n"
        " </cac:Party></cac:AccountingSupplierParty>\n"
        " <cac:AccountingCustomerParty><cac:Party><cac:PartyLegalEntity>"
        "<cbc:RegistrationName>Anna Schmidt</cbc:RegistrationName></cac:PartyLegalEntity>"
        "</cac:Party></cac:AccountingCustomerParty>\n"
        "{means}"
        " <cac:PaymentTerms><cbc:Note>{terms}</cbc:Note></cac:PaymentTerms>\n"
        " <cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"EUR\">{payable}"
        "</cbc:PayableAmount></cac:LegalMonetaryTotal>\n"
        "</ubl:Invoice>\n";
    // Replaces the first occurrence only, and the key must be present: otherwise find returns npos
    // and replace throws std::out_of_range. Values go in unescaped, which lets the means argument
    // carry whole elements, but a caller has to write &amp; for an ampersand itself.
    const auto put = [&out](std::string_view key, std::string_view value) {
        const std::size_t at = out.find(key);
        out.replace(at, key.size(), value);
    };
    put("{currency}", currency);
    put("{means}", means);
    put("{payable}", payable);
    put("{terms}", terms);
    return out;
}

// Builds one PaymentMeans element for the means argument of ubl; several can be joined, as the
// first test does. Empty arguments leave their element out instead of writing an empty one.
std::string ublMeans(std::string_view code, std::string_view iban, std::string_view name = "",
                     std::string_view bic = "", std::string_view paymentId = "") {
    std::string out =
        " <cac:PaymentMeans><cbc:PaymentMeansCode>" + std::string(code) + "</cbc:PaymentMeansCode>";
    if (!paymentId.empty()) {
        out += "<cbc:PaymentID>" + std::string(paymentId) + "</cbc:PaymentID>";
    }
    // Name and BIC are nested inside the account element, so without an IBAN they are dropped even
    // when given.
    if (!iban.empty()) {
        out += "<cac:PayeeFinancialAccount><cbc:ID>" + std::string(iban) + "</cbc:ID>";
        if (!name.empty()) {
            out += "<cbc:Name>" + std::string(name) + "</cbc:Name>";
        }
        if (!bic.empty()) {
            out += "<cac:FinancialInstitutionBranch><cbc:ID>" + std::string(bic) +
                   "</cbc:ID></cac:FinancialInstitutionBranch>";
        }
        out += "</cac:PayeeFinancialAccount>";
    }
    return out + "</cac:PaymentMeans>\n";
}

TEST(InvoiceXml, ReadsTheBusinessTermsOfAUblInvoice) {
    // The first account has an IBAN in groups of four and the second one without blanks; both must
    // come out without blanks. The terms mix a free sentence with two #SKONTO# lines, each closed
    // by the line break it needs.
    const std::string xml = ubl(ublMeans("58", "DE89 3704 0044 0532 0130 00", "Müller Bau GmbH",
                                         "COBADEFFXXX", "R-2026-0815 / K 17") +
                                    ublMeans("30", "DE02120300000000202051", "Müller Bau GmbH"),
                                "EUR", "2594.20",
                                "Zahlbar binnen 30 Tagen.\n#SKONTO#TAGE=7#PROZENT=2.00#\n"
                                "#SKONTO#TAGE=14#PROZENT=1.00#BASISBETRAG=2500.00#\n");
    const ReadResult read = readInvoiceXml(xml);
    ASSERT_TRUE(read.ok()) << read.message;
    const Invoice& invoice = *read.invoice;
    EXPECT_EQ(invoice.source, Source::ubl);
    EXPECT_EQ(invoice.type, DocumentType::invoice);
    // The ID element has a blank on each side of the number, and they are gone here.
    EXPECT_EQ(invoice.invoiceNumber, "R-2026-0815");
    EXPECT_EQ(values::isoDateText(invoice.issueDate), "2026-12-14");
    EXPECT_EQ(values::isoDateText(invoice.dueDate), "2027-01-13");
    EXPECT_EQ(invoice.currency, "EUR");
    ASSERT_TRUE(invoice.amountDue);
    EXPECT_EQ(invoice.amountDue->text(), "2594.20");
    // The supplier carries two names; the registered one is taken, not "Müller Bau" from
    // PartyName. The &amp; of the source is decoded.
    EXPECT_EQ(invoice.seller, "Müller Bau GmbH & Co. KG");
    EXPECT_EQ(invoice.buyer, "Anna Schmidt");
    EXPECT_EQ(invoice.payee, "");
    // Comes from the PaymentID of the first payment means. Blanks and the slash inside it are
    // kept.
    EXPECT_EQ(invoice.reference, "R-2026-0815 / K 17");
    ASSERT_EQ(invoice.accounts.size(), 2U);
    EXPECT_EQ(invoice.accounts[0].iban, "DE89370400440532013000");
    EXPECT_EQ(invoice.accounts[0].bic, "COBADEFFXXX");
    EXPECT_EQ(invoice.accounts[0].name, "Müller Bau GmbH");
    EXPECT_EQ(invoice.accounts[0].meansCode, "58");
    EXPECT_EQ(invoice.accounts[1].iban, "DE02120300000000202051");
    EXPECT_EQ(invoice.accounts[1].meansCode, "30");
    // With two usable accounts, the first in document order is proposed.
    EXPECT_EQ(invoice.proposedIban(), "DE89370400440532013000");
    // The name on the account wins over the seller, which has the longer name "Müller Bau GmbH &
    // Co. KG".
    EXPECT_EQ(invoice.holderName(), "Müller Bau GmbH");
    // The discounts are taken from the #SKONTO# lines in the note of the payment terms; this UBL
    // document has no other place that states them.
    ASSERT_EQ(invoice.discounts.size(), 2U);
    EXPECT_EQ(invoice.discounts[0].days, 7);
    EXPECT_EQ(invoice.discounts[0].percent.text(), "2.00");
    EXPECT_FALSE(invoice.discounts[0].base);
    ASSERT_TRUE(invoice.discounts[1].base);
    EXPECT_EQ(invoice.discounts[1].base->text(), "2500.00");
    EXPECT_TRUE(invoice.warnings.empty());
}

// Each document differs from a good invoice in one respect and must yield exactly one code. An
// invoice with a warning is still read, so the caller has to look at the warnings before using its
// data.
TEST(InvoiceXml, WarnsAboutWhatAPaymentMustNotTakeOver) {
    struct Case {
        std::string label;
        std::string xml;
        std::vector<std::string> codes;
    };
    // The wrong check digits keep the full 22 characters, while the short IBAN has 21 and reports
    // its length alone, without a second warning for the check digits. An amount of -12.5 with a
    // single decimal is still read as a number and counts as nothing due. The account name "anna
    // SCHMIDT" matches the buyer "Anna Schmidt", so neither case nor doubled blanks may hide that
    // they are the same.
    const Case cases[] = {
        {"check digits", ubl(ublMeans("58", "DE89370400440532013001")), {"iban-check"}},
        {"length", ubl(ublMeans("58", "DE8937040044053201300")), {"iban-length"}},
        {"direct debit", ubl(ublMeans("59", "")), {"direct-debit"}},
        {"currency", ubl(ublMeans("58", "DE89370400440532013000"), "CHF"), {"not-euro"}},
        {"zero due", ubl(ublMeans("58", "DE89370400440532013000"), "EUR", "0.00"), {"nothing-due"}},
        {"negative due",
         ubl(ublMeans("58", "DE89370400440532013000"), "EUR", "-12.5"),
         {"nothing-due"}},
        {"holder is buyer",
         ubl(ublMeans("58", "DE89370400440532013000", "anna  SCHMIDT")),
         {"holder-is-buyer"}},
        {"skonto",
         ubl(ublMeans("58", "DE89370400440532013000"), "EUR", "1.00",
             "#SKONTO#TAGE=7#PROZENT=2,00#\n"),
         {"skonto-grammar"}},
    };
    for (const Case& c : cases) {
        const ReadResult read = readInvoiceXml(c.xml);
        ASSERT_TRUE(read.ok()) << c.label << ": " << read.message;
        EXPECT_EQ(codesOf(*read.invoice), c.codes) << c.label;
    }
}

TEST(InvoiceXml, ReadsAUblCreditNote) {
    // The root uses a default namespace here, and cbc and cac are bound to the made-up names "c"
    // and "a", so reading the fields must not depend on the usual namespace names behind these
    // prefixes.
    const std::string xml =
        "<CreditNote xmlns=\"" + quor::test::ublNamespace("CreditNote-2") +
        "\""
        " xmlns:cbc=\"c\" xmlns:cac=\"a\"><cbc:ID>G-1</cbc:ID>"
        "<cbc:IssueDate>2026-02-28</cbc:IssueDate><cbc:CreditNoteTypeCode>381"
        "</cbc:CreditNoteTypeCode><cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>"
        "<cac:PaymentMeans><cbc:PaymentMeansCode>30</cbc:PaymentMeansCode>"
        "<cbc:PaymentDueDate>2026-03-31</cbc:PaymentDueDate></cac:PaymentMeans>"
        "<cac:LegalMonetaryTotal><cbc:PayableAmount>100</cbc:PayableAmount>"
        "</cac:LegalMonetaryTotal></CreditNote>";
    const ReadResult read = readInvoiceXml(xml);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read.invoice->type, DocumentType::creditNote);
    EXPECT_EQ(values::isoDateText(read.invoice->issueDate), "2026-02-28");
    // There is no DueDate element in this document; the date is taken from PaymentDueDate inside
    // the payment means.
    EXPECT_EQ(values::isoDateText(read.invoice->dueDate), "2026-03-31");
    // The source says "100" without decimals, and the text form always adds two.
    EXPECT_EQ(read.invoice->amountDue->text(), "100.00");
    EXPECT_EQ(codesOf(*read.invoice), std::vector<std::string>{"credit-note"});
}

// Builds a CII invoice in which only the type code and one block of the settlement vary. The block
// goes in as raw XML between the payment means and the totals, so the caller must pass complete
// elements or nothing.
std::string cii(std::string_view typeCode, std::string_view settlementExtra) {
    return std::string("<?xml version=\"1.0\"?>\n<!-- ZUGFeRD EXTENDED -->\n"
                       "<rsm:CrossIndustryInvoice "
                       "xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
                       "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusiness"
                       "InformationEntity:100\" "
                       "xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">"
                       "<rsm:ExchangedDocument><ram:ID>471102</ram:ID><ram:TypeCode>") +
           std::string(typeCode) +
           "</ram:TypeCode><ram:IssueDateTime><udt:DateTimeString format=\"102\">20240229"
           "</udt:DateTimeString></ram:IssueDateTime></rsm:ExchangedDocument>"
           "<rsm:SupplyChainTradeTransaction><ram:ApplicableHeaderTradeAgreement>"
           "<ram:SellerTradeParty><ram:Name>Lieferant GmbH</ram:Name></ram:SellerTradeParty>"
           "<ram:BuyerTradeParty><ram:Name>Kunde AG</ram:Name></ram:BuyerTradeParty>"
           "</ram:ApplicableHeaderTradeAgreement><ram:ApplicableHeaderTradeSettlement>"
           "<ram:PaymentReference>471102</ram:PaymentReference>"
           "<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>"
           "<ram:PayeeTradeParty><ram:Name>Factoring Bank</ram:Name></ram:PayeeTradeParty>"
           "<ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode>"
           "<ram:PayeePartyCreditorFinancialAccount><ram:IBANID>DE02120300000000202051"
           "</ram:IBANID><ram:AccountName>Factoring Bank AG</ram:AccountName>"
           "</ram:PayeePartyCreditorFinancialAccount>"
           "<ram:PayeeSpecifiedCreditorFinancialInstitution><ram:BICID>BYLADEM1001</ram:BICID>"
           "</ram:PayeeSpecifiedCreditorFinancialInstitution>"
           "</ram:SpecifiedTradeSettlementPaymentMeans>" +
           std::string(settlementExtra) +
           "<ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
           "<ram:DuePayableAmount>529.87</ram:DuePayableAmount>"
           "</ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
           "</ram:ApplicableHeaderTradeSettlement></rsm:SupplyChainTradeTransaction>"
           "</rsm:CrossIndustryInvoice>";
}

TEST(InvoiceXml, ReadsACiiInvoiceWithStructuredDiscounts) {
    // The description has no #SKONTO# line, so the one discount must come from the structured
    // ApplicableTradePaymentDiscountTerms element.
    const std::string xml =
        cii("380", "<ram:SpecifiedTradePaymentTerms><ram:Description>Skonto wie vereinbart"
                   "</ram:Description><ram:DueDateDateTime><udt:DateTimeString format=\"102\">"
                   "20240330</udt:DateTimeString></ram:DueDateDateTime>"
                   "<ram:ApplicableTradePaymentDiscountTerms><ram:BasisPeriodMeasure "
                   "unitCode=\"DAY\">10</ram:BasisPeriodMeasure><ram:BasisAmount>500.00"
                   "</ram:BasisAmount><ram:CalculationPercent>3.000</ram:CalculationPercent>"
                   "</ram:ApplicableTradePaymentDiscountTerms>"
                   "</ram:SpecifiedTradePaymentTerms>");
    const ReadResult read = readInvoiceXml(xml);
    ASSERT_TRUE(read.ok()) << read.message;
    const Invoice& invoice = *read.invoice;
    EXPECT_EQ(invoice.source, Source::cii);
    EXPECT_EQ(invoice.invoiceNumber, "471102");
    // Format 102 writes a date as eight digits, year first. 29 February exists because 2024 is a
    // leap year.
    EXPECT_EQ(values::isoDateText(invoice.issueDate), "2024-02-29");
    EXPECT_EQ(values::isoDateText(invoice.dueDate), "2024-03-30");
    EXPECT_EQ(invoice.seller, "Lieferant GmbH");
    EXPECT_EQ(invoice.payee, "Factoring Bank");
    EXPECT_EQ(invoice.reference, "471102");
    EXPECT_EQ(invoice.paymentTerms, "Skonto wie vereinbart");
    EXPECT_EQ(invoice.amountDue->text(), "529.87");
    ASSERT_EQ(invoice.accounts.size(), 1U);
    EXPECT_EQ(invoice.accounts[0].iban, "DE02120300000000202051");
    EXPECT_EQ(invoice.accounts[0].bic, "BYLADEM1001");
    EXPECT_EQ(invoice.accounts[0].name, "Factoring Bank AG");
    // Payee and account name differ, "Factoring Bank" and "Factoring Bank AG"; the account name is
    // preferred.
    EXPECT_EQ(invoice.holderName(), "Factoring Bank AG");
    ASSERT_EQ(invoice.discounts.size(), 1U);
    EXPECT_EQ(invoice.discounts[0].days, 10);
    // The source has 3.000. A third decimal of zero is accepted in this element, whereas a
    // #SKONTO# line with 1.000 is broken.
    EXPECT_EQ(invoice.discounts[0].percent.text(), "3.00");
    EXPECT_EQ(invoice.discounts[0].base->text(), "500.00");
    EXPECT_TRUE(invoice.warnings.empty());
}

TEST(InvoiceXml, ACiiCreditNoteCodeAndAWrongDateAreSeen) {
    const ReadResult read = readInvoiceXml(cii("381", ""));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.invoice->type, DocumentType::creditNote);
    EXPECT_EQ(codesOf(*read.invoice), std::vector<std::string>{"credit-note"});

    std::string feb30 = cii("380", "");
    // One day past the leap day: eight valid digits that name no day of the calendar. The invoice
    // is still read, and the issue date becomes 0, the value for no date.
    feb30.replace(feb30.find("20240229"), 8, "20240230");
    EXPECT_EQ(readInvoiceXml(feb30).invoice->issueDate, 0);
}

// A refused file gives no invoice, and its message must contain the fragment listed with the case.
// The fragments are short, so the wording around them may change.
TEST(InvoiceXml, RefusesHostileAndDamagedFilesWithAGermanMessage) {
    struct Case {
        std::string label;
        std::string xml;
        std::string_view message;
    };
    // Together with the root, the 200 elements make 201 levels. This must stay above maxXmlDepth,
    // or the case would be read as an ordinary invoice; raising the bound that far needs a larger
    // count in both loops.
    std::string deep = "<Invoice>";
    for (int i = 0; i < 200; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i < 200; ++i) {
        deep += "</a>";
    }
    deep += "</Invoice>";
    // A DOCTYPE is refused in each of its forms here: with an external entity, with nested
    // internal entities, and with an external DTD but no entity at all. The cut at 400 bytes falls
    // inside the document, leaving elements open. A wrong root is named in the message, so a user
    // can see what was loaded instead.
    const Case cases[] = {
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE Invoice [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
         "<Invoice><ID>&xxe;</ID></Invoice>",
         "DOCTYPE"},
        {"entity expansion",
         "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
         "<Invoice><ID>&lol2;</ID></Invoice>",
         "DOCTYPE"},
        {"external DTD", "<!DOCTYPE Invoice SYSTEM \"http://example.org/x.dtd\"><Invoice/>",
         "DOCTYPE"},
        {"not XML", "%PDF-1.7 nothing", "kein gültiges XML"},
        {"cut off", ubl().substr(0, 400), "kein gültiges XML"},
        {"wrong root", "<Order><ID>1</ID></Order>", "„Order“"},
        {"too deep", deep, "verschachtelt"},
        {"empty", "", "kein gültiges XML"},
    };
    for (const Case& c : cases) {
        const ReadResult read = readInvoiceXml(c.xml);
        EXPECT_FALSE(read.ok()) << c.label;
        EXPECT_NE(read.message.find(c.message), std::string::npos)
            << c.label << ": " << read.message;
    }
    // One byte over the limit and nothing but blanks. The message names the size and not invalid
    // XML, so the length has to be checked before the content is parsed.
    const std::string huge(maxXmlBytes + 1, ' ');
    EXPECT_NE(readInvoiceXml(huge).message.find("32 MB"), std::string::npos);
}

// The bound counts levels exactly: the root is level 1, and a text inside an element is a level
// below it; the same in UTF-16.
TEST(InvoiceXml, TheDepthBoundCountsElementsExactly) {
    // Builds a document whose deepest node lies at exactly the given level, for 3 or more levels.
    // With 5 it is Invoice, two a, f and the text in f. The tags inside the comment, the CDATA
    // section and the processing instruction are no elements and must not count, nor may the > and
    // /> inside quoted attributes end a tag early.
    const auto nested = [](std::size_t levels) {
        std::string xml = "<Invoice><!-- <a> --><![CDATA[<b>]]><?pi <c>?><e a=\"/>\" b='>'/>";
        // Invoice, levels - 3 of a, f and its text at the bottom.
        for (std::size_t i = 3; i < levels; ++i) {
            // The quoted >/ must not make this look like a closed element, and the empty f beside
            // the next a must give its level back; counting it as open would add a level per
            // round.
            xml += "<a x=\">/\">text<f/>";
        }
        xml += "<f>text</f>";
        for (std::size_t i = 3; i < levels; ++i) {
            xml += "</a>";
        }
        return xml + "</Invoice>";
    };
    // Writes the byte order mark for little endian, then a zero byte after each character. That is
    // valid UTF-16 only for ASCII input, which nested provides.
    const auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (const char c : ascii) {
            out += c;
            out += '\0';
        }
        return out;
    };
    // The bound itself is allowed and one level more is refused, so a count that is off by one
    // fails on one side. The document has no number, amount or account and still reads as ok.
    EXPECT_TRUE(readInvoiceXml(nested(maxXmlDepth)).ok())
        << readInvoiceXml(nested(maxXmlDepth)).message;
    EXPECT_FALSE(readInvoiceXml(nested(maxXmlDepth + 1)).ok());
    // In UTF-16 a zero byte follows each < and >, so depth counting has to decode the text first
    // or step over two bytes at a time.
    EXPECT_TRUE(readInvoiceXml(utf16(nested(maxXmlDepth))).ok());
    EXPECT_FALSE(readInvoiceXml(utf16(nested(maxXmlDepth + 1))).ok());
}

TEST(InvoiceXml, AnUndeclaredEntityStaysText) {
    std::string xml = ubl(ublMeans("58", "DE89370400440532013000"));
    // The length 11 is that of "R-2026-0815". The first match is the invoice number, and ublMeans
    // is called without a payment ID, so no other field changes.
    xml.replace(xml.find("R-2026-0815"), 11, "&x;");
    const ReadResult read = readInvoiceXml(xml);
    ASSERT_TRUE(read.ok()) << read.message;
    // With no DOCTYPE to declare it, the reference stays as the literal characters; the file is
    // neither refused nor the field emptied.
    EXPECT_EQ(read.invoice->invoiceNumber, "&x;");
}

// A prefix on the root is ignored, and a byte order mark, XML declaration or comment before it is
// skipped. A bare CreditNote without a namespace still counts, while an unknown root, plain text
// and empty input all give none.
TEST(InvoiceXml, KindIsTakenFromTheRootElement) {
    EXPECT_EQ(invoiceXmlKind(ubl()), XmlKind::ublInvoice);
    EXPECT_EQ(invoiceXmlKind(cii("380", "")), XmlKind::cii);
    EXPECT_EQ(invoiceXmlKind("\xEF\xBB\xBF<?xml version='1.0'?><!-- x --><CreditNote/>"),
              XmlKind::ublCreditNote);
    EXPECT_EQ(invoiceXmlKind("<x:Order/>"), XmlKind::none);
    EXPECT_EQ(invoiceXmlKind("Invoice"), XmlKind::none);
    EXPECT_EQ(invoiceXmlKind(""), XmlKind::none);
}

} // namespace
} // namespace quor::invoice
