// The commands that look at and create folders, and the errors every command shares, on the
// built program.
#include "batch_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::batch::testing {

using folder::defaultHeader;
using folder::defaultPrintLayout;
using folder::TemplateCollection;
using folder::writeFolder;
namespace {

using Commands = BatchFixture;

// Tabs separate the columns, and an empty account or bank code keeps its tab: Adler's name is
// followed by three tabs before the amount, so a reader can split by position. Amounts get two
// decimals and a point, 10 becoming 10.00.
TEST_F(Commands, ListGivesPositionNameAccountBankCodeAndAmount) {
    const ProgramRun listed = run({"list", "F.DAT"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "1\tAdler\t\t\t10.00\n"
                          "2\tMeier\t1234567\t37050198\t20.00\n"
                          "3\tNagel\t\t\t30.00\n");
    EXPECT_EQ(listed.err, "");
}

TEST_F(Commands, ListAsJsonGivesEveryFieldOfTheRecord) {
    const ProgramRun listed = run({"list", "F.DAT", "--format", "json"});
    EXPECT_EQ(listed.status, 0);
    // Meier fills the most fields, so this record shows the conversions: date 19930201 becomes
    // 1.2.1993 without leading zeros, 3 percent becomes 0.03, and the folder's single byte F6
    // comes out as UTF-8 C3 B6. The purpose piece is an ordinary literal because a raw string
    // would keep the hex escapes as text.
    const std::string meier =
        R"({"recipientName": "Meier", "recipientAccount": "1234567", "bankCode": "37050198", )"
        R"("bankName": "Stadtsparkasse", "amount": "20.00", "formDate": "1.2.1993", )"
        "\"purposeLine1\": \"Heiz\xC3\xB6l\", "
        R"("referenceLine": "Rechnung Nr. ", "payerName": "Erika Mustermann", )"
        R"("payerAccount": "7654321", "termDays": 14, "discountRate": "0.03", )"
        R"("recipientIban": "", "recipientBic": "", "payerIban": ""})";
    // Meier is the second of three records, so it must stand on its own indented line and end in a
    // comma.
    EXPECT_NE(listed.out.find("\n  " + meier + ",\n"), std::string::npos) << listed.out;
    EXPECT_TRUE(listed.out.starts_with("[\n  {\"recipientName\": \"Adler\""));
    EXPECT_TRUE(listed.out.ends_with("\"payerIban\": \"\"}\n]\n"));

    ASSERT_EQ(run({"new", "E.DAT"}).status, 0);
    // An empty folder gives the bare pair of brackets, without the line breaks that surround
    // records. The option is also accepted in the form with an equals sign.
    EXPECT_EQ(run({"list", "E.DAT", "--format=json"}).out, "[]\n");
}

TEST_F(Commands, ListAsCsvIsTheExportTable) {
    const ProgramRun listed = run({"list", "F.DAT", "--format", "csv"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_TRUE(listed.out.starts_with("Empf\xC3\xA4nger;Konto-Nr.;BLZ;"));
    // The CRLF at both ends pins the match to one whole row. The space after the reference text
    // survives, and the row's last three columns are empty.
    EXPECT_NE(listed.out.find("\r\nMeier;1234567;37050198;Stadtsparkasse;20,00;Heiz\xC3\xB6l;"
                              "Rechnung Nr. ;Erika Mustermann;7654321;01.02.1993;14;3;;;\r\n"),
              std::string::npos)
        << listed.out;
}

TEST_F(Commands, ShowGivesTheHeaderAndTheLayoutInMillimetres) {
    folder::FolderFile folder = readTestFolder(dir / "F.DAT");
    // The first argument is the slot, the second the version number. The two slots are not
    // neighbours, and the output must list just 21 and 23, passing over the slots between.
    folder.header.setIncompatibleVersion(3, 21);
    folder.header.setIncompatibleVersion(7, 23);
    // Positions are whole tenths of a millimetre: 500 prints as 50,0, -75 as -7,5 and the pair
    // 241, 845 as 24,1 and 84,5.
    folder.layout.parkPosition = 500;
    folder.layout.offsetX = -75;
    folder.layout.payerAccountPos = {241, 845};
    ASSERT_TRUE(writeFolder(dir / "G.DAT", folder.header, folder.layout, folder.templates).ok());

    const ProgramRun shown = run({"show", "G.DAT"});
    EXPECT_EQ(shown.status, 0);
    // The whole text is compared, so a changed label, order or padding fails here. Labels are
    // padded by characters, not bytes: the recipient label gets as many spaces as Konto-Nr.
    // although its umlaut takes two bytes.
    EXPECT_EQ(shown.out, "Ordner: G.DAT\n"
                         "Versionstext: Version 2.2\n"
                         "Versionsnummer: 22\n"
                         "Unvertr\xC3\xA4gliche Versionen: 21, 23\n"
                         "Vordrucke: 3\n"
                         "Druckpositionen in mm (x, y):\n"
                         "  Parkposition:           50,0\n"
                         "  Versatz:                -7,5  12,0\n"
                         "  Datum:                  88,0  10,0\n"
                         "  Empf\xC3\xA4nger:              23,0  26,0\n"
                         "  Konto-Nr.:              23,0  34,0\n"
                         "  BLZ:                    118,0  34,0\n"
                         "  Kreditinstitut:         23,0  43,0\n"
                         "  Betrag:                 99,0  51,0\n"
                         "  Verwendungszweck:       23,0  60,0\n"
                         "  Referenz:               23,0  68,0\n"
                         "  Kontoinhaber:           23,0  76,0\n"
                         "  Konto-Nr. Kontoinhaber: 24,1  84,5\n");
}

TEST_F(Commands, CheckReadsEachFolderAsQuorDoes) {
    folder::FolderHeader incompatible = defaultHeader();
    // 22 is the Versionsnummer that show prints, so this folder declares itself unusable for the
    // version under test.
    incompatible.setIncompatibleVersion(0, 22);
    ASSERT_TRUE(
        writeFolder(dir / "I.DAT", incompatible, defaultPrintLayout(), TemplateCollection()).ok());
    writeBytes(dir / "D.DAT", std::string(100, 'x'));

    // A bad folder does not stop the run: after the good F.DAT come a damaged, an incompatible and
    // an absent one, and each gets its own line. Good results go to standard output, failures to
    // standard error in argument order, and the status is 1 although the first folder is good.
    const ProgramRun checked = run({"check", "F.DAT", "D.DAT", "I.DAT", "M.DAT"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, "F.DAT: ok\n");
    // The literal is split after the A4 escape because a hex escape takes in all hex digits that
    // follow, and the d of the next piece would become part of it. These lines start with the
    // folder's name, without the quor-batch prefix that message() adds.
    EXPECT_EQ(checked.err,
              "D.DAT: Der Ordner D.DAT ist besch\xC3\xA4"
              "digt und kann nicht gelesen werden.\n"
              "I.DAT: Der Ordner ist nicht kompatibel zu dieser Version von Quor. Vermutlich "
              "wurde er mit einer \xC3\xA4lteren Version erstellt. Lesen sie bitte im "
              "Hilfesystem nach.\n"
              "M.DAT: Der Ordner kann nicht zum Lesen und Schreiben ge\xC3\xB6"
              "ffnet werden: "
              "die Datei gibt es nicht.\n");
    EXPECT_EQ(run({"check", "F.DAT"}).status, 0);
}

TEST_F(Commands, NewWritesTheEmptyFolderOfTheNewCommandAndKeepsAnExistingFile) {
    const ProgramRun created = run({"new", "N.DAT"});
    EXPECT_EQ(created.status, 0);
    EXPECT_EQ(created.err, "");
    const std::string bytes = fileBytes(dir / "N.DAT");
    // 393 bytes is the size of a folder without templates; a different size means that the stored
    // format has changed.
    ASSERT_EQ(bytes.size(), 393U);
    const auto expected =
        folder::folderBytes(defaultHeader(), defaultPrintLayout(), TemplateCollection());
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(bytes, std::string(expected->begin(), expected->end()));

    // X.DAT is not even a folder, so the refusal rests on the file being there and not on its
    // contents.
    writeBytes(dir / "X.DAT", "keep me");
    const ProgramRun refused = run({"new", "X.DAT"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, message("Die Datei X.DAT gibt es schon; mit --force wird sie "
                                   "\xC3\xBC"
                                   "berschrieben."));
    EXPECT_EQ(fileBytes(dir / "X.DAT"), "keep me");

    EXPECT_EQ(run({"new", "X.DAT", "--force"}).status, 0);
    // The forced file equals N.DAT exactly, so neither the file name nor the old contents leave a
    // trace in it.
    EXPECT_EQ(fileBytes(dir / "X.DAT"), bytes);
}

TEST_F(Commands, HelpForEveryCommandAndTheVersion) {
    for (const char* command :
         {"list", "show", "check", "new", "export", "import", "fill", "print"}) {
        const ProgramRun help = run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        // Help that was asked for goes to standard output with status 0, while a call without
        // arguments, the first row of the error table, prints its usage to standard error with
        // status 1.
        EXPECT_TRUE(help.out.starts_with("Aufruf: quor-batch " + std::string(command))) << help.out;
        EXPECT_EQ(help.err, "");
    }
    // Every command with a safeguard says how to go past it.
    for (const char* command : {"new", "import", "fill", "print"}) {
        EXPECT_NE(run({command, "--help"}).out.find("[--trotzdem]"), std::string::npos) << command;
    }
    const ProgramRun overview = run({"--help"});
    EXPECT_EQ(overview.status, 0);
    EXPECT_NE(overview.out.find("--trotzdem"), std::string::npos);
    EXPECT_NE(overview.out.find("  import   Vordrucke aus einer CSV-Tabelle einf\xC3\xBCgen\n"),
              std::string::npos);
    EXPECT_EQ(run({"--version"}).out, "quor-batch (Quor) 2.2\n");
}

// One row of the error table: the arguments after the program name and what the run must give
// back. Status 2 stands where output could not be produced, as with a printer that does not open
// or a target directory that is absent; refused arguments, input and folders give 1.
struct ErrorCase {
    std::vector<std::string> arguments;
    int status;
    std::string message; // the start of what goes to standard error
};

class CommandErrors : public BatchFixture, public ::testing::WithParamInterface<ErrorCase> {
protected:
    void SetUp() override {
        BatchFixture::SetUp();
        // 400 zero bytes are more than an empty folder's 393, so being shorter than that cannot be
        // what marks the file as damaged.
        writeBytes(dir / "D.DAT", std::string(400, '\0'));
        folder::FolderHeader incompatible = defaultHeader();
        incompatible.setIncompatibleVersion(19, 22);
        ASSERT_TRUE(
            writeFolder(dir / "I.DAT", incompatible, defaultPrintLayout(), TemplateCollection())
                .ok());
    }
};

TEST_P(CommandErrors, ExitStatusAndMessage) {
    const ErrorCase& c = GetParam();
    // A failed command must leave the folder byte for byte as it was, so its contents are read
    // before the run. Rows that fail late, such as printing to an unknown printer, are held to
    // this too.
    const std::string before = fileBytes(dir / "F.DAT");
    const ProgramRun failed = run(c.arguments);
    EXPECT_EQ(failed.status, c.status);
    // Compared as a prefix, so a row may stop in mid-sentence; a row that ends in a line break
    // still pins the full line.
    EXPECT_TRUE(failed.err.starts_with(c.message)) << failed.err;
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
}

// The fill rows probe the edges of each value. 150 percent off Adler's 10.00 leaves -5.00, which
// is below one cent. 1e2 is refused because exponents are not accepted. 32768 is one above the
// highest discount, and 1993 was no leap year, so 29.02. does not exist. For the recipient with
// foreign letters the message names the first character that Windows-1252 lacks, U+0141, and takes
// the place of the one about no matching template.
const std::string kFill = "fill";
INSTANTIATE_TEST_SUITE_P(
    Table, CommandErrors,
    ::testing::Values(
        ErrorCase{{}, 1, "Aufruf: quor-batch BEFEHL"},
        ErrorCase{{"frobnicate"},
                  1,
                  "quor-batch: Unbekannter Befehl \xE2\x80\x9E"
                  "frobnicate"},
        ErrorCase{{"list", "F.DAT", "--bogus"},
                  1,
                  "quor-batch: Unbekannte Option \xE2\x80\x9E--bogus\xE2\x80\x9C. quor-batch "
                  "list --help"},
        ErrorCase{{"list", "F.DAT", "--format"},
                  1,
                  "quor-batch: Die Option \xE2\x80\x9E--format\xE2\x80\x9C braucht einen Wert."},
        ErrorCase{{"list", "F.DAT", "--format", "xml"},
                  1,
                  "quor-batch: Ung\xC3\xBCltiger Wert \xE2\x80\x9Exml\xE2\x80\x9C f\xC3\xBCr "
                  "--format (m\xC3\xB6glich: text, csv, json)."},
        ErrorCase{{"list"}, 1, "quor-batch: Der Befehl braucht genau einen Ordner."},
        ErrorCase{{"show", "F.DAT", "G.DAT"}, 1, "quor-batch: Der Befehl braucht genau"},
        ErrorCase{{"list", "M.DAT"},
                  1,
                  "quor-batch: Der Ordner M.DAT kann nicht ge\xC3\xB6"
                  "ffnet werden: die Datei "
                  "gibt es nicht.\n"},
        ErrorCase{{"export", "D.DAT"},
                  1,
                  "quor-batch: Der Ordner D.DAT ist besch\xC3\xA4"
                  "digt und kann nicht gelesen "
                  "werden.\n"},
        ErrorCase{{"import", "F.DAT"}, 1, "quor-batch: import braucht einen Ordner und eine"},
        ErrorCase{{"import", "F.DAT", "nichts.csv"},
                  1,
                  "quor-batch: Die Datei nichts.csv kann nicht gelesen werden: die Datei gibt "
                  "es nicht.\n"},
        ErrorCase{{kFill, "F.DAT"}, 1, "quor-batch: Die Option --recipient fehlt.\n"},
        ErrorCase{{kFill, "F.DAT", "--recipient", "Adler", "--amount", "12,5x"},
                  1,
                  "quor-batch: Betrag \xE2\x80\x9E"
                  "12,5x\xE2\x80\x9C ist keine Zahl.\n"},
        ErrorCase{{kFill, "F.DAT", "--recipient", "Adler", "--amount", "1e2"},
                  1,
                  "quor-batch: Betrag \xE2\x80\x9E"
                  "1e2\xE2\x80\x9C ist keine Zahl.\n"},
        ErrorCase{{kFill, "F.DAT", "--recipient", "Adler", "--amount", std::string(38, '9')},
                  1,
                  "quor-batch: Betrag \xE2\x80\x9E" + std::string(38, '9') +
                      "\xE2\x80\x9C ist zu gro\xC3\x9F.\n"},
        // Below one cent the transfer does not go out without --trotzdem.
        ErrorCase{{kFill, "F.DAT", "--recipient", "Adler", "--discount", "150"},
                  1,
                  "quor-batch: Der \xC3\x9C"
                  "berweisungsbetrag -5.00 ist kleiner als 0.01; mit --trotzdem wird er "
                  "dennoch \xC3\xBC"
                  "bernommen.\n"},
        ErrorCase{{kFill, "F.DAT", "--recipient", "Adler", "--amount", "-1"},
                  1,
                  "quor-batch: Der \xC3\x9C"
                  "berweisungsbetrag -1.00 ist kleiner"},
        ErrorCase{{kFill, "F.DAT", "--recipient", "Adler", "--amount", "0,00"},
                  1,
                  "quor-batch: Der \xC3\x9C"
                  "berweisungsbetrag 0.00 ist kleiner"},
        ErrorCase{{"print", "F.DAT", "--recipient", "Adler", "--discount", "100", "--pdf", "x.pdf"},
                  1,
                  "quor-batch: Der \xC3\x9C"
                  "berweisungsbetrag 0.00 ist kleiner"},
        ErrorCase{{kFill, "F.DAT", "--recipient", "Adler", "--term", "7"},
                  1,
                  "quor-batch: Zahlungsziel \xE2\x80\x9E"
                  "7\xE2\x80\x9C ist nicht 0, 10, 14 "
                  "oder 30.\n"},
        ErrorCase{{kFill, "F.DAT", "--recipient", "Adler", "--discount", "32768"},
                  1,
                  "quor-batch: Skonto \xE2\x80\x9E"
                  "32768\xE2\x80\x9C ist nicht 0, 2, 3 oder "
                  "eine ganze Zahl von 1 bis 32767.\n"},
        ErrorCase{{kFill, "F.DAT", "--recipient", "Adler", "--invoice-date", "29.02.1993"},
                  1,
                  "quor-batch: Rechnungsdatum \xE2\x80\x9E"
                  "29.02.1993\xE2\x80\x9C ist kein "
                  "g\xC3\xBCltiges Datum.\n"},
        ErrorCase{{kFill, "F.DAT", "--recipient", "Zebra"},
                  1,
                  "quor-batch: Kein Vordruck, dessen Empf\xC3\xA4nger mit \xE2\x80\x9EZebra"
                  "\xE2\x80\x9C beginnt.\n"},
        ErrorCase{{kFill, "F.DAT", "--recipient",
                   "\xC5\x81\xC3\xB3"
                   "d\xC5\xBA"},
                  1,
                  "quor-batch: Empf\xC3\xA4nger: Das Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C "
                  "(U+0141) kann ein Quor-Ordner nicht speichern (Windows-1252).\n"},
        ErrorCase{{kFill, "I.DAT", "--recipient", "A"},
                  1,
                  "quor-batch: I.DAT: Der Ordner ist nicht kompatibel zu dieser Version"},
        ErrorCase{{"print", "F.DAT", "--recipient", "Adler", "--pdf", "a.pdf", "--printer",
                   "Datei,PDF,b.pdf"},
                  1,
                  "quor-batch: --printer und --pdf schlie\xC3\x9F"
                  "en einander aus.\n"},
        ErrorCase{{"print", "F.DAT", "--payments", "p.csv", "--amount", "1"},
                  1,
                  "quor-batch: --payments und --amount schlie\xC3\x9F"
                  "en einander aus.\n"},
        ErrorCase{{"print", "F.DAT", "--recipient", "Adler", "--printer", "Nichts,,da"},
                  2,
                  "quor-batch: Der mit --printer genannte Drucker \xE2\x80\x9E"
                  "Nichts,,da\xE2\x80\x9C l\xC3\xA4sst sich nicht \xC3\xB6"
                  "ffnen.\n0 Formulare gedruckt, Summe 0.00. 1 Formular nicht gedruckt.\n"},
        ErrorCase{{"export", "F.DAT", "-o", "fehlt/x.csv"},
                  2,
                  "quor-batch: Die Datei fehlt/x.csv kann nicht geschrieben werden: das "
                  "Verzeichnis existiert nicht.\n"},
        ErrorCase{{"export", "F.DAT", "-o", "./F.DAT"},
                  1,
                  "quor-batch: Die Tabelle kann nicht in den Ordner F.DAT selbst geschrieben "
                  "werden.\n"},
        ErrorCase{{"print", "F.DAT", "--recipient", "Adler", "--pdf", "F.DAT"},
                  1,
                  "quor-batch: Das Formular kann nicht in den Ordner F.DAT selbst gedruckt "
                  "werden.\n"},
        ErrorCase{{"new", "fehlt/N.DAT"},
                  2,
                  "quor-batch: Der Ordner fehlt/N.DAT konnte nicht gespeichert werden: das "
                  "Verzeichnis existiert nicht.\n"}));

} // namespace
} // namespace quor::batch::testing
