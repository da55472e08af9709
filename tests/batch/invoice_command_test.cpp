// quor-batch invoice as built: what it reads from invoice files, as text and JSON, the match to
// a folder's template and the warnings.
#include "batch_fixture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::batch::testing {
namespace {

// Runs the built program on small invoices written into a scratch directory and checks exit
// status, both output streams and the bytes of the folder. The fixture gives two templates an
// IBAN, so that one invoice matches by IBAN and another by name with a different IBAN. Reading,
// matching and warnings come first, then fill and print from an invoice, then inserting new
// payees, where the folder is read back or compared with its earlier bytes. In the cases here a
// wrong call or an unreadable invoice ends with status 1 and a failed folder write with 2.
std::string ublInvoice(std::string_view iban, std::string_view seller, std::string_view means) {
    // The fixed parts carry values that must change on the way out: an amount with one decimal,
    // quotes in the payment reference, an escaped ampersand, and two discounts of which only the
    // second has a base. The arguments are inserted as they are, so they must already be valid XML
    // text. Only the root has the real UBL namespace; the prefixes are bound to "a" and "b".
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Invoice xmlns=\"" +
           quor::test::ublNamespace("Invoice-2") +
           "\" "
           "xmlns:cac=\"a\" xmlns:cbc=\"b\">\n"
           "<cbc:ID>R-17</cbc:ID><cbc:IssueDate>2026-12-14</cbc:IssueDate>"
           "<cbc:DueDate>2027-01-13</cbc:DueDate><cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>"
           "<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>"
           "<cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity><cbc:RegistrationName>" +
           std::string(seller) +
           "</cbc:RegistrationName></cac:PartyLegalEntity></cac:Party></"
           "cac:AccountingSupplierParty>"
           "<cac:PaymentMeans><cbc:PaymentMeansCode>" +
           std::string(means) +
           "</cbc:PaymentMeansCode><cbc:PaymentID>Kd 4711 \"R-17\"</cbc:PaymentID>"
           "<cac:PayeeFinancialAccount><cbc:ID>" +
           std::string(iban) +
           "</cbc:ID><cbc:Name>Meier &amp; Söhne</cbc:Name><cac:FinancialInstitutionBranch>"
           "<cbc:ID>COBADEFFXXX</cbc:ID></cac:FinancialInstitutionBranch>"
           "</cac:PayeeFinancialAccount></cac:PaymentMeans>"
           "<cac:PaymentTerms><cbc:Note>#SKONTO#TAGE=7#PROZENT=2.00#\n"
           "#SKONTO#TAGE=14#PROZENT=1.00#BASISBETRAG=100.00#\n</cbc:Note></cac:PaymentTerms>"
           "<cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"EUR\">2594.2"
           "</cbc:PayableAmount></cac:LegalMonetaryTotal></Invoice>\n";
}

class InvoiceCommand : public BatchFixture {
protected:
    // The base SetUp has to run first, since F.DAT is read back right after it and then rewritten
    // with the accounts.
    void SetUp() override {
        BatchFixture::SetUp();
        folder::FolderFile folder = readTestFolder(dir / "F.DAT");
        // Indexes count from 0, the program's output from 1: index 1 is Meier, shown as Vordruck
        // 2, and index 2 is Nagel, shown as 3. Adler gets no IBAN.
        ASSERT_TRUE(folder.templates.setSepaAccountsAt(1, {"DE89370400440532013000", "", ""}));
        ASSERT_TRUE(folder.templates.setSepaAccountsAt(2, {"DE02120300000000202051", "", ""}));
        ASSERT_TRUE(
            folder::writeFolder(dir / "F.DAT", folder.header, folder.layout, folder.templates)
                .ok());
        // The IBAN is written in groups of four here and stored without spaces in the folder, so a
        // match by IBAN depends on the spaces being dropped.
        writeBytes(dir / "meier.xml", ublInvoice("DE89 3704 0044 0532 0130 00", "Meier KG", "58"));
        // Nagel by name, with another IBAN than its template's.
        writeBytes(dir / "nagel.xml", ublInvoice("DE75512108001245126199", "NAGEL", "30"));
        // Shares its IBAN with nagel.xml; the means code 59 is what brings the direct-debit
        // warning.
        writeBytes(dir / "debit.xml", ublInvoice("DE75512108001245126199", "Adler", "59"));
    }
};

TEST_F(InvoiceCommand, JsonHasExactlyTheKeysOfEveryFile) {
    const ProgramRun read = run({"invoice", "meier.xml", "--format", "json"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.err, "");
    // The whole line is compared, so a key added, renamed or moved fails here. 2594.2 becomes
    // "2594.20", the IBAN loses its spaces, &amp; becomes a plain ampersand, the quotes are
    // escaped again, and absent values are written as null rather than left out.
    EXPECT_EQ(
        read.out,
        R"({"file": "meier.xml", "source": "ubl", "type": "invoice", )"
        R"("invoiceNumber": "R-17", "issueDate": "2026-12-14", "dueDate": "2027-01-13", )"
        R"("currency": "EUR", "amountDue": "2594.20", "seller": "Meier KG", "payee": null, )"
        R"("reference": "Kd 4711 \"R-17\"", "accounts": [{"iban": "DE89370400440532013000", )"
        "\"bic\": \"COBADEFFXXX\", \"name\": \"Meier & S\xC3\xB6hne\", \"meansCode\": \"58\"}], "
        R"("discounts": [{"days": 7, "percent": "2.00", "base": null}, )"
        R"({"days": 14, "percent": "1.00", "base": "100.00"}], "girocode": null, )"
        R"("warnings": []})"
        "\n");
}

TEST_F(InvoiceCommand, WithAFolderThePayeeIsMatchedAndAChangedIbanWarned) {
    const ProgramRun read =
        run({"invoice", "meier.xml", "nagel.xml", "debit.xml", "--folder", "F.DAT"});
    // Warnings alone do not change the status: two of the three files have one and the run still
    // ends with 0.
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.out.find("meier.xml:\n"), std::string::npos) << read.out;
    EXPECT_NE(read.out.find("  Vordruck: 2 \xE2\x80\x9EMeier\xE2\x80\x9C (nach IBAN)\n"),
              std::string::npos)
        << read.out;
    // The invoice says NAGEL and the template Nagel, so the match by name must ignore case. It is
    // reached only because the invoice's IBAN belongs to no template.
    EXPECT_NE(read.out.find("  Vordruck: 3 \xE2\x80\x9ENagel\xE2\x80\x9C (nach Name)\n"),
              std::string::npos)
        << read.out;
    // Both IBANs are shown, the template's first and the invoice's second, grouped by four so that
    // a reader can compare them.
    EXPECT_NE(read.out.find("  Warnung iban-changed: Die IBAN von \xE2\x80\x9ENagel\xE2\x80\x9C "
                            "weicht vom Vordruck ab (bisher DE02 1203 0000 0000 2020 51, jetzt "
                            "DE75 5121 0800 1245 1261 99). Bei ge\xC3\xA4nderter Bankverbindung "
                            "bitte beim Empf\xC3\xA4nger auf bekanntem Weg nachfragen.\n"),
              std::string::npos)
        << read.out;
    // The literal is split after \xBC because the b that follows is a hexadecimal digit and would
    // be read as part of the escape. The other split literals with umlauts have the same reason.
    EXPECT_NE(read.out.find("  Warnung direct-debit: Der Betrag wird abgebucht \xE2\x80\x93 "
                            "nicht \xC3\xBC"
                            "berweisen.\n"),
              std::string::npos)
        << read.out;
    // This is the second discount, the one with its own base of 100.00 instead of the amount due.
    EXPECT_NE(read.out.find("  Skonto: 14 Tage 1.00 % von 100.00\n"), std::string::npos);
    EXPECT_NE(read.out.find("  Betrag: 2594.20 EUR\n"), std::string::npos);
    EXPECT_NE(read.out.find("  Rechnungsdatum: 14.12.2026\n"), std::string::npos);

    // Also covers the spelling with an equals sign, for both options.
    const ProgramRun json = run({"invoice", "nagel.xml", "--folder=F.DAT", "--format=json"});
    EXPECT_NE(json.out.find(R"("warnings": ["iban-changed"]})"), std::string::npos) << json.out;
    // Without the folder nothing is compared.
    EXPECT_NE(run({"invoice", "nagel.xml", "--format=json"}).out.find(R"("warnings": []})"),
              std::string::npos);
}

TEST_F(InvoiceCommand, AFileThatCannotBeReadIsNamedAndTheOthersStillRead) {
    // An external entity that would pull in a local file if it were resolved. The expected error
    // is about the DOCTYPE itself.
    writeBytes(dir / "bad.xml",
               "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Invoice/>");
    writeBytes(dir / "nothing.txt", "Hallo");
    const ProgramRun read =
        run({"invoice", "bad.xml", "meier.xml", "fehlt.xml", "nothing.txt", "--format", "json"});
    // One unreadable file is enough for status 1, even though meier.xml is read and printed in the
    // same run.
    EXPECT_EQ(read.status, 1);
    EXPECT_NE(read.err.find("quor-batch: bad.xml: Die XML-Datei enth\xC3\xA4lt eine DOCTYPE-"),
              std::string::npos)
        << read.err;
    EXPECT_NE(read.err.find("quor-batch: fehlt.xml: Die Datei kann nicht gelesen werden: die "
                            "Datei gibt es nicht.\n"),
              std::string::npos)
        << read.err;
    EXPECT_NE(read.err.find("quor-batch: nothing.txt: Die Datei ist weder"), std::string::npos);
    // One line of JSON per file read, so a single newline means that the three failed files left
    // nothing on standard output.
    EXPECT_EQ(std::count(read.out.begin(), read.out.end(), '\n'), 1) << read.out;
    EXPECT_TRUE(read.out.starts_with(R"({"file": "meier.xml")"));
}

TEST_F(InvoiceCommand, WrongCallsAreRefused) {
    struct Case {
        std::vector<std::string> arguments;
        // Compared as the start of the error output, so the text may go on after it. For X.DAT
        // only the program's name is pinned.
        std::string message;
    };
    const Case cases[] = {
        {{"invoice"}, "quor-batch: invoice braucht wenigstens eine Datei."},
        {{"invoice", "meier.xml", "--format", "csv"},
         "quor-batch: Ung\xC3\xBCltiger Wert \xE2\x80\x9E"
         "csv\xE2\x80\x9C f\xC3\xBCr --format"},
        {{"invoice", "meier.xml", "--seite", "2"},
         "quor-batch: Unbekannte Option \xE2\x80\x9E--seite"},
        {{"invoice", "meier.xml", "--folder"},
         "quor-batch: Die Option \xE2\x80\x9E--folder\xE2\x80\x9C braucht"},
        {{"invoice", "meier.xml", "--folder", "X.DAT"}, "quor-batch: "},
    };
    for (const Case& c : cases) {
        const ProgramRun read = run(c.arguments);
        EXPECT_EQ(read.status, 1) << c.message;
        EXPECT_TRUE(read.err.starts_with(c.message)) << read.err;
        // A refused call must print no result, even where the invoice named in it is readable.
        EXPECT_EQ(read.out, "");
    }
    // Help is asked for, so it ends with 0 and goes to standard output, unlike the refusals above.
    const ProgramRun help = run({"invoice", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Aufruf: quor-batch invoice DATEI..."));
    EXPECT_NE(run({"--help"}).out.find("  invoice  Rechnungen lesen"), std::string::npos);
}

// fill and print take the payment from an invoice: the template by IBAN or name, the invoice's
// date, number and amount; print stops at what must not be paid.
TEST_F(InvoiceCommand, FillAndPrintTakeThePaymentFromTheInvoice) {
    // No recipient is given: meier.xml finds its template by IBAN, and number and date come from
    // the invoice, with 2026-12-14 shown as 14.12.2026.
    const ProgramRun filled =
        run({"fill", "F.DAT", "--invoice", "meier.xml", "--term", "14", "--format", "json"});
    EXPECT_EQ(filled.status, 0) << filled.err;
    EXPECT_EQ(filled.err, "");
    EXPECT_NE(filled.out.find(R"("recipientName": "Meier")"), std::string::npos) << filled.out;
    EXPECT_NE(filled.out.find("R-17"), std::string::npos) << filled.out;
    EXPECT_NE(filled.out.find("14.12.2026"), std::string::npos) << filled.out;

    // Nagel's IBAN changed: fill shows it with the warning, print refuses without --trotzdem.
    const ProgramRun nagel = run({"fill", "F.DAT", "--invoice", "nagel.xml"});
    // fill only shows the form, so the changed IBAN is reported on the error stream and the run
    // still succeeds.
    EXPECT_EQ(nagel.status, 0) << nagel.err;
    EXPECT_NE(nagel.err.find("quor-batch: nagel.xml: Warnung iban-changed: Die IBAN von"),
              std::string::npos)
        << nagel.err;
    // print meets the direct debit here. The refusal must name both the warning and the option
    // that overrides it.
    const ProgramRun refused = run({"print", "F.DAT", "--invoice", "debit.xml", "--pdf", "x.pdf"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("quor-batch: debit.xml: Warnung direct-debit:"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("quor-batch: debit.xml: Diese Rechnung wird nicht gedruckt "
                               "(direct-debit). Mit --trotzdem wird sie dennoch gedruckt."),
              std::string::npos)
        << refused.err;
    // The refusal has to come before any output is started; not even an empty PDF may be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.pdf"));

    // The invoice already brings the amount, so a second source for it is refused instead of one
    // silently winning.
    const ProgramRun both = run({"fill", "F.DAT", "--invoice", "meier.xml", "--amount", "5"});
    EXPECT_EQ(both.status, 1);
    EXPECT_NE(both.err.find("--invoice und --amount schlie\xC3\x9F"
                            "en einander aus."),
              std::string::npos)
        << both.err;
    // Neither the name nor the IBAN is in the folder. Nagel's template still holds its old IBAN,
    // so the one used here matches nobody.
    writeBytes(dir / "fremd.xml", ublInvoice("DE75512108001245126199", "Zeppelin", "58"));
    const ProgramRun unknown = run({"fill", "F.DAT", "--invoice", "fremd.xml"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("Kein Vordruck des Ordners ist der Empf\xC3\xA4nger"),
              std::string::npos)
        << unknown.err;
}

// An invoice that names its payee in one of three places: the account's holder (BT-85), a payee
// party (BT-59) or only the seller (BT-27); empty ones are left out.
std::string payeeInvoice(std::string_view iban, std::string_view holder, std::string_view payee,
                         std::string_view seller) {
    return ublInvoiceOf({.seller = std::string(seller),
                         .payee = std::string(payee),
                         .iban = std::string(iban),
                         .holder = std::string(holder)});
}

std::vector<std::string> namesOf(const folder::FolderFile& folder) {
    std::vector<std::string> names;
    // Copies the names in folder order and in the folder's own encoding: an ü is the single byte
    // FC here, not the pair C3 BC of the program's output.
    folder.templates.forEach([&](const folder::TransferTemplate& record) {
        names.emplace_back(record.recipientName());
    });
    return names;
}

// --insert: a template for each payee the folder has not, sorted in, once per payee; found ones
// and files that cannot be read are listed, and the others are inserted all the same.
TEST_F(InvoiceCommand, InsertAddsEachNewPayeeOnceAndListsEveryFile) {
    // Names all three places with different texts. The inserted template is called Zeppelin Werke
    // GmbH, so the account's holder goes before the payee party and the seller.
    writeBytes(dir / "holder.xml",
               payeeInvoice("DE12500105170648489890", "Zeppelin Werke GmbH", "Inkasso", "ZW"));
    // The same payee again, found by its IBAN under another name.
    writeBytes(dir / "again.xml", payeeInvoice("DE12500105170648489890", "", "", "Zeppelin"));
    // Without a holder the payee party goes before the seller. The Austrian IBAN also shows what
    // happens to the classic account fields.
    writeBytes(dir / "payee.xml",
               payeeInvoice("AT611904300234573201", "", "Bergbahn Wien", "Holding AG"));
    // Only the seller is left as a name here, and its umlaut must reach the folder as
    // Windows-1252.
    writeBytes(dir / "seller.xml", payeeInvoice("DE44500105175407324931", "", "",
                                                "Ober\xC3\xBC"
                                                "ber & Co"));
    // One character more than the 60 a template's name holds. It must be refused, not cut.
    writeBytes(dir / "long.xml",
               payeeInvoice("DE91100000000123456789", std::string(61, 'L'), "", "Kurz"));
    const std::string before = fileBytes(dir / "F.DAT");
    // The order mixes new, known, missing and refused files, so a failure in the middle has to
    // leave the later ones working.
    const ProgramRun inserted =
        run({"invoice", "--folder", "F.DAT", "--insert", "holder.xml", "meier.xml", "again.xml",
             "fehlt.xml", "payee.xml", "nagel.xml", "seller.xml", "long.xml"});
    // Status 1 comes from the files that could not be read or inserted; the three good ones are
    // written all the same.
    EXPECT_EQ(inserted.status, 1) << inserted.err;
    // The lines follow the order of the arguments, but the numbers are those of the finished
    // folder. holder.xml comes first and is already called 6, its place after Bergbahn Wien and
    // Oberüber are sorted in, and Meier has moved from 2 to 3. The report therefore cannot be
    // written while inserting.
    EXPECT_EQ(
        inserted.out,
        "holder.xml: eingef\xC3\xBCgt: Vordruck 6 \xE2\x80\x9EZeppelin Werke GmbH\xE2\x80\x9C "
        "(IBAN DE12 5001 0517 0648 4898 90, BIC COBADEFFXXX)\n"
        "meier.xml: gefunden: Vordruck 3 \xE2\x80\x9EMeier\xE2\x80\x9C (nach IBAN)\n"
        "again.xml: gefunden: Vordruck 6 \xE2\x80\x9EZeppelin Werke GmbH\xE2\x80\x9C "
        "(nach IBAN)\n"
        "fehlt.xml: nicht lesbar: Die Datei kann nicht gelesen werden: die Datei gibt es "
        "nicht.\n"
        "payee.xml: eingef\xC3\xBCgt: Vordruck 2 \xE2\x80\x9E"
        "Bergbahn Wien\xE2\x80\x9C (IBAN AT61 1904 3002 3457 3201, BIC COBADEFFXXX)\n"
        "nagel.xml: gefunden: Vordruck 4 \xE2\x80\x9ENagel\xE2\x80\x9C (nach Name)\n"
        "  Warnung iban-changed: Die IBAN von \xE2\x80\x9ENagel\xE2\x80\x9C weicht vom "
        "Vordruck ab (bisher DE02 1203 0000 0000 2020 51, jetzt DE75 5121 0800 1245 1261 "
        "99). Bei ge\xC3\xA4nderter Bankverbindung bitte beim Empf\xC3\xA4nger auf "
        "bekanntem Weg nachfragen.\n"
        "seller.xml: eingef\xC3\xBCgt: Vordruck 5 \xE2\x80\x9EOber\xC3\xBC"
        "ber & Co\xE2\x80\x9C (IBAN DE44 5001 0517 5407 3249 31, BIC COBADEFFXXX)\n"
        "long.xml: nicht eingef\xC3\xBCgt: Der Name \xE2\x80\x9E" +
            std::string(61, 'L') +
            "\xE2\x80\x9C hat 61 Zeichen; ein Vordruck h\xC3\xA4lt h\xC3\xB6"
            "chstens 60.\n");
    // Three templates were there and three are new, which makes 6. The count goes to the error
    // stream and the list to standard output.
    EXPECT_EQ(inserted.err, "3 Vordrucke eingef\xC3\xBCgt; der Ordner hat jetzt 6.\n");

    const folder::FolderFile folder = readTestFolder(dir / "F.DAT");
    // Read back from the file: the new names stand between the old ones in alphabetical order, not
    // at the end.
    EXPECT_EQ(namesOf(folder), (std::vector<std::string>{"Adler", "Bergbahn Wien", "Meier", "Nagel",
                                                         "Ober\xFC"
                                                         "ber & Co",
                                                         "Zeppelin Werke GmbH"}));
    // Index 5 is Vordruck 6. The accounts must have moved along with their template while others
    // were sorted in before it.
    EXPECT_EQ(folder.templates.sepaAccountsAt(5),
              (folder::SepaAccounts{"DE12500105170648489890", "COBADEFFXXX", ""}));
    // The classic form's account number and bank code from the German IBAN.
    EXPECT_EQ(folder.templates.at(5)->text(folder::TextField::recipientAccount), "648489890");
    // In DE12 5001 0517 0648 4898 90 the eight digits after the check digits are the bank code,
    // 50010517, and the last ten, 0648489890, the account, stored without its leading zero.
    EXPECT_EQ(folder.templates.at(5)->text(folder::TextField::bankCode), "50010517");
    // Bergbahn Wien has an Austrian IBAN, which has no German account number to take out, so the
    // classic field stays empty.
    EXPECT_EQ(folder.templates.at(1)->text(folder::TextField::recipientAccount), "");
    // The templates there before are untouched, Nagel's IBAN included.
    EXPECT_EQ(folder.templates.sepaAccountsAt(3).recipientIban, "DE02120300000000202051");
    // Meier, index 1 before, is now at 2 behind Bergbahn Wien and must still equal the record it
    // was made from.
    EXPECT_EQ(*folder.templates.at(2), makeTemplate(threeTemplates()[1]));

    // A second run finds them all and writes nothing.
    const std::string after = fileBytes(dir / "F.DAT");
    // Proves that the first run did change the file; without it the comparison at the end could
    // pass for a program that writes nothing.
    EXPECT_NE(after, before);
    const ProgramRun again =
        run({"invoice", "--folder=F.DAT", "--insert", "holder.xml", "payee.xml", "seller.xml"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "0 Vordrucke eingef\xC3\xBCgt; der Ordner hat jetzt 6.\n");
    // One line for each of the three files and no word of inserting, so each was found again.
    EXPECT_EQ(std::count(again.out.begin(), again.out.end(), '\n'), 3);
    EXPECT_EQ(again.out.find("eingef"), std::string::npos) << again.out;
    EXPECT_EQ(fileBytes(dir / "F.DAT"), after);
}

TEST_F(InvoiceCommand, InsertRefusesWhatATemplateCannotTakeAndKeepsTheFolderOnAFailedWrite) {
    // Ł has no place in Windows-1252, the encoding of the folder's names. The message must name
    // the character and its code point, so that the user knows what to change.
    writeBytes(dir / "polish.xml", payeeInvoice("PL61109010140000071219812874",
                                                "\xC5\x81\xC3\xB3"
                                                "d\xC5\xBA Sp. z o.o.",
                                                "", "X"));
    // Differs from the valid IBAN of new.xml only in the last digit, which the check digits catch.
    writeBytes(dir / "badiban.xml", payeeInvoice("DE75512108001245126198", "Falsch", "", ""));
    writeBytes(dir / "new.xml", payeeInvoice("DE75512108001245126199", "Zeppelin", "", ""));
    const std::string before = fileBytes(dir / "F.DAT");
    const ProgramRun refused =
        run({"invoice", "--folder", "F.DAT", "--insert", "polish.xml", "badiban.xml"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("polish.xml: nicht eingef\xC3\xBCgt: Der Name \xE2\x80\x9E\xC5\x81"
                               "\xC3\xB3"
                               "d\xC5\xBA Sp. z o.o.\xE2\x80\x9C kann so nicht in einen "
                               "Vordruck: Das Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141)"),
              std::string::npos)
        << refused.out;
    EXPECT_NE(refused.out.find("badiban.xml: nicht eingef\xC3\xBCgt: Die IBAN DE75 5121 0800 1245 "
                               "1261 98 ist ung\xC3\xBCltig"),
              std::string::npos)
        << refused.out;
    // With nothing to insert the folder must keep its exact bytes.
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);

    // Room for the old folder, not for the new one: nothing is reported as inserted.
    const ProgramRun limited = runBatchProgram(
        {"invoice", "--folder", "F.DAT", "--insert", "new.xml"}, dir.path(), before.size() + 10);
    // The limit is the old size plus 10 bytes, too little for another template, so writing fails
    // partway. Status 2 sets this apart from refused input.
    EXPECT_EQ(limited.status, 2) << limited.err;
    // The report has to wait for the write: a line saying that new.xml was inserted would be
    // untrue here.
    EXPECT_EQ(limited.out, "");
    EXPECT_NE(limited.err.find("die Datei w\xC3\xA4re zu gro\xC3\x9F"), std::string::npos)
        << limited.err;
    // The old folder survives a write that failed for lack of room, so it must not be overwritten
    // until the new content is complete.
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);

    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Three calls that must stop before anything is written: no folder named, an output format
    // that inserting does not offer, and a folder that does not exist.
    const Case cases[] = {
        {{"invoice", "--insert", "new.xml"}, "quor-batch: --insert braucht --folder ORDNER"},
        {{"invoice", "--folder", "F.DAT", "--insert", "--format", "json", "new.xml"},
         "quor-batch: Mit --insert gibt es nur die Ausgabe als Text"},
        {{"invoice", "--folder", "X.DAT", "--insert", "new.xml"},
         "quor-batch: Der Ordner X.DAT kann nicht ge\xC3\xB6"
         "ffnet werden: die Datei gibt es nicht.\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun wrong = run(c.arguments);
        EXPECT_EQ(wrong.status, 1) << c.message;
        EXPECT_TRUE(wrong.err.starts_with(c.message)) << wrong.err;
        EXPECT_EQ(wrong.out, "");
    }
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
    // Inserting adds to an existing folder; a mistyped name must not create a new one.
    EXPECT_FALSE(std::filesystem::exists(dir / "X.DAT"));

    // A damaged SEPA block would be dropped by the write: the folder stays as it is.
    std::string damaged = before;
    // XOR with a value other than zero changes the byte whatever it was, so the damage does not
    // depend on the folder's content. The cast is needed because the operation yields an int.
    damaged.back() = static_cast<char>(damaged.back() ^ 0x55); // the block's checksum
    writeBytes(dir / "F.DAT", damaged);
    const ProgramRun kept = run({"invoice", "--folder", "F.DAT", "--insert", "new.xml"});
    // The invoice itself is fine, as the run with the size limit used the same file. Only the
    // damaged folder makes this call fail.
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find(message("Der Ordner F.DAT bleibt unver\xC3\xA4ndert, damit die "
                                    "SEPA-Angaben nicht verloren gehen.")),
              std::string::npos)
        << kept.err;
    // Compared with the damaged bytes, not the earlier ones: the program must neither repair nor
    // rewrite the file.
    EXPECT_EQ(fileBytes(dir / "F.DAT"), damaged);
}

// The samples beside the checkout: every file read, the codes with the payload their JSON gives.
TEST_F(InvoiceCommand, ReadsTheSharedSamples) {
    // The path is set by the build. Where the samples are not present the test is skipped, not
    // failed.
    const std::filesystem::path shared = QUOR_SHARED_INVOICES;
    if (!std::filesystem::is_directory(shared)) {
        GTEST_SKIP() << "Keine Beispielrechnungen unter " << shared << ".";
    }
    std::vector<std::string> arguments = {"invoice", "--format", "json"};
    std::size_t files = 0;
    // Only the parent directory was checked above. Each of these four must exist, or
    // directory_iterator throws and the test fails.
    for (const std::string folder : {"xrechnung", "zugferd", "girocode", "skonto"}) {
        for (const auto& entry : std::filesystem::directory_iterator(shared / folder)) {
            // The comparison is case-sensitive, and files with other endings are neither passed on
            // nor counted.
            const std::string extension = entry.path().extension().string();
            if (extension == ".xml" || extension == ".pdf" || extension == ".png" ||
                extension == ".jpg") {
                arguments.push_back(entry.path().string());
                ++files;
            }
        }
    }
    // One run reads all samples. The order of directory entries is unspecified, so the checks
    // below count lines and search for parts instead of comparing the whole output.
    const ProgramRun read = run(arguments);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.err, "");
    // One line of JSON per file; a file that was skipped silently would show here even with status
    // 0.
    EXPECT_EQ(static_cast<std::size_t>(std::count(read.out.begin(), read.out.end(), '\n')), files);
    // The complete object with its null fields, so a field lost while reading the code is noticed
    // and not just a wrong amount.
    const std::string scan = "\"girocode\": {\"version\": \"002\", \"charset\": \"1\", \"bic\": "
                             "null, \"name\": \"Sanit\xC3\xA4r \xC3\x96zt\xC3\xBCrk e.K.\", "
                             "\"iban\": \"DE75512108001245126199\", \"amount\": \"1234.56\", "
                             "\"purpose\": null, \"creditorReference\": null, \"remittance\": "
                             "\"RE 0815 vom 14.12.2026\"}";
    EXPECT_NE(read.out.find(scan), std::string::npos) << read.out;
    // At least one sample must be recognised as each of these kinds, so the test also fails if the
    // samples no longer cover them.
    EXPECT_NE(read.out.find("\"source\": \"pdf\""), std::string::npos);
    EXPECT_NE(read.out.find("\"source\": \"cii\""), std::string::npos);
    EXPECT_NE(read.out.find("\"source\": \"girocode\""), std::string::npos);
}

} // namespace
} // namespace quor::batch::testing
