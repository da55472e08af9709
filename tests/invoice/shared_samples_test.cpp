// Reads the sample invoices beside the checkout in place and checks the facts their XML holds.
#include "invoice/epc_reader.h"
#include "invoice/read_invoice.h"
#include "invoice/xml_invoice.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quor::invoice {
namespace {

namespace fs = std::filesystem;

// The path is set by the build. The folder may be absent, which SharedInvoices checks before each
// test.
const fs::path kShared = QUOR_SHARED_INVOICES;

// Binary mode keeps the bytes as they are, which the PDFs and the comparisons need. A file that
// cannot be opened gives an empty string, so the failure shows up in the caller's checks.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Declared here because xmlFiles uses it before its definition further down.
std::vector<fs::path> filesEndingIn(const std::string& folder, const std::string& extension);

std::vector<fs::path> xmlFiles(const std::string& folder) {
    return filesEndingIn(folder, ".xml");
}

// A set, so that neither the order of the warnings nor a repeated one matters when compared with
// kWarned.
std::set<std::string> codesOf(const Invoice& invoice) {
    std::set<std::string> out;
    for (const Warning w : invoice.warnings) {
        out.emplace(warningCode(w));
    }
    return out;
}

// Takes out the space character alone; tabs and line breaks stay.
std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The first match's group, found in the raw bytes without an XML parser.
std::string firstMatch(const std::string& bytes, const std::string& pattern) {
    std::smatch match;
    const std::regex re(pattern);
    // The pattern needs one group, whose text is returned. No match and an empty group both give
    // an empty string, so callers that need a value have to check for it.
    return std::regex_search(bytes, match, re) ? match[1].str() : std::string();
}

// The facts the reader took are those the XML's bytes hold.
void expectFactsOf(const Invoice& invoice, const std::string& bytes, const std::string& name) {
    EXPECT_FALSE(invoice.invoiceNumber.empty()) << name;
    // With the brackets around it the number has to be the whole text of an element: "12" is not
    // found inside ">4123<".
    EXPECT_NE(bytes.find(">" + invoice.invoiceNumber + "<"), std::string::npos) << name;
    // A date of 0 stands for none read.
    EXPECT_NE(invoice.issueDate, 0) << name;
    // One pattern serves both syntaxes: DuePayableAmount in CII and PayableAmount in UBL, with or
    // without a prefix. `[^>]*` skips attributes, so `<cbc:PayableAmount currencyID="EUR">77.10<`
    // gives 77.10.
    const std::string due =
        firstMatch(bytes, R"(<(?:\w+:)?(?:DuePayableAmount|PayableAmount)\b[^>]*>\s*([^<]*?)\s*<)");
    // A failed ASSERT ends this helper for the one file; the calling loop goes on to its next
    // check.
    ASSERT_TRUE(invoice.amountDue) << name;
    ASSERT_TRUE(readDecimal(due)) << name << ": " << due;
    // The raw text goes through readDecimal as well, so both sides are written in the same form
    // before they are compared.
    EXPECT_EQ(invoice.amountDue->text(), readDecimal(due)->text()) << name;
    const std::string currency = firstMatch(
        bytes, R"(<(?:\w+:)?(?:DocumentCurrencyCode|InvoiceCurrencyCode)>\s*([A-Z]{3})\s*<)");
    EXPECT_EQ(invoice.currency, currency) << name;
    // An XML may write the IBAN in groups of four, "DE89 3704 ...", while the invoice holds it
    // without blanks. Taking the blanks out of the whole text lets both spellings match.
    const std::string flat = withoutBlanks(bytes);
    for (const Account& account : invoice.accounts) {
        EXPECT_NE(flat.find(">" + account.iban + "<"), std::string::npos) << name;
    }
}

// The files that are wrong on purpose, with the warnings each must carry.
const std::map<std::string, std::set<std::string>> kWarned = {
    {"xrechnung/02.03a-INVOICE_ubl.xml", {"nothing-due"}},
    {"xrechnung/02.03a-INVOICE_uncefact.xml", {"nothing-due"}},
    {"xrechnung/03.01a-INVOICE_ubl.xml", {"direct-debit", "nothing-due"}},
    {"xrechnung/03.01a-INVOICE_uncefact.xml", {"direct-debit", "nothing-due"}},
    {"xrechnung/04.02a-INVOICE_ubl.xml", {"direct-debit"}},
    {"zugferd/EN16931_AbweichenderZahlungsempf.cii.xml", {"iban-check"}},
    {"zugferd/EN16931_Einfach_negativePaymentDue.cii.xml", {"nothing-due"}},
    {"zugferd/EN16931_Innergemeinschaftliche_Lieferungen.ubl.xml", {"iban-length"}},
    {"zugferd/EN16931_OEPNV.cii.xml", {"iban-check"}},
    {"zugferd/EN16931_Rechnungskorrektur.cii.xml", {"nothing-due"}},
    {"zugferd/EN16931_SEPA_Prenotification.cii.xml", {"direct-debit"}},
    {"zugferd/not_validating_full_invoice_based_onTest_EeISI_300_CENfullmodel.cii.xml",
     {"iban-length"}},
    {"zugferd/ubl-tc434-creditnote1.xml", {"credit-note"}},
    {"zugferd/EN16931_Innergemeinschaftliche_Lieferungen.pdf", {"iban-length"}},
};

// The samples lie outside the checkout, so a machine without them skips these tests instead of
// failing. A skip in SetUp keeps the test's body from running.
class SharedInvoices : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests the top folder alone; a subfolder that is absent makes the directory iterator
        // throw later.
        if (!fs::is_directory(kShared)) {
            GTEST_SKIP() << "Keine Beispielrechnungen unter " << kShared << ".";
        }
    }
};

TEST_F(SharedInvoices, EveryXmlFileIsReadWithTheFactsItHolds) {
    // Counts the files because the loops would also pass over empty folders without a single
    // check.
    std::size_t read = 0;
    for (const std::string folder : {"xrechnung", "zugferd"}) {
        for (const fs::path& file : xmlFiles(folder)) {
            const std::string name = folder + "/" + file.filename().string();
            const std::string bytes = readFile(file);
            const ReadResult result = readInvoiceXml(bytes);
            // Ends the whole test at the first file that cannot be read, since `result.invoice` is
            // dereferenced next.
            ASSERT_TRUE(result.ok()) << name << ": " << result.message;
            const Invoice& invoice = *result.invoice;
            ++read;
            expectFactsOf(invoice, bytes, name);
            const auto warned = kWarned.find(name);
            // A file that is not listed in kWarned has to come out with no warning at all, so a
            // new sample with a fault needs an entry there. The key is the folder and the file
            // name, as in "zugferd/EN16931_OEPNV.cii.xml".
            const std::set<std::string> expected =
                warned == kWarned.end() ? std::set<std::string>{} : warned->second;
            EXPECT_EQ(codesOf(invoice), expected) << name;
        }
    }
    EXPECT_GT(read, 0U);
}

TEST_F(SharedInvoices, SkontoInstancesAreValidExactlyWhereTheySaySo) {
    std::size_t valid = 0;
    std::size_t invalid = 0;
    for (const fs::path& file : xmlFiles("skonto")) {
        const std::string name = file.filename().string();
        const std::string bytes = readFile(file);
        // Each file carries its own verdict in an attribute that lists rule names. `[^"]*` finds
        // the rule anywhere in that list without running past the closing quote into another
        // attribute.
        const bool isValid =
            std::regex_search(bytes, std::regex(R"(schematron-valid="[^"]*BR-DE-18)"));
        const bool isInvalid =
            std::regex_search(bytes, std::regex(R"(schematron-invalid="[^"]*BR-DE-18)"));
        // Exactly one of the two has to hold: a file that names the rule in neither attribute, or
        // in both, says nothing that could be checked.
        ASSERT_NE(isValid, isInvalid) << name;
        const ReadResult result = readInvoiceXml(bytes);
        ASSERT_TRUE(result.ok()) << name << ": " << result.message;
        // The warning has to agree with the file's verdict in both directions: none on a valid
        // file, one on an invalid file.
        EXPECT_EQ(result.invoice->has(Warning::skontoGrammar), isInvalid) << name;
        if (isValid) {
            ++valid;
            EXPECT_FALSE(result.invoice->discounts.empty()) << name;
        } else {
            ++invalid;
            // The lines that broke the grammar are kept, not dropped, so they can be shown as
            // written.
            EXPECT_FALSE(result.invoice->brokenSkontoLines.empty()) << name;
        }
    }
    // Both counts are needed: with samples of one kind only, half of the rule would go untested.
    EXPECT_GT(valid, 0U);
    EXPECT_GT(invalid, 0U);
}

// 01.10a carries the three offers of its payment terms in both syntaxes.
TEST_F(SharedInvoices, BothSyntaxesOfACaseAgree) {
    // Each name stands for a pair of files that hold the same invoice, once in UBL and once in
    // CII. Of the four, 03.01a also brings warnings, so the comparison of warnings is not between
    // empty lists alone.
    for (const std::string base : {"01.05a", "01.10a", "02.01a", "03.01a"}) {
        const ReadResult ubl =
            readInvoiceXml(readFile(kShared / "xrechnung" / (base + "-INVOICE_ubl.xml")));
        const ReadResult cii =
            readInvoiceXml(readFile(kShared / "xrechnung" / (base + "-INVOICE_uncefact.xml")));
        ASSERT_TRUE(ubl.ok() && cii.ok()) << base;
        EXPECT_EQ(ubl.invoice->invoiceNumber, cii.invoice->invoiceNumber) << base;
        EXPECT_EQ(ubl.invoice->issueDate, cii.invoice->issueDate) << base;
        EXPECT_EQ(ubl.invoice->dueDate, cii.invoice->dueDate) << base;
        EXPECT_EQ(ubl.invoice->seller, cii.invoice->seller) << base;
        EXPECT_EQ(ubl.invoice->payee, cii.invoice->payee) << base;
        EXPECT_EQ(ubl.invoice->reference, cii.invoice->reference) << base;
        // The sizes have to agree before the loop, which uses one index for both lists.
        ASSERT_EQ(ubl.invoice->accounts.size(), cii.invoice->accounts.size()) << base;
        for (std::size_t i = 0; i < ubl.invoice->accounts.size(); ++i) {
            EXPECT_EQ(ubl.invoice->accounts[i].iban, cii.invoice->accounts[i].iban) << base;
            EXPECT_EQ(ubl.invoice->accounts[i].bic, cii.invoice->accounts[i].bic) << base;
            EXPECT_EQ(ubl.invoice->accounts[i].name, cii.invoice->accounts[i].name) << base;
        }
        // Just the number of offers is compared here; the values are checked once below, on the
        // UBL file.
        ASSERT_EQ(ubl.invoice->discounts.size(), cii.invoice->discounts.size()) << base;
        // Compares the lists themselves, so the order of the warnings has to agree too, unlike in
        // codesOf.
        EXPECT_EQ(ubl.invoice->warnings, cii.invoice->warnings) << base;
    }
    // The loop above has already asserted that this file can be read, so its invoice is used
    // without another check.
    const ReadResult skonto =
        readInvoiceXml(readFile(kShared / "xrechnung" / "01.10a-INVOICE_ubl.xml"));
    ASSERT_EQ(skonto.invoice->discounts.size(), 3U);
    // The offers keep the order of the payment terms: the first runs 7 days at 2.00 percent, the
    // third 30 days.
    EXPECT_EQ(skonto.invoice->discounts[0].days, 7);
    EXPECT_EQ(skonto.invoice->discounts[0].percent.text(), "2.00");
    EXPECT_EQ(skonto.invoice->discounts[2].days, 30);
}

std::vector<fs::path> filesEndingIn(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> files;
    // Looks at the folder itself, not at folders within it. The extension is compared with its dot
    // and its case, so ".XML" would not count.
    for (const auto& entry : fs::directory_iterator(kShared / folder)) {
        if (entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting makes each run take the files, and report
    // failures, in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// The invoice XML among a PDF's attachments, taken out by poppler-utils' pdfdetach.
std::string attachedXml(const fs::path& pdf) {
    // The folder is named after the PDF, and emptied first so that files left by a broken-off run
    // are not taken for attachments of this one.
    const fs::path dir = fs::temp_directory_path() / ("quor-invoice-" + pdf.stem().string());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The quotes keep paths with blanks together as one argument each; the tool's own output is
    // thrown away, so the exit status is what tells of a failure.
    const std::string command =
        "pdfdetach -saveall -o '" + dir.string() + "' '" + pdf.string() + "' >/dev/null 2>&1";
    // A failure is noted but does not stop the helper: the result then stays empty, and the
    // caller's ASSERT ends the test.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string bytes = readFile(entry.path());
        // The content decides which attachment is the invoice, since a PDF may carry other files
        // and the names differ.
        if (invoiceXmlKind(bytes) != XmlKind::none) {
            found = bytes;
        }
    }
    fs::remove_all(dir);
    return found;
}

TEST_F(SharedInvoices, EveryZugferdPdfIsReadFromItsAttachedXml) {
    std::size_t read = 0;
    for (const fs::path& file : filesEndingIn("zugferd", ".pdf")) {
        const std::string name = "zugferd/" + file.filename().string();
        const ReadResult result = readInvoiceFile(file);
        ASSERT_TRUE(result.ok()) << name << ": " << result.message;
        const Invoice& invoice = *result.invoice;
        EXPECT_EQ(invoice.source, Source::pdf) << name;
        const std::string xml = attachedXml(file);
        ASSERT_FALSE(xml.empty()) << name;
        // The XML was taken out by another program, so the reader's way through the PDF is checked
        // against an independent one and not against itself.
        expectFactsOf(invoice, xml, name);
        const auto warned = kWarned.find(name);
        // A PDF has its own key in kWarned, apart from the XML file of the same invoice, because
        // the name includes the extension.
        EXPECT_EQ(codesOf(invoice),
                  warned == kWarned.end() ? std::set<std::string>{} : warned->second)
            << name;
        ++read;
    }
    EXPECT_GT(read, 0U);
}

std::string fromHex(const std::string& hex) {
    std::string out;
    // Two digits make one byte, so "4243" becomes "BC". The condition `i + 1 < size` drops a
    // single digit left at the end and also covers the empty string.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

std::string jsonField(const std::string& json, const std::string& key) {
    // The key goes into the pattern as it is, so it must hold no regex signs. The value runs to
    // the next quote and escapes in it are not decoded. A field that is absent looks the same as
    // an empty one.
    return firstMatch(json, "\"" + key + "\"\\s*:\\s*\"([^\"]*)\"");
}

// Raster and vector PDFs, a screenshot and a scan: each code read with its exact payload.
TEST_F(SharedInvoices, EveryGiroCodeIsReadAsItsPayloadSays) {
    std::size_t read = 0;
    for (const auto& entry : fs::directory_iterator(kShared / "girocode")) {
        // The folder holds pairs; the description of a sample is not itself a sample.
        if (entry.path().extension() == ".json") {
            continue;
        }
        const std::string name = "girocode/" + entry.path().filename().string();
        // The description's name is the whole file name with ".json" added, so "a.pdf" belongs to
        // "a.pdf.json" and not to "a.json".
        const std::string json = readFile(entry.path().string() + ".json");
        // The payload goes through the same readGiroCode rules as a code, so the comparison below
        // tells whether the picture or page gave back the right payload. It cannot show an error
        // in those rules; the JSON's separate fields serve for that.
        const GiroCodeRead expected = readGiroCode(fromHex(jsonField(json, "payload_hex")));
        ASSERT_TRUE(expected.ok()) << name << ": " << expected.message;
        const ReadResult result = readInvoiceFile(entry.path());
        ASSERT_TRUE(result.ok()) << name << ": " << result.message;
        ASSERT_TRUE(result.invoice->girocode) << name;
        const GiroCodeFields& code = *result.invoice->girocode;
        const GiroCodeFields& want = *expected.fields;
        EXPECT_EQ(code.version, want.version) << name;
        EXPECT_EQ(code.charset, want.charset) << name;
        EXPECT_EQ(code.bic, want.bic) << name;
        EXPECT_EQ(code.name, want.name) << name;
        EXPECT_EQ(code.iban, want.iban) << name;
        EXPECT_EQ(code.amount, want.amount) << name;
        EXPECT_EQ(code.purpose, want.purpose) << name;
        EXPECT_EQ(code.creditorReference, want.creditorReference) << name;
        EXPECT_EQ(code.remittance, want.remittance) << name;
        // The JSON's own fields say the same.
        EXPECT_EQ(code.name, jsonField(json, "name")) << name;
        EXPECT_EQ(code.iban, jsonField(json, "iban")) << name;
        // The field holds the bare number while the JSON writes the currency in front of it.
        EXPECT_EQ("EUR" + code.amount, jsonField(json, "amount")) << name;
        EXPECT_EQ(code.remittance, jsonField(json, "remittance")) << name;
        const bool isPdf = entry.path().extension() == ".pdf";
        // A code in a PDF leaves the source as pdf; a picture has nothing but the code, so the
        // code itself is the source.
        EXPECT_EQ(result.invoice->source, isPdf ? Source::pdf : Source::girocode) << name;
        EXPECT_TRUE(result.invoice->warnings.empty()) << name;
        ++read;
    }
    // As in the other loops, an empty folder must not count as a pass.
    EXPECT_GT(read, 0U);
}

} // namespace
} // namespace quor::invoice
