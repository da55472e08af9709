// quor-batch journal and sepa, and the journal entries and checks of print, run as built.

#include "batch_fixture.h"
#include "payments/journal.h"
#include "payments/sepa_file.h"
#include "payments/transfer_collection.h"
#include "tests/support/sepa_schema.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::batch::testing {
namespace {

// Five templates, each set up for a case below. The blank that ends "Kd 0815 " and "R " matters,
// because the invoice number is put straight behind the reference: "Kd 0815 " and R-1 give "Kd
// 0815 R-1 vom 1.12.2097". Café Müller has no BIC, Ohne Konto no IBAN, Falsch an IBAN whose last
// digit breaks its check digits, and Paragraf § 1 a character that SEPA does not take.
constexpr std::string_view kTemplates =
    "Empfänger;Betrag;Verwendungszweck;Referenz;Kontoinhaber;IBAN;BIC;IBAN Kontoinhaber\r\n"
    "Stadtwerke Musterstadt;84,20;Strom;Kd 0815 ;Erika Mustermann;DE89370400440532013000;"
    "COBADEFFXXX;DE75512108001245126199\r\n"
    "Café Müller;12,00;Kaffee;R ;Erika Mustermann;DE02120300000000202051;;"
    "DE75512108001245126199\r\n"
    "Ohne Konto;5,00;;;Erika Mustermann;;;DE75512108001245126199\r\n"
    "Falsch;5,00;;;Erika Mustermann;DE89370400440532013001;;DE75512108001245126199\r\n"
    "Paragraf § 1;5,00;;;Erika Mustermann;DE89370400440532013000;;DE75512108001245126199\r\n";

constexpr std::string_view kPaymentsHeader =
    "Empfänger;Rechnungsdatum;Rechnungsnummer;Betrag;Zahlungsziel;Skonto\r\n";

// Gives the texts of one tag in document order. The tests index into the result, so a change in
// the order of groups or transfers shifts the expected positions.
std::vector<std::string> allOf(const std::string& xml, const std::string& tag) {
    return test::elementTexts(xml, tag);
}

// Drives the real program and looks at its exit status, its output and the files it leaves.
// GoogleTest builds a new object for each test, so folders, journals and output files never carry
// over from one test to the next.
class Payments : public ::testing::Test {
protected:
    // Leaves B.DAT with the five templates and no journal; the bad-row test relies on
    // B.journal.csv not existing yet. A failed ASSERT here keeps the test body from running on a
    // folder that was not filled.
    void SetUp() override {
        ASSERT_EQ(run({"new", "B.DAT"}).status, 0);
        writeBytes(dir / "vorlagen.csv", kTemplates);
        const ProgramRun imported = run({"import", "B.DAT", "vorlagen.csv"});
        ASSERT_EQ(imported.status, 0) << imported.err;
    }

    // The program runs in the scratch directory, so tests pass bare file names to it but use dir /
    // name when they open the same files themselves.
    ProgramRun run(const std::vector<std::string>& arguments) const {
        return runBatchProgram(arguments, dir.path());
    }

    // Puts the header before the rows, which must bring their own line ends. Tests call it again
    // with the same name to replace the table between two runs.
    void writePayments(std::string_view name, std::string_view rows) const {
        writeBytes(dir / name, std::string(kPaymentsHeader) + std::string(rows));
    }

    // The file is what the bank takes: its own sums, and the bank's schema where it is there.
    void expectValid(const std::string& name) const {
        // The sums are checked on every machine. The result holds a value only when something is
        // wrong, so an empty one passes.
        const std::string xml = fileBytes(dir / name);
        EXPECT_FALSE(payments::checkSepaSums(xml).has_value()) << xml;
        // Without a schema the test still passes on the sums alone, and the printed note is the
        // only sign that less was checked.
        const std::optional<std::filesystem::path> schema = test::sepaSchema();
        if (!schema) {
            std::cout << "[ NOTE ] " << test::kNoSepaSchema << "\n";
            return;
        }
        const test::SchemaCheck check = test::validateAgainstSchema(*schema, dir / name);
        EXPECT_TRUE(check.valid) << check.output;
    }

    ScratchDirectory dir;
};

TEST_F(Payments, SepaWritesTheFileAndJournalsEveryTransfer) {
    // The payees are given by shortened names, "Stadt" and "Caf", which must lead to the full
    // templates. The columns after the amount are the days to pay and the discount in percent.
    writePayments("p.csv", "Stadt;01.12.2097;R-1;84,20;14;0\r\nCaf;02.12.2097;K-7;12,00;30;2\r\n");
    const ProgramRun written = run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "out.xml"});
    ASSERT_EQ(written.status, 0) << written.err;
    expectValid("out.xml");
    const std::string xml = fileBytes(dir / "out.xml");
    // The first value belongs to the file as a whole, the others to one payment group each. The
    // two transfers fall on different days and so form two groups.
    EXPECT_EQ(allOf(xml, "NbOfTxs"), (std::vector<std::string>{"2", "1", "1"}));
    // The discount comes off before anything is summed: 12,00 less 2 % is 11,76, and 84,20 + 11,76
    // = 95,96.
    EXPECT_EQ(allOf(xml, "CtrlSum"), (std::vector<std::string>{"95.96", "84.20", "11.76"}));
    EXPECT_EQ(allOf(xml, "InstdAmt"), (std::vector<std::string>{"84.20", "11.76"}));
    // Due dates move to the next banking day. 01.12.2097 plus 14 days is Sunday the 15th, so
    // Monday the 16th; 02.12.2097 plus 30 days is New Year's Day, so 2 January 2098.
    EXPECT_EQ(allOf(xml, "Dt"), (std::vector<std::string>{"2097-12-16", "2098-01-02"}));
    EXPECT_EQ(allOf(xml, "Nm")[4], "Cafe Müller"); // initiator, payer, Stadtwerke, payer
    EXPECT_NE(written.err.find("Empfänger „Café Müller“: „é“ wurde durch „e“ ersetzt."),
              std::string::npos);
    EXPECT_NE(written.err.find("2 Überweisungen, Summe 95,96 EUR"), std::string::npos);

    const ProgramRun journal = run({"journal", "B.DAT", "--format", "csv"});
    ASSERT_EQ(journal.status, 0) << journal.err;
    // The journal keeps what the SEPA file had to change: the name still has its "é", and the due
    // date is the computed 01.01.2098, not the banking day after it. The amount is the one paid,
    // after the discount.
    EXPECT_NE(journal.out.find(";SEPA-Datei;out.xml;Café Müller;DE02120300000000202051;;11,76;"
                               "K-7;02.12.2097;01.01.2098;R K-7 vom 2.12.2097;Kaffee\r\n"),
              std::string::npos)
        << journal.out;
    // Newest first: the later line of the file comes first.
    EXPECT_LT(journal.out.find("Café"), journal.out.find("Stadtwerke"));
    // Printing turns the order of the entries round, so the bytes cannot be compared one to one.
    // Equal sizes still show that no entry was dropped or added.
    EXPECT_EQ(fileBytes(dir / "B.journal.csv").size(), journal.out.size());

    // Once more: paid already.
    const ProgramRun again = run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "out2.xml"});
    EXPECT_EQ(again.status, 1);
    // The text stops before the date of payment, which is the day the test runs; the next check
    // picks up behind it.
    EXPECT_NE(again.err.find("p.csv: Zeile 2: Die Rechnung R-1 von „Stadtwerke Musterstadt“ über "
                             "84,20 EUR wurde am "),
              std::string::npos)
        << again.err;
    EXPECT_NE(again.err.find(" bereits bezahlt (SEPA-Datei out.xml). Trotzdem noch einmal "
                             "bezahlen?"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "out2.xml"));
    // --trotzdem answers the question about paying twice. It does not allow overwriting, as the
    // next run shows: out2.xml exists by then and the same arguments are refused.
    const ProgramRun anyway =
        run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "out2.xml", "--trotzdem"});
    EXPECT_EQ(anyway.status, 0) << anyway.err;
    expectValid("out2.xml");
    // An existing file only with --force.
    const ProgramRun exists =
        run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "out2.xml", "--trotzdem"});
    EXPECT_EQ(exists.status, 1);
    EXPECT_NE(exists.err.find("gibt es schon. --force überschreibt sie."), std::string::npos);
}

// Neither the folder's own file nor its journal is overwritten, not with --force, not by a
// link to it.
TEST_F(Payments, SepaNeverGoesIntoTheFoldersOwnFileOrItsJournal) {
    writePayments("p.csv", "Stadt;01.12.2097;R-1;84,20;14;0\r\n");
    // This payment makes the program create the journal, which has to exist before links to it can
    // be made.
    ASSERT_EQ(run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "first.xml"}).status, 0);
    // Another invoice than the one just paid, so that the refusals below cannot come from the
    // check for double payment.
    writePayments("p.csv", "Caf;02.12.2097;K-7;12,00;30;2\r\n");
    // The target of a symbolic link is resolved from the directory the link lies in, so the bare
    // name is right here. The hard links need the full path, as they are made from the test's own
    // working directory.
    std::filesystem::create_symlink("B.DAT", dir / "link.xml");
    // A hard link has no target to follow: resolving its path yields hart.xml itself. Only
    // comparing the identity of the files shows that it is B.DAT.
    std::filesystem::create_hard_link(dir / "B.DAT", dir / "hart.xml");
    std::filesystem::create_symlink("B.journal.csv", dir / "jlink.xml");
    std::filesystem::create_hard_link(dir / "B.journal.csv", dir / "jhart.xml");
    const std::string folder = fileBytes(dir / "B.DAT");
    const std::string journal = fileBytes(dir / "B.journal.csv");
    // The loop variable is a std::string, made from each literal, so that the expected message can
    // be joined with +.
    for (const std::string output :
         {"B.DAT", "link.xml", "hart.xml", "B.journal.csv", "jlink.xml", "jhart.xml"}) {
        const ProgramRun refused =
            run({"sepa", "B.DAT", "--payments", "p.csv", "-o", output, "--force"});
        EXPECT_EQ(refused.status, 1) << output;
        // The whole error output is compared. Café Müller would otherwise bring the note about the
        // replaced "é", so the refusal has to come before any such note is printed.
        EXPECT_EQ(refused.err, "quor-batch: Die SEPA-Datei kann nicht in " + output +
                                   " geschrieben werden: Diese Datei gehört zum Ordner.\n")
            << output;
        EXPECT_EQ(fileBytes(dir / "B.DAT"), folder) << output;
        // A refused run must not journal the transfer either, or the invoice would count as paid
        // later.
        EXPECT_EQ(fileBytes(dir / "B.journal.csv"), journal) << output;
    }
}

TEST_F(Payments, SepaSendsTransfersCollectedBeforeWithoutAskingAndMarksThemSent) {
    writePayments("p.csv", "Stadt;01.12.2097;R-1;84,20;14;0\r\nCaf;02.12.2097;K-7;12,00;30;2\r\n");
    ASSERT_EQ(run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "first.xml"}).status, 0);
    // The same two transfers, as the window collects them: without a file name.
    const std::filesystem::path journal = dir / "B.journal.csv";
    std::string bytes = fileBytes(journal);
    // Each pass removes the match it found, so searching from the start again comes to an end.
    // ";first.xml;" is 11 characters long; the two semicolons put back keep the field, now empty,
    // and with it the number of fields in the line.
    for (std::size_t at = bytes.find(";first.xml;"); at != std::string::npos;
         at = bytes.find(";first.xml;")) {
        bytes.replace(at, 11, ";;");
    }
    writeBytes(journal, bytes);
    // Checks the setup itself: if the edited lines did not count as pending, the run below would
    // test the ordinary double payment instead.
    ASSERT_EQ(payments::pendingTransfers(payments::readJournalBytes(bytes)).size(), 2U);

    const ProgramRun written = run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "second.xml"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.err.find("bereits bezahlt"), std::string::npos) << written.err;
    expectValid("second.xml");
    const payments::JournalContent content = payments::readJournalBytes(fileBytes(journal));
    EXPECT_TRUE(payments::pendingTransfers(content).empty());
    // Two entries from the first run and two from this one. New entries go to the end, so index 3
    // is the last transfer sent.
    ASSERT_EQ(content.entries.size(), 4U);
    EXPECT_EQ(content.entries[3].sepaFile, "second.xml");

    // Sent now: once more is paying twice.
    const ProgramRun again = run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "third.xml"});
    EXPECT_EQ(again.status, 1);
    // The refusal names second.xml, the file that really carried the transfers, although the
    // invoices were first journalled without any file name.
    EXPECT_NE(again.err.find(" bereits bezahlt (SEPA-Datei second.xml)."), std::string::npos)
        << again.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "third.xml"));
}

TEST_F(Payments, ABadRowIsNamedAndNothingIsWritten) {
    const struct {
        const char* row;
        const char* message;
    } cases[] = {
        {"Ohne;;;5,00;0;0\r\n", "p.csv: Zeile 3: Für „Ohne Konto“ ist keine IBAN angegeben."},
        {"Falsch;;;5,00;0;0\r\n",
         "p.csv: Zeile 3: Die IBAN DE89370400440532013001 von „Falsch“ ist ungültig ("},
        {"Stadt;;R-2;0;0;0\r\n", "p.csv: Zeile 3: Der Betrag 0,00 EUR an „Stadtwerke "
                                 "Musterstadt“ liegt nicht zwischen 0,01 und 999999999,99 EUR."},
        {"Para;;;5,00;0;0\r\n", "p.csv: Zeile 3: „§“ in Empfänger „Paragraf § 1“ kann nicht in "
                                "eine SEPA-Datei geschrieben werden"},
    };
    for (const auto& c : cases) {
        // The good row in front shows that a table is taken whole or not at all: one bad row keeps
        // R-1 out of the SEPA file and the journal too. R-1 therefore stays unpaid for the next
        // case.
        writePayments("p.csv", std::string("Stadt;01.12.2097;R-1;84,20;14;0\r\n") + c.row);
        const ProgramRun refused = run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "x.xml"});
        EXPECT_EQ(refused.status, 1) << c.row;
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("Die SEPA-Datei wurde nicht geschrieben."), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir / "x.xml")) << c.row;
        EXPECT_FALSE(std::filesystem::exists(dir / "B.journal.csv")) << c.row;
    }
    // No payer account anywhere: where to set it.
    writeBytes(dir / "ohne.csv", "Empfänger;IBAN\r\nKunde;DE89370400440532013000\r\n");
    // Imported without --replace. Kunde has an IBAN of its own but no payer account, so the run
    // can fail only for want of the payer.
    ASSERT_EQ(run({"import", "B.DAT", "ohne.csv"}).status, 0);
    writePayments("p.csv", "Kunde;;;5,00;0;0\r\n");
    const ProgramRun noPayer = run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "x.xml"});
    EXPECT_EQ(noPayer.status, 1);
    EXPECT_NE(noPayer.err.find("„Formular wählen (klassisch/SEPA)...“"), std::string::npos);
    EXPECT_NE(noPayer.err.find("--payer-iban"), std::string::npos);
    // The IBAN is given as people write it, in groups of four; the options stand in for the
    // account that the template lacks.
    const ProgramRun given = run({"sepa", "B.DAT", "--payments", "p.csv", "-o", "x.xml",
                                  "--payer-iban", "DE75 5121 0800 1245 1261 99", "--payer-name",
                                  "Jörg Weiß", "--execution-date", "26.12.2097"});
    ASSERT_EQ(given.status, 0) << given.err;
    expectValid("x.xml");
    const std::string xml = fileBytes(dir / "x.xml");
    EXPECT_EQ(allOf(xml, "Nm")[1], "Jörg Weiß");
    EXPECT_EQ(allOf(xml, "Dt"), std::vector<std::string>{"2097-12-27"}); // from Boxing Day
}

// sepa --invoice: the payee's template or the invoice's account, the amount due, the due date
// (moved to a banking day), the payment reference; beside the rows of a payments table.
TEST_F(Payments, SepaTakesTransfersFromInvoices) {
    // By name, without an account of its own: the template's.
    writeBytes(dir / "stadt.xml", ublInvoiceOf({.number = "R-17",
                                                .dueDate = "2097-12-01",
                                                .seller = "Stadtwerke",
                                                .reference = "Kd 0815 Abschlag",
                                                .holder = "STADTWERKE MUSTERSTADT",
                                                .bic = "",
                                                .amount = "2594.2"}));
    // By IBAN, whatever the invoice calls it.
    writeBytes(dir / "cafe.xml", ublInvoiceOf({.number = "K-9",
                                               .issueDate = "2097-11-20",
                                               .seller = "Kaffeehaus",
                                               .iban = "DE02120300000000202051",
                                               .amount = "7.5"}));
    // Without a due date, but a discount for 10 days: paid by its deadline.
    writeBytes(dir / "skonto.xml", ublInvoiceOf({.number = "S-3",
                                                 .issueDate = "2097-11-20",
                                                 .iban = "DE02120300000000202051",
                                                 .amount = "100.00",
                                                 .terms = "#SKONTO#TAGE=10#PROZENT=2.00#\n"}));
    // This row is due on Sunday 15.12.2097 and goes out on the 16th, so it forms a group of its
    // own beside the invoices.
    writePayments("p.csv", "Stadt;01.12.2097;R-1;84,20;14;0\r\n");
    const ProgramRun written = run({"sepa", "B.DAT", "--payments", "p.csv", "--invoice",
                                    "stadt.xml", "cafe.xml", "skonto.xml", "-o", "out.xml"});
    ASSERT_EQ(written.status, 0) << written.err;
    expectValid("out.xml");
    const std::string xml = fileBytes(dir / "out.xml");
    EXPECT_EQ(allOf(xml, "NbOfTxs")[0], "4");
    // Groups stand in the order in which their days first appear, so skonto.xml comes before
    // cafe.xml although it was named later. Its discount ends on Saturday 30.11.2097, which moves
    // to Monday 02.12., the day stadt.xml is paid too. The discount itself is not deducted: the
    // amount stays 100.00.
    EXPECT_EQ(allOf(xml, "InstdAmt"),
              (std::vector<std::string>{"84.20", "2594.20", "100.00", "7.50"}));
    EXPECT_EQ(allOf(xml, "EndToEndId"), (std::vector<std::string>{"R-1", "R-17", "S-3", "K-9"}));
    // Each of the three groups begins with the payer's IBAN and goes on with its payees: one, two
    // and one, which makes seven in all.
    EXPECT_EQ(allOf(xml, "IBAN"),
              (std::vector<std::string>{"DE75512108001245126199", "DE89370400440532013000",
                                        "DE75512108001245126199", "DE89370400440532013000",
                                        "DE02120300000000202051", "DE75512108001245126199",
                                        "DE02120300000000202051"}));
    // A table row joins purpose, reference, number and date. An invoice gives its own payment
    // reference or, without one, its number.
    EXPECT_EQ(allOf(xml, "Ustrd"), (std::vector<std::string>{"Strom Kd 0815 R-1 vom 1.12.2097",
                                                             "Kd 0815 Abschlag", "S-3", "K-9"}));
    // The due date and, without one, the invoice date; a Sunday moves to the Monday.
    EXPECT_EQ(allOf(xml, "Dt"),
              (std::vector<std::string>{"2097-12-16", "2097-12-02", "2097-11-20"}));
    EXPECT_NE(written.err.find("4 Überweisungen, Summe 2785,90 EUR"), std::string::npos)
        << written.err;
    const ProgramRun journal = run({"journal", "B.DAT", "--format", "csv"});
    // Name and BIC come from the template, since the invoice writes the holder in capitals and
    // leaves its BIC empty. The due date stays the Sunday the invoice names.
    EXPECT_NE(journal.out.find(";SEPA-Datei;out.xml;Stadtwerke Musterstadt;DE89370400440532013000;"
                               "COBADEFFXXX;2594,20;R-17;14.12.2026;01.12.2097;Kd 0815 Abschlag;"
                               "\r\n"),
              std::string::npos)
        << journal.out;

    // Paid already: the journal's check as for the rows.
    const ProgramRun again = run({"sepa", "B.DAT", "--invoice", "cafe.xml", "-o", "x.xml"});
    EXPECT_EQ(again.status, 1);
    // The invoice calls the seller Kaffeehaus, but its IBAN led to the template, so the message
    // uses the folder's name for the payee.
    EXPECT_NE(again.err.find("cafe.xml: Die Rechnung K-9 von „Café Müller“ über 7,50 EUR wurde am"),
              std::string::npos)
        << again.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.xml"));
}

TEST_F(Payments, SepaFromAnInvoiceOfANewPayeeTakesItsAccount) {
    // Seller, payee and account holder all differ, so the name in the SEPA file shows which one is
    // used: the holder's, as it belongs to the IBAN.
    writeBytes(dir / "neu.xml", ublInvoiceOf({.dueDate = "2097-12-13",
                                              .seller = "Zeppelin",
                                              .payee = "Zeppelin Inkasso",
                                              .iban = "DE12500105170648489890",
                                              .holder = "Zeppelin Werke GmbH"}));
    // The folder names no payer account.
    const ProgramRun noPayer = run({"sepa", "B.DAT", "--invoice", "neu.xml", "-o", "x.xml"});
    EXPECT_EQ(noPayer.status, 1);
    EXPECT_NE(noPayer.err.find("--payer-iban"), std::string::npos) << noPayer.err;
    EXPECT_NE(noPayer.err.find("--payer-name"), std::string::npos) << noPayer.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.xml"));
    const ProgramRun written =
        run({"sepa", "B.DAT", "--invoice", "neu.xml", "-o", "x.xml", "--payer-iban",
             "DE75512108001245126199", "--payer-name", "Erika Mustermann"});
    ASSERT_EQ(written.status, 0) << written.err;
    expectValid("x.xml");
    const std::string xml = fileBytes(dir / "x.xml");
    EXPECT_EQ(allOf(xml, "Nm"), (std::vector<std::string>{"Erika Mustermann", "Erika Mustermann",
                                                          "Zeppelin Werke GmbH"}));
    EXPECT_EQ(allOf(xml, "BICFI"), std::vector<std::string>{"COBADEFFXXX"});
    EXPECT_EQ(allOf(xml, "Ustrd"), std::vector<std::string>{"R-9"});
    // 13.12.2097 is a Friday, so the due date is kept as it is.
    EXPECT_EQ(allOf(xml, "Dt"), std::vector<std::string>{"2097-12-13"});
}

TEST_F(Payments, SepaRefusesInvoicesThatMustNotBePaid) {
    // The IBAN is Café Müller's, so each case starts from an invoice with a known payee and
    // changes only what its code is about.
    const UblFields base{.dueDate = "2097-12-13", .iban = "DE02120300000000202051"};
    const struct {
        const char* code;
        UblFields invoice;
    } cases[] = {
        {"direct-debit",
         [&] {
             UblFields f = base;
             f.means = "59";
             return f;
         }()},
        {"credit-note",
         [&] {
             UblFields f = base;
             f.typeCode = "381";
             return f;
         }()},
        {"not-euro",
         [&] {
             UblFields f = base;
             f.currency = "USD";
             return f;
         }()},
        {"nothing-due",
         [&] {
             UblFields f = base;
             f.amount = "0.00";
             return f;
         }()},
        // Found by name, with another IBAN than its template's.
        {"iban-changed",
         [&] {
             UblFields f = base;
             f.iban = "DE12500105170648489890";
             f.holder = "Stadtwerke Musterstadt";
             return f;
         }()},
    };
    // Each case overwrites r.xml, and the checks after the loop go on using the last one. The case
    // with the changed IBAN must therefore stay at the end of the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        writeBytes(dir / "r.xml", ublInvoiceOf(c.invoice));
        const ProgramRun refused = run({"sepa", "B.DAT", "--invoice", "r.xml", "-o", "x.xml"});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("quor-batch: r.xml: Warnung " + std::string(c.code) + ": "),
                  std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find("quor-batch: r.xml: Diese Rechnung wird nicht überwiesen (" +
                                   std::string(c.code) +
                                   "). Mit --trotzdem wird sie dennoch überwiesen.\n"),
                  std::string::npos)
            << refused.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "x.xml"));
    }
    // Anyway: to the account the folder knows, not the invoice's new one.
    const ProgramRun anyway =
        run({"sepa", "B.DAT", "--invoice", "r.xml", "-o", "x.xml", "--trotzdem"});
    ASSERT_EQ(anyway.status, 0) << anyway.err;
    expectValid("x.xml");
    // Index 0 is the payer's IBAN, index 1 the payee's: still the template's account and not the
    // DE12 one from the invoice.
    EXPECT_EQ(allOf(fileBytes(dir / "x.xml"), "IBAN")[1], "DE89370400440532013000");

    writeBytes(dir / "leer.xml", "<Invoice/>");
    // Wrong calls rather than wrong invoices. In the last one --trotzdem lets r.xml through,
    // though its IBAN differs and it was paid just now, but it cannot make up for the amount that
    // leer.xml does not name.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } wrong[] = {
        {{"sepa", "B.DAT", "-o", "y.xml"}, "Die Option --payments oder --invoice fehlt."},
        {{"sepa", "B.DAT", "r.xml", "--payments", "p.csv", "-o", "y.xml"},
         "Hinter dem Ordner stehen weitere Dateien nur mit --invoice"},
        {{"sepa", "B.DAT", "--invoice", "fehlt.xml", "-o", "y.xml"},
         "fehlt.xml: Die Datei kann nicht gelesen werden: die Datei gibt es nicht."},
        {{"sepa", "B.DAT", "--invoice", "r.xml", "leer.xml", "-o", "y.xml", "--trotzdem"},
         "leer.xml: Die Rechnung nennt keinen zu zahlenden Betrag.\n"},
    };
    for (const auto& c : wrong) {
        const ProgramRun refused = run(c.arguments);
        EXPECT_EQ(refused.status, 1) << c.message;
        EXPECT_NE(refused.err.find("quor-batch: " + c.message), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "y.xml"));
    }
}

// The samples beside the checkout: XRechnung, a PDF with its GiroCode and a screenshot's.
TEST_F(Payments, SepaTakesTheSharedSampleInvoices) {
    const std::filesystem::path shared = QUOR_SHARED_INVOICES;
    // Without the samples the test counts as skipped, not as failed.
    if (!std::filesystem::is_directory(shared)) {
        GTEST_SKIP() << "Keine Beispielrechnungen unter " << shared << ".";
    }
    // A folder without templates: every transfer takes the invoice's account.
    ASSERT_EQ(run({"new", "L.DAT"}).status, 0);
    const ProgramRun written =
        run({"sepa", "L.DAT", "--invoice", (shared / "zugferd/XRECHNUNG_Einfach.ubl.xml").string(),
             (shared / "xrechnung/01.01a-INVOICE_uncefact.xml").string(),
             (shared / "girocode/stadtwerke-raster.pdf").string(),
             (shared / "girocode/praxis-screenshot.png").string(), "-o", "s.xml", "--payer-iban",
             "DE75512108001245126199", "--payer-name", "Erika Mustermann"});
    ASSERT_EQ(written.status, 0) << written.err;
    expectValid("s.xml");
    const std::string xml = fileBytes(dir / "s.xml");
    EXPECT_EQ(allOf(xml, "InstdAmt"),
              (std::vector<std::string>{"529.87", "336.90", "118.40", "75.00"}));
    EXPECT_EQ(allOf(xml, "Ustrd")[2], "Kundennr. 4711 Abschlag Jan 2027");
    // Index 5 holds the fourth payee only while all four transfers go out on one day: initiator,
    // payer, then four payees. A second group would add another payer name and shift it.
    EXPECT_EQ(allOf(xml, "Nm")[5], "Praxis Dr. Weiß");
}

TEST_F(Payments, PrintJournalsTheFormsAndRefusesAChangedAccount) {
    const ProgramRun printed = run({"print", "B.DAT", "--recipient", "Stadt", "--invoice-number",
                                    "R-5", "--amount", "84,20", "--pdf", "f.pdf"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const ProgramRun journal = run({"journal", "B.DAT"});
    ASSERT_EQ(journal.status, 0);
    // The plain listing shows the IBAN in groups of four, while the CSV output above has it
    // without blanks. The text begins with a tab because date and time stand before it.
    EXPECT_NE(journal.out.find("\tFormular\tStadtwerke Musterstadt\tDE89 3704 0044 0532 0130 00"
                               "\t84,20\tR-5\t"),
              std::string::npos)
        << journal.out;

    // The payee's account changes.
    writeBytes(dir / "neu.csv", "Empfänger;Betrag;IBAN;IBAN Kontoinhaber\r\n"
                                "Stadtwerke Musterstadt;84,20;DE02120300000000202051;"
                                "DE75512108001245126199\r\n");
    // The same payee comes back with another IBAN. The journal entry of the form printed above is
    // what still holds the old one.
    ASSERT_EQ(run({"import", "B.DAT", "neu.csv", "--replace"}).status, 0);
    // A new invoice number, so the refusal can come only from the changed account and not from a
    // double payment.
    const ProgramRun refused = run(
        {"print", "B.DAT", "--recipient", "Stadt", "--invoice-number", "R-6", "--pdf", "g.pdf"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Die Bankverbindung von „Stadtwerke Musterstadt“ hat sich seit der "
                               "letzten Zahlung am "),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("geändert (bisher DE89 3704 0044 0532 0130 00, jetzt DE02 1203 0000 "
                               "0000 2020 51). Geänderte Bankverbindungen bitte beim Empfänger "
                               "auf bekanntem Weg bestätigen lassen. Trotzdem bezahlen?"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "g.pdf"));
    EXPECT_EQ(run({"print", "B.DAT", "--recipient", "Stadt", "--invoice-number", "R-6", "--pdf",
                   "g.pdf", "--trotzdem"})
                  .status,
              0);
    EXPECT_TRUE(std::filesystem::exists(dir / "g.pdf"));
}

TEST_F(Payments, ADamagedJournalIsReportedAndNeverStopsPrinting) {
    // The literal is split after the byte order mark because a hex escape takes every hex digit
    // that follows: "\xBFDa" would be read as one number. The header is wrong, the second line is
    // too short, and the third breaks off without a line end.
    writeBytes(dir / "B.journal.csv", "\xEF\xBB\xBF"
                                      "Datum;kaputt\r\n30.12.2026;x\r\n01.01");
    const ProgramRun printed = run({"print", "B.DAT", "--recipient", "Stadt", "--pdf", "f.pdf"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_NE(printed.err.find("Das Zahlungsjournal "), std::string::npos);
    EXPECT_NE(printed.err.find("ist beschädigt: Zeile 1: "), std::string::npos) << printed.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "f.pdf"));
    // The print's entry stands on a line of its own behind the torn one.
    const ProgramRun journal = run({"journal", "B.DAT", "--format", "json"});
    EXPECT_EQ(journal.status, 0);
    EXPECT_NE(journal.out.find("\"way\": \"Formular\", \"sepaFile\": \"\", \"recipientName\": "
                               "\"Stadtwerke Musterstadt\""),
              std::string::npos)
        << journal.out;
    // The torn line stays damaged, and is reported again.
    EXPECT_NE(journal.err.find("Zeile 3: Die Zeile hat nicht die 13 Felder"), std::string::npos)
        << journal.err;
}

TEST_F(Payments, JournalFiltersByDayAndChecksItsOptions) {
    // A journal written by hand, with the 13 fields the program expects and fixed days, so the
    // output can be compared in full.
    writeBytes(
        dir / "B.journal.csv",
        "\xEF\xBB\xBF" +
            std::string("Datum;Uhrzeit;Art;SEPA-Datei;Empfänger;IBAN;BIC;Betrag;Rechnungsnummer;"
                        "Rechnungsdatum;Fälligkeit;Referenzzeile;Verwendungszweck\r\n"
                        "01.12.2026;10:00:00;Formular;;A;;;1,00;R-1;;;;\r\n"
                        "02.12.2026;10:00:00;GiroCode;;B;;;2,00;R-2;;;;\r\n"
                        "03.12.2026;10:00:00;Formular;;C;;;3,00;R-3;;;;\r\n"));
    // Both bounds count as part of the range, so the same day twice yields that day's entry. A day
    // with one digit is accepted as well.
    const ProgramRun some = run({"journal", "B.DAT", "--from", "2.12.2026", "--to", "02.12.2026"});
    EXPECT_EQ(some.status, 0);
    EXPECT_EQ(some.out, "02.12.2026 10:00:00\tGiroCode\tB\t\t2,00\tR-2\t\t\n");
    const ProgramRun bad = run({"journal", "B.DAT", "--from", "32.12.2026"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, message("Der Wert von --from „32.12.2026“ ist kein gültiges Datum "
                               "(TT.MM.JJJJ)."));
    EXPECT_EQ(run({"journal", "B.DAT", "--format", "xml"}).status, 1);
}

TEST_F(Payments, TwoProgramsAtOnceLoseNoJournalEntry) {
    // Enough rows that both programs are likely to be writing the journal at the same time.
    constexpr int kRows = 60;
    for (const char* name : {"a", "b"}) {
        std::string rows;
        for (int i = 0; i < kRows; ++i) {
            // The prefix a or b and the counter make every invoice number unique, so neither
            // program takes the other's rows for paid ones.
            rows += "Stadt;;" + std::string(name) + "-" + std::to_string(i) + ";1,00;0;0\r\n";
        }
        writePayments(std::string(name) + ".csv", rows);
    }
    StartedProgram first =
        startBatchProgram({"sepa", "B.DAT", "--payments", "a.csv", "-o", "a.xml"}, dir.path());
    // Started before the first one is waited for; otherwise the runs would follow each other and
    // prove nothing about shared access.
    StartedProgram second =
        startBatchProgram({"sepa", "B.DAT", "--payments", "b.csv", "-o", "b.xml"}, dir.path());
    const ProgramRun one = finishBatchProgram(first);
    const ProgramRun two = finishBatchProgram(second);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(two.status, 0) << two.err;
    const ProgramRun journal = run({"journal", "B.DAT", "--format", "csv"});
    // Lines mixed up by two writers would be reported here as damage, even if their number came
    // out right.
    EXPECT_EQ(journal.err, "");
    std::size_t lines = 0;
    for (const char c : journal.out) {
        lines += c == '\n' ? 1 : 0;
    }
    // The header and 60 entries from each program: 121 line ends.
    EXPECT_EQ(lines, 1U + 2 * kRows);
}

} // namespace
} // namespace quor::batch::testing
