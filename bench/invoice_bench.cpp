// Reading invoices against their peers in the same run: an XRechnung against pugixml parsing the
// same bytes into a DOM, a GiroCode on a 150-dpi A4 scan against ZXing on the same picture, and
// a ZUGFeRD PDF from its bytes to the invoice.
#include "bench/goal_report.h"
#include "invoice/epc_reader.h"
#include "invoice/picture.h"
#include "invoice/read_invoice.h"
#include "invoice/xml_invoice.h"
#include "tests/invoice/invoice_fixtures.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <string>

namespace {

// A CII XRechnung of the usual shape: header, parties, payment, 40 invoice lines.
std::string xrechnung() {
    std::string lines;
    // The 40 lines add up to the total further down: each is 4 pieces at 12.50, so 50.00, together
    // 2000.00, and with 19 % tax 2380.00, the DuePayableAmount. A change to the count, the price
    // or the rate needs a new total there to keep the invoice consistent.
    for (int i = 1; i <= 40; ++i) {
        const std::string n = std::to_string(i);
        lines += "<ram:IncludedSupplyChainTradeLineItem><ram:AssociatedDocumentLineDocument>"
                 "<ram:LineID>" +
                 n +
                 "</ram:LineID></ram:AssociatedDocumentLineDocument><ram:SpecifiedTradeProduct>"
                 "<ram:SellerAssignedID>ART-" +
                 n + "</ram:SellerAssignedID><ram:Name>Schrauben M" + n +
                 " verzinkt, Packung zu 100 Stück</ram:Name></ram:SpecifiedTradeProduct>"
                 "<ram:SpecifiedLineTradeAgreement><ram:NetPriceProductTradePrice>"
                 "<ram:ChargeAmount>12.50</ram:ChargeAmount></ram:NetPriceProductTradePrice>"
                 "</ram:SpecifiedLineTradeAgreement><ram:SpecifiedLineTradeDelivery>"
                 "<ram:BilledQuantity unitCode=\"H87\">4</ram:BilledQuantity>"
                 "</ram:SpecifiedLineTradeDelivery><ram:SpecifiedLineTradeSettlement>"
                 "<ram:ApplicableTradeTax><ram:TypeCode>VAT</ram:TypeCode><ram:CategoryCode>S"
                 "</ram:CategoryCode><ram:RateApplicablePercent>19</ram:RateApplicablePercent>"
                 "</ram:ApplicableTradeTax><ram:SpecifiedTradeSettlementLineMonetarySummation>"
                 "<ram:LineTotalAmount>50.00</ram:LineTotalAmount>"
                 "</ram:SpecifiedTradeSettlementLineMonetarySummation>"
                 "</ram:SpecifiedLineTradeSettlement></ram:IncludedSupplyChainTradeLineItem>\n";
    }
    // The lines go in ahead of the header agreement and settlement, inside the transaction
    // element. The literals hold umlauts as they stand, so this source has to stay UTF-8 to match
    // the encoding the XML declares. The payment terms carry two discount steps, 2 % within 7 days
    // and 1 % within 14.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice "
           "xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
           "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusiness"
           "InformationEntity:100\" "
           "xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">\n"
           "<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>"
           "<ram:ID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"
           "</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter>"
           "</rsm:ExchangedDocumentContext>\n<rsm:ExchangedDocument><ram:ID>R-2026-0815</ram:ID>"
           "<ram:TypeCode>380</ram:TypeCode><ram:IssueDateTime><udt:DateTimeString "
           "format=\"102\">20261214</udt:DateTimeString></ram:IssueDateTime>"
           "</rsm:ExchangedDocument>\n<rsm:SupplyChainTradeTransaction>\n" +
           lines +
           "<ram:ApplicableHeaderTradeAgreement><ram:BuyerReference>04011000-12345-34"
           "</ram:BuyerReference><ram:SellerTradeParty><ram:Name>Müller Bau GmbH</ram:Name>"
           "</ram:SellerTradeParty><ram:BuyerTradeParty><ram:Name>Stadt Musterhausen</ram:Name>"
           "</ram:BuyerTradeParty></ram:ApplicableHeaderTradeAgreement>"
           "<ram:ApplicableHeaderTradeSettlement><ram:PaymentReference>R-2026-0815"
           "</ram:PaymentReference><ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>"
           "<ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode>"
           "<ram:PayeePartyCreditorFinancialAccount><ram:IBANID>DE89370400440532013000"
           "</ram:IBANID><ram:AccountName>Müller Bau GmbH</ram:AccountName>"
           "</ram:PayeePartyCreditorFinancialAccount></ram:SpecifiedTradeSettlementPaymentMeans>"
           "<ram:SpecifiedTradePaymentTerms><ram:Description>#SKONTO#TAGE=7#PROZENT=2.00#\n"
           "#SKONTO#TAGE=14#PROZENT=1.00#\n</ram:Description></ram:SpecifiedTradePaymentTerms>"
           "<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:DuePayableAmount>2380.00"
           "</ram:DuePayableAmount></ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
           "</ram:ApplicableHeaderTradeSettlement>\n</rsm:SupplyChainTradeTransaction>\n"
           "</rsm:CrossIndustryInvoice>\n";
}

void BM_ReadXRechnung(benchmark::State& state) {
    // Built before the loop, so only the reading is timed. BM_PugixmlDom calls xrechnung() as well
    // and gets identical bytes, which the ratio of the two depends on.
    const std::string bytes = xrechnung();
    for (auto _ : state) {
        const quor::invoice::ReadResult read = quor::invoice::readInvoiceXml(bytes);
        benchmark::DoNotOptimize(read.invoice);
    }
}
BENCHMARK(BM_ReadXRechnung);

// Peer: pugixml parsing the same bytes into its DOM with the same options, nothing taken out.
void BM_PugixmlDom(benchmark::State& state) {
    const std::string bytes = xrechnung();
    for (auto _ : state) {
        pugi::xml_document document;
        // load_buffer parses a copy of its own, so bytes stays untouched for the next round. The
        // flags keep a DOCTYPE as a node and leave processing instructions out, and encoding_auto
        // works out the encoding from the bytes.
        const pugi::xml_parse_result parsed = document.load_buffer(
            bytes.data(), bytes.size(),
            (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_pi, pugi::encoding_auto);
        benchmark::DoNotOptimize(parsed.status);
    }
}
BENCHMARK(BM_PugixmlDom);

// One field per line, as a GiroCode has it: version 002, then 1 for UTF-8, which is why the
// umlauts are two-byte escapes. The BIC is empty, and so are the two lines after the amount,
// purpose code and structured reference, so the text falls on the last line. No escape here is
// followed by a letter that reads as a hex digit; a new name must keep to that or split the
// literal.
constexpr std::string_view kPayload =
    "BCD\n002\n1\nSCT\n\nSanit\xC3\xA4r \xC3\x96zt\xC3\xBCrk e.K.\nDE75512108001245126199\n"
    "EUR1234.56\n\n\nRE 0815 vom 14.12.2026";

// An A4 page at 150 dpi with a 3 cm code in its lower right, turned, blurred and noisy.
const quor::invoice::GrayPicture& scannedPage() {
    // 1240 by 1754 pixels is A4 at 150 dpi: 8.27 and 11.69 inches times 150. The page is made on
    // the first call and then shared, so both scan benchmarks see the same pixels.
    static const quor::invoice::GrayPicture page = quor::invoice::test::scanned(
        quor::invoice::test::qrPicture(kPayload, 4, 1240, 1754, 900, 1350), 2.0, 3, 25);
    return page;
}

void BM_GiroCodeFromScan(benchmark::State& state) {
    for (auto _ : state) {
        std::string iban;
        // A picture may hold several QR codes, and a QR code need not be a GiroCode, so each
        // payload is tried. fields is read only after ok(); with more than one GiroCode the last
        // one's IBAN stays.
        for (const std::string& payload : quor::invoice::qrPayloads(scannedPage())) {
            const quor::invoice::GiroCodeRead read = quor::invoice::readGiroCode(payload);
            if (read.ok()) {
                iban = read.fields->iban;
            }
        }
        // An empty IBAN means that no payload read as a GiroCode; the run is then reported as an
        // error.
        if (iban.empty()) {
            state.SkipWithError("kein GiroCode gefunden");
        }
        benchmark::DoNotOptimize(iban);
    }
}
BENCHMARK(BM_GiroCodeFromScan)->Unit(benchmark::kMillisecond);

// Peer: ZXing's own reading of QR codes on the same picture.
void BM_ZxingOnScan(benchmark::State& state) {
    const quor::invoice::GrayPicture& page = scannedPage();
    // The view only points into page.pixels, which the static in scannedPage keeps alive. Lum is
    // one byte per pixel, and with no stride given ZXing takes the rows to follow each other
    // without padding.
    const ZXing::ImageView view(page.pixels.data(), page.width, page.height,
                                ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    for (auto _ : state) {
        const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
        if (results.empty()) {
            state.SkipWithError("kein QR-Code gefunden");
        }
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_ZxingOnScan)->Unit(benchmark::kMillisecond);

// A ZUGFeRD PDF: a page of text and the invoice attached.
void BM_ZugferdPdf(benchmark::State& state) {
    // The attachment is the same XML that BM_ReadXRechnung reads, so the gap between the two times
    // is roughly the cost of getting it out of the PDF. The name carries its parentheses because
    // PDF writes a string that way.
    const std::string pdf =
        quor::invoice::test::pdfFile("BT /F1 12 Tf 72 770 Td (Rechnung R-2026-0815) Tj ET\n",
                                     nullptr, {{"(factur-x.xml)", xrechnung()}});
    for (auto _ : state) {
        const quor::invoice::ReadResult read = quor::invoice::readInvoice(pdf);
        if (!read.ok()) {
            state.SkipWithError("PDF nicht gelesen");
        }
        benchmark::DoNotOptimize(read.invoice);
    }
}
BENCHMARK(BM_ZugferdPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The benchmarks are named by strings that the compiler does not tie to the functions above,
    // so a renamed function needs its new name here too.
    return quor::bench::runWithGoals(
        argc, argv,
        {{"readInvoiceXml / pugixml DOM parse", "BM_ReadXRechnung", "BM_PugixmlDom", 1.5},
         {"GiroCode on a 150-dpi A4 scan / ZXing", "BM_GiroCodeFromScan", "BM_ZxingOnScan", 1.2},
         {"ZUGFeRD PDF end to end", "BM_ZugferdPdf", "", 50.0}});
}
