/*
 * Tests how transfers become a SEPA credit transfer file: buildSepaFile turns a request into a
 * document with XML, notes and errors, and writeSepaFile puts the XML on disk. The tests wrap
 * payment records with transferOf and requestOf and look at the result by element name through
 * allOf. Names and texts go in as Windows-1252, while XML, notes and messages are compared as
 * UTF-8. A test that uses expectAcceptedByTheBank has to write the file first, because that helper
 * reads it back from disk.
 */
#include "payments/sepa_file.h"
#include "tests/payments/payments_test_support.h"
#include "tests/support/sepa_schema.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace quor::payments {
namespace {

using testing::amountOf;
using testing::readAll;
using testing::samplePayment;
using testing::TempDirectory;

// Pairs a payment with a payer that has no BIC and leaves the text that would precede an error
// message empty. The payer's name holds an umlaut and an ampersand, so conversion to UTF-8 and
// escaping take part in each test that uses it.
SepaTransfer transferOf(PaymentRecord payment, std::string payerIban = "DE75512108001245126199") {
    return {std::move(payment), {"Steuerb\xFCro Albrecht & K\xFChn", std::move(payerIban), ""}, ""};
}

// Message id, creation time and today are fixed at 3 December 2026, so results do not depend on
// the clock. No execution date is set, which leaves each transfer to its own due date; 15 December
// from samplePayment lies ahead of today.
SepaFileRequest requestOf(std::vector<SepaTransfer> transfers) {
    SepaFileRequest request;
    request.transfers = std::move(transfers);
    request.messageId = "QUOR-20261203140509-1";
    request.created = {{3, 12, 2026}, 14, 5, 9};
    request.today = {3, 12, 2026};
    return request;
}

// The file's own checks, and the bank's schema where it is there.
void expectAcceptedByTheBank(const SepaDocument& document, const std::filesystem::path& file) {
    // Leaves only this helper when it fails; the calling test goes on with its own expectations.
    ASSERT_TRUE(document.ok()) << (document.errors.empty() ? "" : document.errors.front());
    EXPECT_FALSE(checkSepaSums(document.xml).has_value());
    const std::string xml = readAll(file);
    EXPECT_EQ(xml, document.xml);
    const std::optional<std::filesystem::path> schema = test::sepaSchema();
    if (!schema) {
        // Skipping also returns from this helper alone. The caller's remaining checks still run,
        // and a failure among them still fails the test; without one the test is reported as
        // skipped.
        GTEST_SKIP() << test::kNoSepaSchema;
    }
    const test::SchemaCheck check = test::validateAgainstSchema(*schema, file);
    EXPECT_TRUE(check.valid) << check.output << "\n" << xml;
}

// The texts come in document order and still escaped, so an ampersand is seen as &amp;. Indices
// used on the result depend on which elements come earlier in the file.
std::vector<std::string> allOf(const std::string& xml, const std::string& tag) {
    return test::elementTexts(xml, tag);
}

TEST(SepaFile, OneBlockPerPayerAccountAndExecutionDateWithExactSums) {
    const TempDirectory dir;
    PaymentRecord a = samplePayment();
    a.amount = amountOf("0.10");
    PaymentRecord b =
        samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", "2026/12 (Miete)");
    b.amount = amountOf("0.20");
    b.bic.clear();
    PaymentRecord c = samplePayment("Gaswerk", "DE89370400440532013000", "G-1", "999999999.99");
    c.dueDate = 20261228;
    PaymentRecord d = samplePayment("Anwalt", "DE89370400440532013000", "A&B#1");
    // The first two share payer account and due date and form one block of 0.10 + 0.20. The third
    // has the same payer but is due on 28 December, the fourth has another payer account, so each
    // gets a block of its own: three blocks for four transfers.
    const std::vector<SepaTransfer> transfers = {transferOf(a), transferOf(b), transferOf(c),
                                                 transferOf(d, "DE02120300000000202051")};
    const SepaDocument document = buildSepaFile(requestOf(transfers));
    const auto file = dir.path() / "ueberweisungen.xml";
    ASSERT_TRUE(writeSepaFile(file, document).ok());
    expectAcceptedByTheBank(document, file);

    const std::string& xml = document.xml;
    // The first value belongs to the whole file, the others to the blocks in order: 4 = 2 + 1 + 1.
    // CtrlSum below is laid out alike: 0.30 + 999999999.99 + 84.20 = 1000000084.49.
    EXPECT_EQ(allOf(xml, "NbOfTxs"), (std::vector<std::string>{"4", "2", "1", "1"}));
    // 0.10 + 0.20 is 0.30 exactly, never 0.30000000000000004.
    EXPECT_EQ(allOf(xml, "CtrlSum"),
              (std::vector<std::string>{"1000000084.49", "0.30", "999999999.99", "84.20"}));
    EXPECT_EQ(document.controlSum, "1000000084.49");
    EXPECT_EQ(allOf(xml, "Dt"),
              (std::vector<std::string>{"2026-12-15", "2026-12-28", "2026-12-15"}));
    // A&B#1 holds characters that an identifier may not have. The number is not repaired but
    // replaced as a whole by NOTPROVIDED.
    EXPECT_EQ(allOf(xml, "EndToEndId"),
              (std::vector<std::string>{"R-4711", "2026/12 (Miete)", "G-1", "NOTPROVIDED"}));
    EXPECT_EQ(allOf(xml, "IBAN")[0], "DE75512108001245126199");
    // The request names no initiating party, and the first name in the file is then the payer's.
    EXPECT_EQ(allOf(xml, "Nm")[0], "Steuerbüro Albrecht &amp; Kühn");
    // A payer without BIC still needs an entry for the bank, so NOTPROVIDED stands in its place. A
    // recipient without BIC is handled differently: the element is left out.
    EXPECT_NE(xml.find("<Othr>\n<Id>NOTPROVIDED</Id>\n</Othr>"), std::string::npos);
    EXPECT_EQ(allOf(xml, "BICFI").size(), 3U); // b has none: no CdtrAgt
    EXPECT_EQ(allOf(xml, "Ustrd")[0], "Strom Dezember Kd-Nr. 0815 R-4711 vom 1.12.2026");
}

// Without purpose and reference line (blanks only count as none) a transfer has no remittance
// element; with either it has one.
TEST(SepaFile, ATransferWithoutPurposeOrReferenceHasNoRemittance) {
    const TempDirectory dir;
    PaymentRecord none = samplePayment();
    // Two blanks rather than an empty string: the text has to be trimmed before it is decided
    // whether there is a remittance at all.
    none.purpose = "  ";
    none.referenceLine.clear();
    PaymentRecord referenceOnly = samplePayment("Gaswerk", "DE02120300000000202051", "G-1");
    referenceOnly.purpose.clear();
    const SepaDocument document =
        buildSepaFile(requestOf({transferOf(none), transferOf(referenceOnly)}));
    ASSERT_TRUE(document.ok());
    const auto file = dir.path() / "ueberweisungen.xml";
    ASSERT_TRUE(writeSepaFile(file, document).ok());
    expectAcceptedByTheBank(document, file);
    // The recipient's account is directly followed by the end of the first transfer and the start
    // of the second, so nothing, not even an empty remittance element, stands between them.
    EXPECT_NE(document.xml.find("<IBAN>DE89370400440532013000</IBAN>\n</Id>\n</CdtrAcct>\n"
                                "</CdtTrfTxInf>\n<CdtTrfTxInf>"),
              std::string::npos);
    EXPECT_EQ(allOf(document.xml, "Ustrd"),
              (std::vector<std::string>{"Kd-Nr. 0815 R-4711 vom 1.12.2026"}));
}

TEST(SepaFile, ForeignCharactersAreReplacedAndListedNamesCut) {
    const TempDirectory dir;
    // The literal is split because a hex escape takes in every hex digit that follows: the c of
    // Glück would otherwise become part of \xFC. The same holds for the e after \xDF below.
    PaymentRecord a = samplePayment("Caf\xE9 M\xFCller \"Zum Gl\xFC"
                                    "ck\"",
                                    "DE89370400440532013000", "R\xE9-1");
    a.purpose = "Rechnung \x80 50% Rabatt; Stra\xDF"
                "e";
    // Each Æ becomes two letters, so 60 + 6 characters grow to 60 + 12 = 72. The limit of 70 is
    // applied after replacing, which leaves five of the six pairs.
    PaymentRecord b = samplePayment(std::string(60, 'N') + "\xC6\xC6\xC6\xC6\xC6\xC6",
                                    "DE02120300000000202051", "R-2");
    b.purpose = std::string(60, 'p');
    // Purpose, blank and reference line make 60 + 1 + 60 = 121 characters, and the seven signs
    // would bring that to only 128. The text passes 140 solely because their replacements are
    // longer, so the cut has to be counted on the replaced text.
    b.referenceLine = std::string(60, 'r') + "\xA9\xA9\xA9\xA9\xA9\xA9\xA9";
    const SepaDocument document = buildSepaFile(requestOf({transferOf(a), transferOf(b)}));
    const auto file = dir.path() / "a.xml";
    ASSERT_TRUE(writeSepaFile(file, document).ok());
    expectAcceptedByTheBank(document, file);
    const std::vector<std::string> names = allOf(document.xml, "Nm");
    // é is replaced, while ü stays as it is. Double quotes become single ones.
    EXPECT_EQ(names[2], "Cafe Müller 'Zum Glück'");
    EXPECT_EQ(names[3], std::string(60, 'N') + "AEAEAEAEAE"); // 70 characters
    const std::vector<std::string> texts = allOf(document.xml, "Ustrd");
    EXPECT_EQ(texts[0], "Rechnung EUR 50Prozent Rabatt, Straße Kd-Nr. 0815 R-4711 vom 1.12.2026");
    EXPECT_EQ(texts[1].size(), 140U);
    EXPECT_EQ(allOf(document.xml, "EndToEndId")[0], "NOTPROVIDED"); // é is no identifier character
    // Looks for a part of a note in all of them, so neither the order of the notes nor the rest of
    // their wording matters here.
    const auto noted = [&](std::string_view part) {
        return std::any_of(
            document.notes.begin(), document.notes.end(),
            [&](const std::string& note) { return note.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(noted("„é“ wurde durch „e“ ersetzt."));
    EXPECT_TRUE(noted("„€“ wurde durch „EUR“ ersetzt."));
    EXPECT_TRUE(noted("auf 70 Zeichen gekürzt"));
    EXPECT_TRUE(noted("auf 140 Zeichen gekürzt"));
}

// Every character an ampersand, at the longest a name and a remittance may be: taken as they
// stand, and made anew when a character is replaced. Each ampersand grows five times.
TEST(SepaFile, TextsOfAmpersandsOnlyAreEscapedWhole) {
    const TempDirectory dir;
    PaymentRecord plain =
        samplePayment(std::string(70, '&'), "DE89370400440532013000", "R-1", "999999999.99");
    // 69 + 1 + 70 = 140 characters with the joining blank, exactly the limit. Escaped this is 139
    // × 5 + 1 = 696 bytes, so a limit or a buffer counted on the escaped text would cut it.
    plain.purpose = std::string(69, '&');
    plain.referenceLine = std::string(70, '&');
    PaymentRecord replaced =
        samplePayment("\xE9" + std::string(69, '&'), "DE02120300000000202051", "R-2");
    // Again 140 characters, but the leading é forces the text to be made anew. It has to come out
    // as whole as the plain one: 1 + 139 × 5 = 696 bytes.
    replaced.purpose = "\xE9" + std::string(139, '&');
    replaced.referenceLine.clear();
    const SepaDocument document =
        buildSepaFile(requestOf({transferOf(plain), transferOf(replaced)}));
    const auto file = dir.path() / "a.xml";
    ASSERT_TRUE(writeSepaFile(file, document).ok());
    expectAcceptedByTheBank(document, file);
    const auto escaped = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += "&amp;";
        }
        return text;
    };
    const std::vector<std::string> names = allOf(document.xml, "Nm");
    EXPECT_EQ(names[2], escaped(70));
    EXPECT_EQ(names[3], "e" + escaped(69));
    EXPECT_EQ(allOf(document.xml, "Ustrd"),
              (std::vector<std::string>{escaped(69) + " " + escaped(70), "e" + escaped(139)}));
    // The longest amount in the same transfer as the longest texts must also arrive complete.
    EXPECT_EQ(allOf(document.xml, "InstdAmt")[0], "999999999.99");
}

// Names, numbers and remittances of every length they may have, each character a different
// one: each written whole and in its place.
TEST(SepaFile, TextsOfEveryLengthAreWrittenWhole) {
    // Holds 151 characters, more than the longest piece needs: length 139 starts at 139 % 7 = 6
    // and ends before 145. A shorter string would make substr return less than asked without any
    // error. It has no blanks or ampersands, so each piece is expected in the file exactly as cut.
    const std::string characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789()+?/:.,'-"
        "ZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvutsrqponmlkjihgfedcba9876543210+?/:.,'-()0123456";
    std::vector<SepaTransfer> transfers;
    std::vector<std::string> names;
    std::vector<std::string> numbers;
    std::vector<std::string> remittances;
    for (std::size_t length = 1; length <= kMaxSepaRemittanceLength; ++length) {
        // Moves the start by one from payment to payment. Once names and numbers have reached
        // their greatest length, only this keeps neighbours different, so a text taken over from
        // the transfer before would be noticed.
        const std::size_t from = length % 7;
        names.push_back(characters.substr(from, std::min(length, kMaxSepaNameLength)));
        numbers.push_back(characters.substr(from, std::min(length, kMaxSepaIdentifierLength)));
        remittances.push_back(characters.substr(from, length));
        PaymentRecord payment =
            samplePayment(names.back(), "DE89370400440532013000", numbers.back());
        payment.purpose = remittances.back();
        payment.referenceLine.clear();
        transfers.push_back(transferOf(payment));
    }
    const SepaDocument document = buildSepaFile(requestOf(transfers));
    ASSERT_TRUE(document.ok()) << (document.errors.empty() ? "" : document.errors.front());
    const std::vector<std::string> written = allOf(document.xml, "Nm");
    // The first two names are those of the initiating party and of the payer. With one payer and
    // one due date there is a single block, so the rest are the recipients in the order given.
    EXPECT_EQ(std::vector<std::string>(written.begin() + 2, written.end()), names);
    EXPECT_EQ(allOf(document.xml, "EndToEndId"), numbers);
    EXPECT_EQ(allOf(document.xml, "Ustrd"), remittances);
    EXPECT_FALSE(checkSepaSums(document.xml).has_value());
}

TEST(SepaFile, ABadRowGetsAGermanMessageAndNothingIsWritten) {
    struct Case {
        const char* what;
        PaymentRecord payment;
        std::string payerIban;
        // Only a part of the message: the test searches for it, so a case may stop before the
        // wording that gives the reason.
        const char* message;
    };
    PaymentRecord noIban = samplePayment("Ohne Konto", "");
    // Only the last digit differs from the valid sample IBAN, so length and form are right and
    // just the check digits no longer fit.
    PaymentRecord badIban = samplePayment("Falsch", "DE89370400440532013001");
    PaymentRecord zero = samplePayment("Null", "DE89370400440532013000", "R-1", "0");
    PaymentRecord negative = samplePayment("Minus", "DE89370400440532013000", "R-1", "-5");
    PaymentRecord foreign = samplePayment("Paragraf \xA7 1");
    PaymentRecord foreignPurpose = samplePayment();
    foreignPurpose.purpose = "Grad \xB0";
    // Each case spoils one thing only, so that exactly one error can be expected. Two of them
    // leave the payment alone and spoil the payer's IBAN instead.
    const std::vector<Case> cases = {
        {"no IBAN", noIban, "DE75512108001245126199",
         "Zeile 2: Für „Ohne Konto“ ist keine IBAN angegeben."},
        {"failing IBAN", badIban, "DE75512108001245126199",
         "Zeile 2: Die IBAN DE89370400440532013001 von „Falsch“ ist ungültig ("},
        {"amount 0", zero, "DE75512108001245126199",
         "Zeile 2: Der Betrag 0,00 EUR an „Null“ liegt nicht zwischen 0,01 und 999999999,99 EUR."},
        {"negative amount", negative, "DE75512108001245126199", "Der Betrag -5,00 EUR an „Minus“"},
        {"no replacement", foreign, "DE75512108001245126199",
         "Zeile 2: „§“ in Empfänger „Paragraf § 1“ kann nicht in eine SEPA-Datei geschrieben "
         "werden"},
        {"no replacement in the purpose", foreignPurpose, "DE75512108001245126199",
         "„°“ im Verwendungszweck"},
        {"payer IBAN wrong in the middle only", samplePayment(), "DE75512108011245126199",
         "Zeile 2: Die IBAN des Auftraggebers DE75512108011245126199 ist ungültig ("},
        {"no payer IBAN", samplePayment(), "",
         "ist keine IBAN des Auftraggebers angegeben. Sie wird in Quor unter „Druckposition“ → "
         "„Formular wählen (klassisch/SEPA)...“"},
    };
    for (const Case& c : cases) {
        const TempDirectory dir;
        SepaTransfer bad = transferOf(c.payment, c.payerIban);
        // This text comes before the message, so that the user can find the row.
        bad.where = "Zeile 2: ";
        // A good transfer goes first. One bad row must refuse the whole document instead of
        // leaving a file with the good ones. It also puts a valid payer before the bad one, which
        // differs by a single digit in the middle in one case.
        const SepaDocument document = buildSepaFile(requestOf({transferOf(samplePayment()), bad}));
        EXPECT_FALSE(document.ok()) << c.what;
        EXPECT_TRUE(document.xml.empty()) << c.what;
        ASSERT_EQ(document.errors.size(), 1U) << c.what;
        EXPECT_NE(document.errors[0].find(c.message), std::string::npos)
            << c.what << ": " << document.errors[0];
        const auto file = dir.path() / "nie.xml";
        // Writing a refused document has to report failure and must not leave even an empty file
        // behind.
        EXPECT_FALSE(writeSepaFile(file, document).ok());
        EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
    }
}

// What is taken over from the transfer before is compared whole: payer accounts and payer names
// that differ in the middle only are told apart.
TEST(SepaFile, PayersThatDifferInTheMiddleOnlyAreToldApart) {
    const auto transfer = [](const char* payerName, const char* payerIban) {
        return SepaTransfer{samplePayment(), {payerName, payerIban, ""}, ""};
    };
    // Both IBANs have to be valid with the same check digits. 51210800 and 51213807 differ by 3007
    // = 31 × 97, which leaves the remainder modulo 97 unchanged, so 75 fits both. Beginning, end
    // and length are equal, and only a full comparison gives two blocks.
    const SepaDocument twoAccounts =
        buildSepaFile(requestOf({transfer("Steuerbuero Albrecht", "DE75512108001245126199"),
                                 transfer("Steuerbuero Albrecht", "DE75512138071245126199")}));
    ASSERT_TRUE(twoAccounts.ok());
    EXPECT_EQ(allOf(twoAccounts.xml, "NbOfTxs"), (std::vector<std::string>{"2", "1", "1"}));
    EXPECT_NE(twoAccounts.xml.find("<IBAN>DE75512138071245126199</IBAN>"), std::string::npos);

    // Same account and same name length, with one byte changed: 0x81 stands for no character in
    // Windows-1252. Taking the name for the one already checked would let it through.
    const SepaDocument refusedName =
        buildSepaFile(requestOf({transfer("Steuerbuero Albrecht", "DE75512108001245126199"),
                                 transfer("Steuerbu\x81ro Albrecht", "DE75512108001245126199")}));
    EXPECT_FALSE(refusedName.ok());
    ASSERT_EQ(refusedName.errors.size(), 1U);
    EXPECT_NE(refusedName.errors[0].find("in Auftraggeber"), std::string::npos)
        << refusedName.errors[0];
}

TEST(SepaFile, TheSumCheckCatchesAFileThatDoesNotAddUp) {
    const SepaDocument document = buildSepaFile(requestOf({transferOf(samplePayment())}));
    ASSERT_TRUE(document.ok());
    std::string xml = document.xml;
    // find gives the first CtrlSum, the one for the whole file, which then disagrees with the
    // blocks by one cent. The 14 is the length of the text searched for.
    xml.replace(xml.find("<CtrlSum>84.20"), 14, "<CtrlSum>84.21");
    EXPECT_TRUE(checkSepaSums(xml).has_value());
    xml = document.xml;
    // 84.2 has the same value as 84.20, yet the check has to report it: an amount must have both
    // decimals, not merely add up.
    xml.replace(xml.find("Ccy=\"EUR\">84.20"), 15, "Ccy=\"EUR\">84.2");
    EXPECT_TRUE(checkSepaSums(xml).has_value());
}

TEST(SepaFile, AnExecutionDateGivenIsTakenFromTheNextBankingDay) {
    SepaFileRequest request = requestOf({transferOf(samplePayment())});
    // One date for the whole request takes precedence over the payment's due date of 15 December.
    // It moves from Saturday the 26th past Sunday to Monday the 28th.
    request.executionDate = 20261226; // a Saturday and a closing day
    const SepaDocument moved = buildSepaFile(request);
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved.executionDates, std::vector<values::DateNumber>{20261228});
    // One day before the request's today of 3 December. A given date in the past is an error and
    // is not moved forward.
    request.executionDate = 20261202;
    const SepaDocument past = buildSepaFile(request);
    ASSERT_EQ(past.errors.size(), 1U);
    EXPECT_EQ(past.errors[0], "Das Ausführungsdatum 02.12.2026 liegt in der Vergangenheit.");
}

TEST(SepaFile, IdentifiersFollowTheirPattern) {
    EXPECT_TRUE(isSepaIdentifier("R-4711 (2026/12) ?:.,'+"));
    EXPECT_FALSE(isSepaIdentifier(""));
    // One character above the limit of 35.
    EXPECT_FALSE(isSepaIdentifier(std::string(36, 'A')));
    EXPECT_FALSE(isSepaIdentifier("A&B"));
    EXPECT_FALSE(isSepaIdentifier("R_1"));
    // An umlaut may stand in a name but not in an identifier.
    EXPECT_FALSE(isSepaIdentifier("M\xFC"));
}

// The whole document for a table of transfers that takes every path of the writer: plain and
// replaced characters, escaping, blanks at the ends, names and texts cut, empty parts, BICs or
// none, invoice numbers that are identifiers or not, several payers and execution dates, an
// initiating party of its own. The text is compared byte for byte with the stored one, so that a
// faster writer writes exactly the same file. QUOR_UPDATE_GOLDEN=1 writes it anew.
TEST(SepaFile, TheDocumentIsByteForByteTheStoredOne) {
    struct Row {
        const char* name;
        const char* iban;
        const char* bic;
        const char* number;
        const char* amount;
        values::DateNumber due;
        const char* purpose;
        const char* reference;
        const char* payerIban;
        const char* payerName;
    };
    // 68 + 3 = 71 characters, one above the limit, with é to be replaced just before the cut. The
    // text below has 100 + 3 + 50 = 153 and is cut at 140, after the ampersand. Both strings must
    // outlive the rows, which only point into them.
    const std::string longName = std::string(68, 'L') + "\xE4\xE9\xF6";
    const std::string longText = std::string(100, 't') + " & " + std::string(50, 'u');
    // The order matters, since blocks and notes depend on it: payers change and come back, and due
    // dates alternate. One due date, 1 December, lies before today and is still accepted. The
    // invoice number with 35 digits is an identifier, the one with 36 is not.
    const Row rows[] = {
        {"Stadtwerke Musterstadt", "DE89370400440532013000", "COBADEFFXXX", "R-4711", "84.20",
         20261215, "Strom Dezember", "Kd-Nr. 0815 R-4711 vom 1.12.2026", "DE75512108001245126199",
         "Steuerb\xFCro Albrecht & K\xFChn"},
        {"  M\xFCller & S\xF6hne  ", "DE02120300000000202051", "", "2026/12 (Miete)", "0.01",
         20261215, "", "  Miete  ", "DE75512108001245126199", "Steuerb\xFCro Albrecht & K\xFChn"},
        {"Caf\xE9 \"Zum Gl\xFC\x63k\" \x80", "DE89370400440532013000", "BYLADEM1001", "R\xE9-1",
         "999999999.99", 20261228, "50% #7 @home; [x]", "", "DE75512108001245126199",
         "Steuerb\xFCro Albrecht & K\xFChn"},
        {longName.c_str(), "DE02120300000000202051", "COBADEFF", "", "12.3", 20261201,
         longText.c_str(), "", "DE02120300000000202051", "Erika Mustermann"},
        {"Anwalt", "DE89370400440532013000", "", "A&B#1", "1000", 20261215, "Honorar", "Az. 17/26",
         "DE02120300000000202051", "Erika Mustermann"},
        {"\xC6gir \xD8lsen", "DE02120300000000202051", "COBADEFFXXX",
         "12345678901234567890123456789012345", "5.55", 20261224, "Geb\xFChr \xB1 3", "",
         "DE75512108001245126199", "Steuerb\xFCro Albrecht & K\xFChn"},
        // Plain texts taken as they stand: ampersands escaped in the name and in both parts of
        // the remittance, a purpose alone, no remittance at all.
        {"Adler & Co", "DE89370400440532013000", "COBADEFFXXX", "R-1&2", "19.99", 20261215,
         "Teil 1 & 2", "R&R 7", "DE75512108001245126199", "Steuerb\xFCro Albrecht & K\xFChn"},
        {"Bergmann", "DE02120300000000202051", "", "B-1", "2500", 20261215, "Abschlag", "",
         "DE75512108001245126199", "Steuerb\xFCro Albrecht & K\xFChn"},
        {"Ohne Zweck", "DE89370400440532013000", "BYLADEM1001", "O-1", "3.05", 20261215, "", "",
         "DE75512108001245126199", "Steuerb\xFCro Albrecht & K\xFChn"},
        {"Ende", "DE89370400440532013000", "COBADEFFXXX", "123456789012345678901234567890123456",
         "7", 20261215, "x", "y", "DE75512108001245126199", "Steuerb\xFCro Albrecht & K\xFChn"},
    };
    std::vector<SepaTransfer> transfers;
    for (const Row& row : rows) {
        PaymentRecord p = samplePayment(row.name, row.iban, row.number, row.amount);
        p.bic = row.bic;
        p.dueDate = row.due;
        p.purpose = row.purpose;
        p.referenceLine = row.reference;
        transfers.push_back({p, {row.payerName, row.payerIban, ""}, ""});
    }
    // The same payer account stands in earlier rows without a BIC; only this last transfer brings
    // one.
    transfers.back().payer.bic = "GENODEF1S04";
    SepaFileRequest request = requestOf(transfers);
    request.initiatingParty = "Quor \xDC"
                              "berweisungen";
    const SepaDocument document = buildSepaFile(request);
    ASSERT_TRUE(document.ok()) << (document.errors.empty() ? "" : document.errors.front());
    // After the XML come the results that are not part of it: count, control sum, both lists of
    // dates and the notes. A change in any of them shows up in the comparison too.
    std::string shown =
        document.xml + "--\n" + std::to_string(document.count) + " " + document.controlSum + "\n";
    for (const values::DateNumber date : document.executionDates) {
        shown += std::to_string(date) + " ";
    }
    shown += "\n";
    for (const values::DateNumber date : document.transferDates) {
        shown += std::to_string(date) + " ";
    }
    shown += "\n";
    for (const std::string& note : document.notes) {
        shown += note + "\n";
    }
    const std::filesystem::path golden = QUOR_SEPA_GOLDEN;
    // Any value counts, even an empty one, since only the presence of the variable is asked for.
    // The stream is a temporary, closed at the end of its statement, so the comparison below reads
    // the complete new file and passes. What changed has to be judged from the stored file itself.
    if (std::getenv("QUOR_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << shown;
    }
    EXPECT_EQ(shown, readAll(golden));
}

} // namespace
} // namespace quor::payments
