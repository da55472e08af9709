// print on the built program: the page read back from the PDF carries the texts at the places
// the editor's print puts them, one job per form, and nothing is printed before every payment
// has been checked.
#include "../printing/pdf_readback.h"
#include "batch_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::batch::testing {
namespace {

using printing::testing::PdfWord;

// Each test starts the built program in the test's own directory and then checks its exit status,
// its messages and the words that pdftotext finds in the PDF. A position is therefore compared as
// a printed place on the page, not as a call inside the program.
class Printing : public BatchFixture {
protected:
    void SetUp() override {
        BatchFixture::SetUp();
        // A fatal failure in SetUp keeps gtest from running the test body, so a machine without
        // pdftotext reports this one message instead of a row of missing words.
        ASSERT_TRUE(printing::testing::popplerAvailable()) << "pdftotext (poppler-utils) needed";
    }

    static std::vector<PdfWord> words(const std::filesystem::path& pdf) {
        // The function returns a value, so it can't use ASSERT. An unreadable PDF is recorded as a
        // failure and gives an empty list, on which the later expectWordAt calls fail without
        // touching an empty optional.
        const std::optional<std::vector<PdfWord>> read = printing::testing::pdfWords(pdf);
        EXPECT_TRUE(read.has_value()) << pdf;
        return read.value_or(std::vector<PdfWord>{});
    }

    // A word printed with the top-left of its cell at (x, y) dots of 300 per inch.
    static void expectWordAt(const std::vector<PdfWord>& printed, const std::string& utf8, double x,
                             double y) {
        // The same text may stand on the page more than once, so the search goes on until one
        // occurrence fits in both axes. The 1.5 dots of play are about 0.13 mm and absorb rounding
        // between the PDF's units and dots.
        for (const PdfWord& word : printed) {
            if (word.text == utf8 &&
                std::abs(printing::testing::toDots(word.xMin, 300) - x) <= 1.5 &&
                std::abs(printing::testing::toDots(word.yMin, 300) - y) <= 1.5) {
                return;
            }
        }
        // The failure isn't fatal, so one run reports every misplaced word. gtest gives the line
        // of this helper, which is why the message has to carry the text and the place.
        ADD_FAILURE() << "\"" << utf8 << "\" not printed at (" << x << ", " << y << ")";
    }
};

TEST_F(Printing, TheFormGoesIntoThePdfAtTheEditorsPositions) {
    // The reference line runs 2 characters past its box, which --trotzdem lets through as the
    // editor's user does who answers its question with yes.
    const ProgramRun printed =
        run({"print", "F.DAT", "--recipient", "mei", "--invoice-date", "01.02.1993",
             "--invoice-number", "R17", "--amount", "100", "--discount", "2", "--term", "14",
             "--pdf", "form.pdf", "--trotzdem"});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.err, "1 Formular gedruckt, Summe 98.00.\n");
    EXPECT_EQ(printed.out, "");

    // The same words at the same dots as the editor's own print of this form.
    const std::vector<PdfWord> page = words(dir / "form.pdf");
    // The form date is the invoice date plus the term: 1 February and 14 days make 15 February,
    // printed without leading zeros.
    expectWordAt(page, "15.2.1993", 956, 260);
    expectWordAt(page, "Meier", 189, 449);
    expectWordAt(page, "1234567", 189, 544);
    expectWordAt(page, "37050198", 1311, 544);
    expectWordAt(page, "Stadtsparkasse", 189, 650);
    // 100 less the 2 percent discount is 98.00, the same figure as in the sum on standard error.
    expectWordAt(page, "98.00", 1086, 744);
    expectWordAt(page, "Heiz\xC3\xB6l", 189, 851);
    expectWordAt(page, "Rechnung", 189, 945);
    // The reference line has 30 dots per character. "Rechnung Nr. " takes 13 characters, so the
    // invoice number starts at 189 + 390 = 579.
    expectWordAt(page, "R17", 189 + 13 * 30, 945);
    // The date starts at character 21 and has 8 characters, so the line is 29 long where the box
    // holds 27. Hence --trotzdem above.
    expectWordAt(page, "1.2.1993", 189 + 21 * 30, 945);
    expectWordAt(page, "Erika", 189, 1040);
    expectWordAt(page, "7654321", 200, 1134);
    // pdftotext splits at blanks. Twelve words are checked by place above; the exact count covers
    // the other three and catches a text printed twice or in addition.
    EXPECT_EQ(page.size(), 15U);
    EXPECT_EQ(printing::testing::pdfPageCount(dir / "form.pdf"), 1);
}

TEST_F(Printing, APrinterEntryOnTheCommandLineAndTheFoldersCalibration) {
    folder::FolderFile folder = readTestFolder(dir / "F.DAT");
    // The tests that leave the folder as it is expect Adler at 189. Here 272 is expected, 83 dots
    // further right, so the position must come from the calibration stored in the folder.
    folder.layout.offsetX = 0;
    folder.layout.parkPosition = 500;
    ASSERT_TRUE(
        folder::writeFolder(dir / "F.DAT", folder.header, folder.layout, folder.templates).ok());
    // Without --pdf the target comes from the printer entry: its third part, eintrag.pdf, is the
    // file that gets written.
    const ProgramRun printed =
        run({"print", "F.DAT", "--recipient", "adler", "--printer", "Datei,PDF,eintrag.pdf"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    const std::vector<PdfWord> page = words(dir / "eintrag.pdf");
    // 230 tenths are 272 dots; the offset 0 moves nothing.
    expectWordAt(page, "Adler", 272, 449);
    // 1169 is 1086 + 83, the same shift as for the name, so the offset moves the fields together.
    // The rows 449 and 744 stay where they are with a parkPosition of 500.
    expectWordAt(page, "10.00", 1169, 744);
}

TEST_F(Printing, ThePrintersCorrectionIsApplied) {
    std::filesystem::create_directories(dir / ".config/quor");
    // The section name has to equal the first part of the printer entry, "Datei". The values are
    // tenths of a millimetre, and a negative shift-y moves the text up: 449 - 59 = 390.
    writeBytes(dir / ".config/quor/printers.ini", "[Datei]\nshift-x=100\nshift-y=-50\n");
    const ProgramRun printed =
        run({"print", "F.DAT", "--recipient", "adler", "--printer", "Datei,PDF,k.pdf"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    // 10 mm are 118 dots to the right, 5 mm 59 dots up.
    expectWordAt(words(dir / "k.pdf"), "Adler", 189 + 118, 449 - 59);
    // Another printer has no correction.
    ASSERT_EQ(
        run({"print", "F.DAT", "--recipient", "adler", "--printer", "Anders,PDF,a.pdf"}).status, 0);
    expectWordAt(words(dir / "a.pdf"), "Adler", 189, 449);
}

TEST_F(Printing, OnTheSepaFormTheAccountsTakeTheirBoxes) {
    folder::FolderFile folder = readTestFolder(dir / "F.DAT");
    folder.templates.sepa().setSettings({folder::SepaForm::sepa, "DE02120300000000202051"});
    // Index 1 is Meier, the template that "mei" selects below; a recipient is found by the
    // beginning of the name, whatever its case.
    ASSERT_TRUE(
        folder.templates.setSepaAccountsAt(1, {"DE89370400440532013000", "COBADEFFXXX", ""}));
    ASSERT_TRUE(
        folder::writeFolder(dir / "F.DAT", folder.header, folder.layout, folder.templates).ok());

    // fill shows the values of the form without printing it. The accounts set above appear in it
    // and bankName is empty, so the choice of the SEPA fields is tested apart from their places on
    // the page.
    const ProgramRun filled = run({"fill", "F.DAT", "--recipient", "mei", "--format", "json"});
    EXPECT_EQ(filled.status, 0);
    EXPECT_EQ(filled.out, "{\"formDate\": \"1.2.1993\", \"recipientName\": \"Meier\", "
                          "\"recipientIban\": \"DE89370400440532013000\", "
                          "\"recipientBic\": \"COBADEFFXXX\", \"bankName\": \"\", "
                          "\"amount\": \"20.00\", \"purposeLine1\": \"Heiz\xC3\xB6l\", "
                          "\"referenceLine\": \"Rechnung Nr. \", \"payerName\": \"Erika "
                          "Mustermann\", \"payerIban\": \"DE02120300000000202051\"}\n");

    ASSERT_EQ(run({"print", "F.DAT", "--recipient", "mei", "--pdf", "sepa.pdf"}).status, 0);
    const std::vector<PdfWord> page = words(dir / "sepa.pdf");
    // Each account in its boxes, starting where account, bank code and the payer's account
    // stand on the classic form; no bank name.
    expectWordAt(page, "Meier", 189, 449);
    expectWordAt(page, "DE89370400440532013000", 189, 544);
    expectWordAt(page, "COBADEFFXXX", 1311, 544);
    expectWordAt(page, "DE02120300000000202051", 200, 1134);
    // expectWordAt can only prove that a word is there. That the bank name is missing takes a look
    // at every word of the page.
    for (const PdfWord& word : page) {
        EXPECT_NE(word.text, "Stadtsparkasse");
    }
}

TEST_F(Printing, PaymentsFromATableOneJobAndOneFileEach) {
    // The table has what spreadsheets write: a byte order mark, semicolons, CRLF and a decimal
    // comma. Rows of nothing but semicolons are passed over and don't count as payments, so Meier
    // becomes form 2 and Nagel form 3.
    writeBytes(dir / "zahlungen.csv",
               "\xEF\xBB\xBF"
               "Empf\xC3\xA4nger;Rechnungsdatum;Rechnungsnummer;Betrag;Zahlungsziel;Skonto\r\n"
               "Adler;;;12,50;;\r\n"
               ";;;;;\r\n"
               "Meier;01.02.1993;R17;100;14;2\r\n"
               ";;;;;\r\n"
               "Nagel;;;;;\r\n");
    // Meier's row gives the same reference line of 29 characters as the single form above, so
    // without --trotzdem the whole table would be refused.
    const ProgramRun printed =
        run({"print", "F.DAT", "--payments", "zahlungen.csv", "--pdf", "z.pdf", "--trotzdem"});
    EXPECT_EQ(printed.status, 0);
    // No progress lines: standard error is no terminal here.
    EXPECT_EQ(printed.err, "3 Formulare gedruckt, Summe 140.50.\n");
    // With several payments the number goes before the extension, z-1.pdf to z-3.pdf, and the name
    // given with --pdf isn't used itself.
    EXPECT_FALSE(std::filesystem::exists(dir / "z.pdf"));
    expectWordAt(words(dir / "z-1.pdf"), "12.50", 1086, 744);
    expectWordAt(words(dir / "z-2.pdf"), "98.00", 1086, 744);
    expectWordAt(words(dir / "z-2.pdf"), "15.2.1993", 956, 260);
    expectWordAt(words(dir / "z-3.pdf"), "Nagel", 189, 449);
    // Nagel's row has no amount, so the folder's 30.00 stands. With it the sum is 12.50 + 98.00 +
    // 30.00 = 140.50.
    expectWordAt(words(dir / "z-3.pdf"), "30.00", 1086, 744);
}

TEST_F(Printing, ALineBreakInAPaymentsCellPrintsAsABlank) {
    writeBytes(dir / "umbruch.csv", "Empf\xC3\xA4nger;Rechnungsnummer\r\n"
                                    "Meier;\"A\r\n17\"\r\n");
    const ProgramRun printed =
        run({"print", "F.DAT", "--payments", "umbruch.csv", "--pdf", "u.pdf"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    const std::vector<PdfWord> page = words(dir / "u.pdf");
    expectWordAt(page, "A", 189 + 13 * 30, 945);
    // "A" is character 13 and "17" starts at character 15, so CR and LF together became one blank.
    // Two blanks would put "17" at character 16.
    expectWordAt(page, "17", 189 + 15 * 30, 945);
}

TEST_F(Printing, OnATerminalEachFormIsAnnounced) {
    writeBytes(dir / "zwei.csv", "Empf\xC3\xA4nger;Betrag\r\nAdler;1\r\nNagel;2\r\n");
    // script(1) gives the program a terminal for its output and error.
    const std::string command =
        "cd " + printing::testing::shellQuoted(dir.path().string()) +
        " && XDG_CONFIG_HOME=\"$PWD/.config\" script -qec " +
        printing::testing::shellQuoted(printing::testing::shellQuoted(QUOR_BATCH_PROGRAM) +
                                       " print F.DAT --payments zwei.csv --pdf t.pdf") +
        " /dev/null";
    const printing::testing::CommandResult result = printing::testing::runCommand(command);
    EXPECT_EQ(result.status, 0) << result.output;
    // The output of a terminal holds both streams and its own line endings, so the lines are
    // searched for instead of compared as a whole.
    EXPECT_NE(result.output.find("Formular 1 von 2 \xE2\x80\xA6"), std::string::npos);
    EXPECT_NE(result.output.find("Formular 2 von 2 \xE2\x80\xA6"), std::string::npos);
    EXPECT_NE(result.output.find("2 Formulare gedruckt, Summe 3.00."), std::string::npos);
}

TEST_F(Printing, EveryPaymentIsCheckedBeforeTheFirstFormIsPrinted) {
    const std::string header =
        "Empf\xC3\xA4nger;Rechnungsdatum;Rechnungsnummer;Betrag;Zahlungsziel;Skonto\r\n";
    writeBytes(dir / "a.csv", header + "Adler;;;1;;\r\nMeier;;;1,2,3;;\r\n");
    writeBytes(dir / "b.csv", header + "Adler;;;1;;\r\nZander;;;1;;\r\n");
    writeBytes(dir / "c.csv", "Betrag\r\n1\r\n");
    writeBytes(dir / "d.csv", header);
    writeBytes(dir / "e.csv", header + "Adler;;;1.234;;\r\n");
    writeBytes(dir / "f.csv", header + "'=Zander;;;1;;\r\n");
    // "Meier;;" has 7 characters, so the control character is the eighth, the place the message
    // names.
    writeBytes(dir / "g.csv", header + "Adler;;;1;;\r\nMeier;;\x1b[2J;1;;\r\n");
    // Some literals are split after an escape because a hex escape takes in every hex digit that
    // follows: without the split, \x9E and the 1 of "1,2,3" would be read as one number.
    const struct {
        const char* table;
        std::string message;
    } cases[] = {
        {"a.csv", "a.csv: Zeile 3: Betrag \xE2\x80\x9E"
                  "1,2,3\xE2\x80\x9C ist keine Zahl."},
        {"b.csv", "b.csv: Zeile 3: Kein Vordruck, dessen Empf\xC3\xA4nger mit \xE2\x80\x9E"
                  "Zander\xE2\x80\x9C beginnt."},
        {"c.csv", "c.csv: Die Spalte \xE2\x80\x9E"
                  "Empf\xC3\xA4nger\xE2\x80\x9C fehlt."},
        {"d.csv", "d.csv: Die Tabelle enth\xC3\xA4lt keine Zahlung."},
        {"e.csv", "e.csv: Zeile 2: Betrag \xE2\x80\x9E"
                  "1.234\xE2\x80\x9C ist mehrdeutig: 1234,00 mit Tausenderpunkt oder 1,234 "
                  "mit Dezimalpunkt."},
        // The apostrophe a spreadsheet puts before a formula-like text is not the name's.
        {"f.csv", "f.csv: Zeile 2: Kein Vordruck, dessen Empf\xC3\xA4nger mit \xE2\x80\x9E"
                  "=Zander\xE2\x80\x9C beginnt."},
        {"g.csv", "g.csv: Zeile 3, Zeichen 8: Ein Feld enth\xC3\xA4lt das Steuerzeichen U+001B."},
    };
    for (const auto& c : cases) {
        const ProgramRun refused = run({"print", "F.DAT", "--payments", c.table, "--pdf", "x.pdf"});
        EXPECT_EQ(refused.status, 1) << c.table;
        EXPECT_EQ(refused.err, message(c.message));
        // A single form would go to x.pdf and the payments of a longer table to x-1.pdf and
        // x-2.pdf, so all three names have to be absent.
        for (const char* pdf : {"x.pdf", "x-1.pdf", "x-2.pdf"}) {
            EXPECT_FALSE(std::filesystem::exists(dir / pdf)) << c.table;
        }
    }
    const ProgramRun alone =
        run({"print", "F.DAT", "--recipient", "adler", "--encoding", "utf-8", "--pdf", "x.pdf"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err, message("--encoding gilt nur f\xC3\xBCr die Tabelle von --payments."));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.pdf"));
}

TEST_F(Printing, APageThatReachesNoDeviceFailsWithTheJobsMessage) {
    const ProgramRun failed =
        run({"print", "F.DAT", "--recipient", "adler", "--pdf", "fehlt/form.pdf"});
    // Status 2 stands for a job that failed while printing, unlike the 1 of input refused
    // beforehand. The summary still follows the message and counts the form as not printed.
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.err, message("Der Druckauftrag wurde vom Drucker abgelehnt: Die Datei "
                                  "\"fehlt/form.pdf\" kann nicht geschrieben werden.") +
                              "0 Formulare gedruckt, Summe 0.00. 1 Formular nicht gedruckt.\n");
}

TEST_F(Printing, APrinterNamedOnTheCommandLineThatDoesNotOpenIsNamedBack) {
    // Neither entry reaches the print service; setting up a default printer would not help.
    for (const std::string entry : {"HP LaserJet,HPPCL,LPT1:", "Drucker"}) {
        const ProgramRun failed =
            run({"print", "F.DAT", "--recipient", "adler", "--printer", entry});
        EXPECT_EQ(failed.status, 2) << entry;
        EXPECT_EQ(failed.err, message("Der mit --printer genannte Drucker \xE2\x80\x9E" + entry +
                                      "\xE2\x80\x9C l\xC3\xA4sst sich nicht \xC3\xB6"
                                      "ffnen.") +
                                  "0 Formulare gedruckt, Summe 0.00. 1 Formular nicht gedruckt.\n");
    }
}

} // namespace
} // namespace quor::batch::testing
