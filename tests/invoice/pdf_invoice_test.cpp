/*
 * Checks how readInvoice gets an invoice out of a PDF: from attached XML, wherever the file lists
 * it, or else from a GiroCode on the page. The PDFs are built in memory by pdfFile from drawing
 * operators, an optional picture and attachments, so each test varies one thing. The results fall
 * into three groups: an invoice with data, a readable PDF with the warning noInvoiceData, and a
 * failed read with a message.
 */
#include "invoice/read_invoice.h"
#include "tests/invoice/invoice_fixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quor::invoice {
namespace {

// A short CII invoice with just the values the tests ask for: number ZF-7, 77.10 EUR due and one
// IBAN. The prefixes ram and udt are bound to dummy names, so reading it must not depend on those
// two namespaces.
constexpr std::string_view kCii =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:standard:"
    "CrossIndustryInvoice:100\" xmlns:ram=\"r\" xmlns:udt=\"u\"><rsm:ExchangedDocument>"
    "<ram:ID>ZF-7</ram:ID><ram:TypeCode>380</ram:TypeCode><ram:IssueDateTime>"
    "<udt:DateTimeString format=\"102\">20261201</udt:DateTimeString></ram:IssueDateTime>"
    "</rsm:ExchangedDocument><rsm:SupplyChainTradeTransaction>"
    "<ram:ApplicableHeaderTradeAgreement><ram:SellerTradeParty><ram:Name>Stadtwerke</ram:Name>"
    "</ram:SellerTradeParty></ram:ApplicableHeaderTradeAgreement>"
    "<ram:ApplicableHeaderTradeSettlement><ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>"
    "<ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode>"
    "<ram:PayeePartyCreditorFinancialAccount><ram:IBANID>DE89370400440532013000</ram:IBANID>"
    "</ram:PayeePartyCreditorFinancialAccount></ram:SpecifiedTradeSettlementPaymentMeans>"
    "<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:DuePayableAmount>77.10"
    "</ram:DuePayableAmount></ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
    "</ram:ApplicableHeaderTradeSettlement></rsm:SupplyChainTradeTransaction>"
    "</rsm:CrossIndustryInvoice>\n";

// The lines stand in the fixed order of the GiroCode format. The empty line after the amount is
// the purpose; without it the creditor reference would slip into the purpose's place.
constexpr std::string_view kPayload =
    "BCD\n002\n1\nSCT\nBYLADEM1001\nM\xC3\xBCller Heizung\nDE02120300000000202051\nEUR99.95\n"
    "\nRF18539007547034";

// Plain text on the page, so that a PDF without attachment or code still has something drawn on
// it.
constexpr std::string_view kText = "BT /F1 12 Tf 72 770 Td (Rechnung) Tj ET\n";

TEST(PdfInvoice, ReadsTheAttachedXmlWhateverItsName) {
    // The name in UTF-16 and one that says nothing: the content decides, and a file beside it
    // that is no invoice is passed over.
    const std::vector<std::vector<test::PdfAttachment>> variants = {
        {{"(factur-x.xml)", std::string(kCii)}},
        {{"<FEFF007A007500670066006500720064002D0069006E0076006F006900630065002E0078006D006C>",
          std::string(kCii)}},
        {{"(logo.xml)", "<svg/>"}, {"(anhang.bin)", std::string(kCii)}},
    };
    for (const std::vector<test::PdfAttachment>& attachments : variants) {
        // With no place given, an attachment is listed everywhere, so the same XML can be reached
        // by two ways and still has to give one invoice.
        const ReadResult read = readInvoice(test::pdfFile(kText, nullptr, attachments));
        ASSERT_TRUE(read.ok()) << read.message;
        EXPECT_EQ(read.invoice->source, Source::pdf);
        EXPECT_EQ(read.invoice->invoiceNumber, "ZF-7");
        EXPECT_EQ(read.invoice->amountDue->text(), "77.10");
        EXPECT_EQ(read.invoice->proposedIban(), "DE89370400440532013000");
        // The data came from the XML; no code is on the page, and none may be made up from the
        // payment data.
        EXPECT_FALSE(read.invoice->girocode);
        EXPECT_TRUE(read.invoice->warnings.empty());
    }
}

TEST(PdfInvoice, FindsTheXmlWhereverThePdfListsIt) {
    using test::PdfListing;
    const std::string utf16 =
        "<FEFF007A007500670066006500720064002D0069006E0076006F006900630065002E0078006D006C>";
    const std::string cii(kCii);
    // The label goes into each failure message, because the attachments themselves would be
    // unreadable there.
    struct Case {
        const char* label;
        std::vector<test::PdfAttachment> attachments;
    };
    // Each way of listing is tried alone, so a reader that follows just the name tree or just the
    // catalogue fails here. In the third case the search has to go on after /AF has led to
    // something that is no invoice.
    const std::vector<Case> cases = {
        {"only /AF", {{"(factur-x.xml)", cii, PdfListing::catalogAf}}},
        {"only /AF, UTF-16 name", {{utf16, cii, PdfListing::catalogAf}}},
        {"/AF names a picture, the XML in the name tree",
         {{"(logo.png)", "\x89PNG\r\n", PdfListing::catalogAf},
          {"(xrechnung.xml)", cii, PdfListing::nameTree}}},
        {"the page's /AF", {{"(factur-x.xml)", cii, PdfListing::pageAf}}},
        {"a file-attachment annotation", {{"(factur-x.xml)", cii, PdfListing::annotation}}},
    };
    for (const Case& c : cases) {
        const ReadResult read = readInvoice(test::pdfFile(kText, nullptr, c.attachments));
        ASSERT_TRUE(read.ok()) << c.label << ": " << read.message;
        EXPECT_EQ(read.invoice->source, Source::pdf) << c.label;
        EXPECT_EQ(read.invoice->invoiceNumber, "ZF-7") << c.label;
        EXPECT_EQ(read.invoice->amountDue->text(), "77.10") << c.label;
        EXPECT_TRUE(read.invoice->warnings.empty()) << c.label;
    }
}

TEST(PdfInvoice, ADamagedAfListStillLeavesTheNameTree) {
    // Object 4 is the page's drawing, a stream that is no attachment.
    const std::vector<std::string> lists = {
        "(factur-x.xml)",
        "<< /F 4 0 R >>",
        "[<< /Type /Filespec /F (factur-x.xml) >>]",
        "[<< /EF (kaputt) >> << /EF << /F 99 0 R /UF 1 0 R >> >> 4 0 R null 1 0 R]",
        "[<< /EF << /F 4 0 R >> >> [[[]]] /Name 12]",
    };
    // The lists range from a bare string and a dictionary in place of an array to entries without
    // a file, references to objects that are no attachment, and nested empty arrays. None of them
    // leads to the XML, so the name tree has to.
    for (const std::string& list : lists) {
        // The last argument replaces the catalogue's /AF value, while the attachment itself stays
        // listed in the name tree.
        const ReadResult read = readInvoice(test::pdfFile(
            kText, nullptr, {{"(factur-x.xml)", std::string(kCii), test::PdfListing::nameTree}},
            list));
        ASSERT_TRUE(read.ok()) << list << ": " << read.message;
        EXPECT_EQ(read.invoice->invoiceNumber, "ZF-7") << list;
    }
    // And with nothing behind it, the PDF has no invoice data.
    const ReadResult read =
        readInvoice(test::pdfFile(kText, nullptr, {}, "[<< /EF << /F 4 0 R >> >> 7 0 R]"));
    // A PDF without invoice data is a successful read with a warning, not an error, even when its
    // /AF points at the page's drawing.
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read.invoice->warnings, std::vector<Warning>{Warning::noInvoiceData});
}

TEST(PdfInvoice, ADamagedAttachedInvoiceIsNamed) {
    std::string broken(kCii);
    // Half of the text still has the root element, so the file can be recognised as an invoice,
    // but it is no longer well-formed XML.
    broken.resize(broken.size() / 2);
    const ReadResult read =
        readInvoice(test::pdfFile(kText, nullptr, {{"(factur-x.xml)", broken}}));
    // Unlike a file that is no invoice, a damaged one is not passed over: reporting noInvoiceData
    // would hide that an invoice was attached.
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.message.find("angehängte Rechnung"), std::string::npos) << read.message;
}

// A failed ASSERT leaves this helper and not the test that called it, so the vector case still
// runs when the raster case fails.
void expectCode(const ReadResult& read, std::string_view label) {
    ASSERT_TRUE(read.ok()) << label << ": " << read.message;
    EXPECT_EQ(read.invoice->source, Source::pdf) << label;
    ASSERT_TRUE(read.invoice->girocode) << label;
    EXPECT_EQ(read.invoice->girocode->name, "M\xC3\xBCller Heizung") << label;
    EXPECT_EQ(read.invoice->girocode->bic, "BYLADEM1001") << label;
    // The amount is kept without the currency: "EUR99.95" in the payload becomes "99.95".
    EXPECT_EQ(read.invoice->girocode->amount, "99.95") << label;
    EXPECT_EQ(read.invoice->girocode->creditorReference, "RF18539007547034") << label;
    // The code's creditor reference also becomes the invoice's own reference.
    EXPECT_EQ(read.invoice->reference, "RF18539007547034") << label;
    EXPECT_TRUE(read.invoice->warnings.empty()) << label;
}

TEST(PdfInvoice, FindsAGiroCodeDrawnAsPictureOrAsPaths) {
    // One pixel per module is the smallest picture possible, so the code can be read only if the
    // page or picture is brought to a larger scale first.
    const GrayPicture code = test::qrPicture(kPayload, 1);
    // The picture is placed 3 cm wide at the lower right of the page.
    const std::string raster = std::string(kText) + "q 85 0 0 85 440 60 cm /Im0 Do Q\n";
    expectCode(readInvoice(test::pdfFile(raster, &code, {})), "raster");
    // Here no picture is in the file: the modules are filled rectangles of 1.8 points, so the code
    // shows up only when the page is drawn.
    expectCode(readInvoice(test::pdfFile(
                   std::string(kText) + test::vectorQr(kPayload, 1.8, 420, 640), nullptr, {})),
               "vector");
}

TEST(PdfInvoice, APdfWithNeitherHasNoInvoiceData) {
    const ReadResult read = readInvoice(test::pdfFile(kText, nullptr, {}));
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read.invoice->warnings, std::vector<Warning>{Warning::noInvoiceData});
    EXPECT_EQ(std::string(warningText(Warning::noInvoiceData)),
              "In dieser Datei ist keine elektronische Rechnung und kein GiroCode.");
}

TEST(PdfInvoice, ADamagedPdfGetsAMessage) {
    const std::string pdf = test::pdfFile(kText, nullptr, {{"(factur-x.xml)", std::string(kCii)}});
    // One input has a PDF header and nothing usable after it; the other is a good file cut off
    // after 200 bytes.
    for (const std::string& bytes : {std::string("%PDF-1.7\n garbage"), pdf.substr(0, 200)}) {
        const ReadResult read = readInvoice(bytes);
        if (read.ok()) {
            // A PDF reader may repair a cut file; then nothing of the invoice is left.
            EXPECT_TRUE(read.invoice->has(Warning::noInvoiceData));
        } else {
            EXPECT_NE(read.message.find("PDF-Datei"), std::string::npos) << read.message;
        }
    }
}

} // namespace
} // namespace quor::invoice
