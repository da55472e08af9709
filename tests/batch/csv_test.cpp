// Export and import of tables on the built program: the bytes written, the round trip, what
// spreadsheets write, and the rows that are refused without the folder changing.
#include "batch_fixture.h"
#include "editor/payment.h"
#include "platform/windows1252.h"
#include "values/amount_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::batch::testing {
namespace {

const std::string kHeaderUtf8 = "Empf\xC3\xA4nger;Konto-Nr.;BLZ;Kreditinstitut;Betrag;"
                                "Verwendungszweck;Referenz;Kontoinhaber;Konto-Nr. Kontoinhaber;"
                                "Datum;Zahlungsziel;Skonto;IBAN;BIC;IBAN Kontoinhaber\r\n";

using Tables = BatchFixture;

TEST_F(Tables, ExportWritesUtf8WithByteOrderMarkAndDecimalComma) {
    const ProgramRun exported = run({"export", "F.DAT"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.err, "");
    EXPECT_EQ(exported.out, "\xEF\xBB\xBF" + kHeaderUtf8 +
                                "Adler;;;;10,00;;Beitrag ;;;;0;0;;;\r\n"
                                "Meier;1234567;37050198;Stadtsparkasse;20,00;Heiz\xC3\xB6l;"
                                "Rechnung Nr. ;Erika Mustermann;7654321;01.02.1993;14;3;;;\r\n"
                                "Nagel;;;;30,00;;;;;;0;0;;;\r\n");
}

TEST_F(Tables, ExportInWindows1252WithDecimalPointIntoAFile) {
    const ProgramRun exported = run(
        {"export", "F.DAT", "--encoding", "windows-1252", "--decimal", "point", "-o", "out.csv"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.out, "");
    const std::string bytes = fileBytes(dir / "out.csv");
    EXPECT_TRUE(bytes.starts_with("Empf\xE4nger;Konto-Nr.;"));
    EXPECT_NE(bytes.find("\r\nMeier;1234567;37050198;Stadtsparkasse;20.00;Heiz\xF6l;"),
              std::string::npos);
}

// A device named as the output is written as it is: there is no file to replace.
TEST_F(Tables, ExportIntoADevice) {
    const ProgramRun toStdout = run({"export", "F.DAT", "-o", "/dev/stdout"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, run({"export", "F.DAT"}).out);
    const ProgramRun full = run({"export", "F.DAT", "-o", "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "quor-batch: Die Datei /dev/full kann nicht geschrieben werden: der "
                        "Datentr\xC3\xA4ger ist voll.\n");
}

TEST_F(Tables, FieldsAreQuotedOnlyWhenTheyMustBe) {
    writeTestFolder(dir / "Q.DAT", {{.name = "M\xFCller; S\xF6hne",
                                     .bankName = "Bank \"Zur Post\"",
                                     .purpose = "ohne Zeichen"}});
    const ProgramRun exported = run({"export", "Q.DAT"});
    EXPECT_NE(exported.out.find("\r\n\"M\xC3\xBCller; S\xC3\xB6hne\";;;\"Bank \"\"Zur Post\"\"\";"
                                "0,00;ohne Zeichen;"),
              std::string::npos)
        << exported.out;
}

void expectSameTemplates(const TemplateCollection& a, const TemplateCollection& b) {
    ASSERT_EQ(a.count(), b.count());
    for (int i = 0; i < a.count(); ++i) {
        EXPECT_EQ(a.sepaAccountsAt(i), b.sepaAccountsAt(i)) << i;
    }
    ASSERT_EQ(a.count(), b.count());
    for (int i = 0; i < a.count(); ++i) {
        const TransferTemplate& x = *a.at(i);
        const TransferTemplate& y = *b.at(i);
        for (const TextField field : kTextFields) {
            EXPECT_EQ(x.text(field), y.text(field)) << i;
        }
        EXPECT_EQ(x.amount(), y.amount()) << i;
        EXPECT_EQ(x.formDate(), y.formDate()) << i;
        EXPECT_EQ(x.termDays(), y.termDays()) << i;
        EXPECT_EQ(x.discountRate(), y.discountRate()) << i;
    }
}

TEST_F(Tables, ExportThenImportGivesTheSameTemplatesFieldByField) {
    const std::vector<TemplateFields> records = {
        {.name = "\xC4pfel & Birnen; \"Obst\"",
         .account = "12345678901234",
         .bankCode = "1234567890",
         .bankName = std::string(60, 'b'),
         .amount = "1234567.89",
         .purpose = "Heiz\xF6l \x80 100 \x84"
                    "Super\x93",
         .reference = "Rechnung Nr. ",
         .payer = "Stra\xDF"
                  "e \x81\x8D\x8F\x90\x9D",
         .payerAccount = "1",
         .formDate = 19930201,
         .termDays = 30,
         .discountPercent = 2},
        {.name = "apfel", .amount = "-12.5", .termDays = 10, .discountPercent = 3},
        {.name = "Apfel", .amount = "0.01", .formDate = 20981231, .discountPercent = 5},
        {.name = "Zeta", .amount = "98", .termDays = 14, .discountPercent = 150},
        {.name = ""},
    };
    writeTestFolder(dir / "S.DAT", records);
    {
        FolderFile folder = readTestFolder(dir / "S.DAT");
        ASSERT_TRUE(folder.templates.setSepaAccountsAt(
            0, {"DE89370400440532013000", "COBADEFFXXX", "DE02120300000000202051"}));
        ASSERT_TRUE(folder.templates.setSepaAccountsAt(3, {"DE00123", "", ""}));
        ASSERT_TRUE(
            writeFolder(dir / "S.DAT", folder.header, folder.layout, folder.templates).ok());
    }
    const FolderFile source = readTestFolder(dir / "S.DAT");
    const std::vector<std::vector<std::string>> options = {
        {}, {"--encoding", "windows-1252"}, {"--decimal", "point"}};
    for (const std::vector<std::string>& option : options) {
        std::vector<std::string> command = {"export", "S.DAT", "-o", "s.csv"};
        command.insert(command.end(), option.begin(), option.end());
        ASSERT_EQ(run(command).status, 0);
        ASSERT_EQ(run({"new", "T.DAT", "--force"}).status, 0);
        const ProgramRun imported = run({"import", "T.DAT", "s.csv"});
        EXPECT_EQ(imported.status, 0) << imported.err;
        // The odd IBAN is taken with the editor's note, as the editor takes it.
        EXPECT_TRUE(
            imported.err.ends_with("5 Vorlagen eingef\xC3\xBCgt; der Ordner hat jetzt 5.\n"))
            << imported.err;
        EXPECT_NE(imported.err.find("s.csv: Zeile 5: IBAN \xE2\x80\x9E"
                                    "DE00123\xE2\x80\x9C: "),
                  std::string::npos)
            << imported.err;
        expectSameTemplates(source.templates, readTestFolder(dir / "T.DAT").templates);
    }
}

TEST_F(Tables, ImportReadsWhatAGermanSpreadsheetWrites) {
    // Byte-order mark, columns in an order of their own and some left out, a decimal comma
    // with a thousands point, quoted fields holding the separator and a line break.
    writeBytes(dir / "tabelle.csv",
               "\xEF\xBB\xBF"
               "Betrag;Empf\xC3\xA4nger;Verwendungszweck;Datum;Skonto;Zahlungsziel\r\n"
               "1.234,56;\"M\xC3\xBCller; S\xC3\xB6hne\";\"Zeile eins\r\nZeile zwei\";"
               "01.02.1993;3;14\r\n"
               "12,5;Adler & Co;;;;\r\n"
               "\r\n");
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    const ProgramRun imported = run({"import", "T.DAT", "tabelle.csv"});
    EXPECT_EQ(imported.status, 0) << imported.err;

    const FolderFile folder = readTestFolder(dir / "T.DAT");
    ASSERT_EQ(folder.templates.count(), 2);
    const TransferTemplate& adler = *folder.templates.at(0);
    EXPECT_EQ(adler.recipientName(), "Adler & Co");
    EXPECT_EQ(amountText(adler.amount()), "12.50");
    EXPECT_EQ(adler.formDate(), 0);
    const TransferTemplate& mueller = *folder.templates.at(1);
    EXPECT_EQ(mueller.recipientName(), "M\xFCller; S\xF6hne");
    EXPECT_EQ(mueller.text(TextField::purposeLine1), "Zeile eins Zeile zwei");
    EXPECT_EQ(amountText(mueller.amount()), "1234.56");
    EXPECT_EQ(mueller.formDate(), 19930201);
    EXPECT_EQ(mueller.termDays(), 14);
    EXPECT_EQ(mueller.discountRate(), editor::kRateThreePercent);
    EXPECT_EQ(mueller.text(TextField::bankName), "");
}

TEST_F(Tables, LineBreaksInACellBecomeBlanksInTheOneLineFieldsOfTheForm) {
    const struct {
        std::string cell; // quoted in the table
        std::string stored;
    } cases[] = {
        {"Zeile1\r\nZeile2", "Zeile1 Zeile2"},
        {"Zeile1\nZeile2", "Zeile1 Zeile2"},
        {"Zeile1\rZeile2", "Zeile1 Zeile2"},
        {"a\r\n\r\nb\n", "a  b "},
        // Within the field's 60 characters once the line break is one blank.
        {std::string(30, 'x') + "\r\n" + std::string(29, 'y'),
         std::string(30, 'x') + " " + std::string(29, 'y')},
    };
    for (const auto& c : cases) {
        writeBytes(dir / "umbruch.csv", "\xEF\xBB\xBF"
                                        "Empf\xC3\xA4nger;Betrag;Verwendungszweck;Referenz\r\n"
                                        "\"M\xC3\xBCller\r\nS\xC3\xB6hne\";12,50;\"" +
                                            c.cell + "\";\"" + c.cell + "\"\r\n");
        writeBytes(dir / "T.DAT", "");
        ASSERT_EQ(run({"new", "T.DAT", "--force"}).status, 0);
        const ProgramRun imported = run({"import", "T.DAT", "umbruch.csv"});
        EXPECT_EQ(imported.status, 0) << imported.err;
        const FolderFile folder = readTestFolder(dir / "T.DAT");
        ASSERT_EQ(folder.templates.count(), 1);
        const TransferTemplate& record = *folder.templates.at(0);
        EXPECT_EQ(record.recipientName(), "M\xFCller S\xF6hne");
        EXPECT_EQ(record.text(TextField::purposeLine1), c.stored);
        EXPECT_EQ(record.text(TextField::referenceLine), c.stored);

        // The export has one line per template and no quotes left to hold a line break.
        const ProgramRun exported = run({"export", "T.DAT"});
        EXPECT_EQ(exported.status, 0);
        EXPECT_EQ(exported.out, "\xEF\xBB\xBF" + kHeaderUtf8 +
                                    "M\xC3\xBCller S\xC3\xB6hne;;;;12,50;" + c.stored + ";" +
                                    c.stored + ";;;;0;0;;;\r\n");
    }
}

// The form shows less than half a cent below zero as "-0.00", which reads back as zero: such an
// amount is taken as zero, so exporting and importing again change nothing.
TEST_F(Tables, AnAmountBelowZeroByLessThanACentIsZero) {
    writeBytes(dir / "klein.csv", "Empf\xC3\xA4nger;Betrag\r\nA;-0,0000003\r\nB;0,0000003\r\n"
                                  "C;-0,004\r\nD;-0,005\r\n");
    writeBytes(dir / "T.DAT", "");
    ASSERT_EQ(run({"new", "T.DAT", "--force"}).status, 0);
    ASSERT_EQ(run({"import", "T.DAT", "klein.csv"}).status, 0);
    const ProgramRun first = run({"export", "T.DAT"});
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "\xEF\xBB\xBF" + kHeaderUtf8 + "A;;;;0,00;;;;;;0;0;;;\r\n" +
                             "B;;;;0,00;;;;;;0;0;;;\r\n" + "C;;;;0,00;;;;;;0;0;;;\r\n" +
                             "D;;;;-0,01;;;;;;0;0;;;\r\n");
    writeBytes(dir / "wieder.csv", first.out);
    writeBytes(dir / "U.DAT", "");
    ASSERT_EQ(run({"new", "U.DAT", "--force"}).status, 0);
    ASSERT_EQ(run({"import", "U.DAT", "wieder.csv"}).status, 0);
    EXPECT_EQ(run({"export", "U.DAT"}).out, first.out);
}

TEST_F(Tables, ImportReadsWindows1252WithTabsAndLineFeeds) {
    writeBytes(dir / "alt.csv", "Empf\xE4nger\tBetrag\tKreditinstitut\n"
                                "Gr\xFC\xDF"
                                "e GmbH\t12.50\tB\xE4"
                                "ckerbank\n");
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    ASSERT_EQ(run({"import", "T.DAT", "alt.csv"}).status, 0);
    const FolderFile folder = readTestFolder(dir / "T.DAT");
    ASSERT_EQ(folder.templates.count(), 1);
    EXPECT_EQ(folder.templates.at(0)->recipientName(), "Gr\xFC\xDF"
                                                       "e GmbH");
    EXPECT_EQ(folder.templates.at(0)->text(TextField::bankName), "B\xE4"
                                                                 "ckerbank");
    EXPECT_EQ(amountText(folder.templates.at(0)->amount()), "12.50");
}

TEST_F(Tables, ABadRowStopsTheImportAndTheFolderStaysByteForByte) {
    std::string table = "Empf\xC3\xA4nger;Betrag\r\n";
    for (int line = 2; line <= 20; ++line) {
        table += "Firma " + std::to_string(line) + ";" + (line == 17 ? "12,5x" : "1,00") + "\r\n";
    }
    writeBytes(dir / "zahlen.csv", table);
    const std::string before = fileBytes(dir / "F.DAT");
    for (const std::vector<std::string>& extra :
         std::vector<std::vector<std::string>>{{}, {"--replace"}, {"--dry-run"}}) {
        std::vector<std::string> command = {"import", "F.DAT", "zahlen.csv"};
        command.insert(command.end(), extra.begin(), extra.end());
        const ProgramRun refused = run(command);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, message("zahlen.csv: Zeile 17: Betrag \xE2\x80\x9E"
                                       "12,5x\xE2\x80\x9C ist "
                                       "keine Zahl."));
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
    }
}

TEST_F(Tables, DryRunReportsAndReplaceEmptiesFirst) {
    writeBytes(dir / "neu.csv", "Empf\xC3\xA4nger;Betrag\r\nBerger;5\r\nAhrens;6\r\n");
    const std::string before = fileBytes(dir / "F.DAT");
    const ProgramRun tried = run({"import", "F.DAT", "neu.csv", "--dry-run"});
    EXPECT_EQ(tried.status, 0);
    EXPECT_EQ(tried.out, "Zeile 2: Berger\nZeile 3: Ahrens\n");
    EXPECT_EQ(tried.err, "Probelauf: 2 Vorlagen w\xC3\xBCrden eingef\xC3\xBCgt; der Ordner "
                         "bleibt unver\xC3\xA4ndert.\n");
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);

    ASSERT_EQ(run({"import", "F.DAT", "neu.csv"}).status, 0);
    EXPECT_EQ(run({"list", "F.DAT"}).out, "1\tAdler\t\t\t10.00\n2\tAhrens\t\t\t6.00\n"
                                          "3\tBerger\t\t\t5.00\n4\tMeier\t1234567\t37050198\t"
                                          "20.00\n5\tNagel\t\t\t30.00\n");

    // The folder keeps its header and its calibration.
    FolderFile folder = readTestFolder(dir / "F.DAT");
    folder.layout.offsetX = -81;
    ASSERT_TRUE(writeFolder(dir / "F.DAT", folder.header, folder.layout, folder.templates).ok());
    const ProgramRun replaced = run({"import", "F.DAT", "neu.csv", "--replace"});
    EXPECT_EQ(replaced.err, "2 Vorlagen eingef\xC3\xBCgt; der Ordner hat jetzt 2.\n");
    EXPECT_EQ(run({"list", "F.DAT"}).out, "1\tAhrens\t\t\t6.00\n2\tBerger\t\t\t5.00\n");
    EXPECT_EQ(readTestFolder(dir / "F.DAT").layout.offsetX, -81);
}

TEST_F(Tables, AccountsAreTakenAsTheEditorKeepsThem) {
    writeBytes(dir / "konten.csv", "Empf\xC3\xA4nger;IBAN;BIC;IBAN Kontoinhaber\r\n"
                                   "Adler;de89 3704 0044 0532 0130 00;cobadeffxxx;\r\n");
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    const ProgramRun imported = run({"import", "T.DAT", "konten.csv"});
    EXPECT_EQ(imported.status, 0);
    EXPECT_EQ(imported.err, "1 Vorlage eingef\xC3\xBCgt; der Ordner hat jetzt 1.\n");
    const FolderFile folder = readTestFolder(dir / "T.DAT");
    EXPECT_EQ(folder.templates.sepaAccountsAt(0),
              (SepaAccounts{"DE89370400440532013000", "COBADEFFXXX", ""}));
    EXPECT_TRUE(run({"export", "T.DAT"})
                    .out.ends_with("\r\nAdler;;;;0,00;;;;;;0;0;DE89370400440532013000;"
                                   "COBADEFFXXX;\r\n"));
}

TEST_F(Tables, ADamagedSepaBlockIsNeverDroppedByAnImport) {
    FolderFile folder = readTestFolder(dir / "F.DAT");
    ASSERT_TRUE(folder.templates.setSepaAccountsAt(1, {"DE89370400440532013000", "", ""}));
    ASSERT_TRUE(writeFolder(dir / "F.DAT", folder.header, folder.layout, folder.templates).ok());
    std::string bytes = fileBytes(dir / "F.DAT");
    bytes.back() = static_cast<char>(bytes.back() ^ 0x55); // the block's checksum
    writeBytes(dir / "F.DAT", bytes);
    writeBytes(dir / "neu.csv", "Empf\xC3\xA4nger\r\nBerger\r\n");

    const std::string note = "Die SEPA-Angaben im Ordner F.DAT sind besch\xC3\xA4"
                             "digt und "
                             "werden nicht verwendet.\n";
    const ProgramRun refused = run({"import", "F.DAT", "neu.csv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, note + message("Der Ordner F.DAT bleibt unver\xC3\xA4ndert, damit die "
                                          "SEPA-Angaben nicht verloren gehen."));
    EXPECT_EQ(fileBytes(dir / "F.DAT"), bytes);

    const ProgramRun listed = run({"list", "F.DAT"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, note);
    // Quor opens such a folder with the same note, but it is not in order.
    const ProgramRun checked = run({"check", "F.DAT"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.err, "F.DAT: " + note);
}

TEST_F(Tables, RowsOfEqualNamesKeepTheTablesOrderInFrontOfTheFoldersOwn) {
    writeBytes(dir / "gleich.csv", "Empf\xC3\xA4nger;Betrag\r\nmeier;1\r\nMEIER;2\r\nAhrens;3\r\n");
    ASSERT_EQ(run({"import", "F.DAT", "gleich.csv"}).status, 0);
    EXPECT_EQ(run({"list", "F.DAT"}).out, "1\tAdler\t\t\t10.00\n2\tAhrens\t\t\t3.00\n"
                                          "3\tmeier\t\t\t1.00\n4\tMEIER\t\t\t2.00\n"
                                          "5\tMeier\t1234567\t37050198\t20.00\n"
                                          "6\tNagel\t\t\t30.00\n");
}

struct ImportErrorCase {
    std::string table; // UTF-8 unless it says otherwise
    std::string message;
};

class ImportErrors : public BatchFixture, public ::testing::WithParamInterface<ImportErrorCase> {};

TEST_P(ImportErrors, TheRowIsNamedAndNothingIsWritten) {
    writeTestFolder(dir / "U.DAT", {{.name = "Adler"}}, false);
    writeBytes(dir / "t.csv", GetParam().table);
    const std::string before = fileBytes(dir / "U.DAT");
    const ProgramRun refused = run({"import", "U.DAT", "t.csv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, message("t.csv: " + GetParam().message));
    EXPECT_EQ(fileBytes(dir / "U.DAT"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportErrors,
    ::testing::Values(
        ImportErrorCase{"Empf\xC3\xA4nger;Farbe\r\nA;rot\r\n",
                        "Zeile 1: Unbekannte Spalte \xE2\x80\x9E"
                        "Farbe\xE2\x80\x9C."},
        ImportErrorCase{"Betrag;Betrag\r\n1;2\r\n", "Zeile 1: Die Spalte \xE2\x80\x9E"
                                                    "Betrag\xE2\x80\x9C steht zweimal in "
                                                    "der Kopfzeile."},
        ImportErrorCase{"Empf\xC3\xA4nger\r\nBerger\r\n" + std::string(61, 'x') + "\r\n",
                        "Zeile 3: Empf\xC3\xA4nger \xE2\x80\x9E" + std::string(61, 'x') +
                            "\xE2\x80\x9C ist l\xC3\xA4nger als 60 Zeichen."},
        ImportErrorCase{"BLZ\r\n12345678901\r\n", "Zeile 2: BLZ \xE2\x80\x9E"
                                                  "12345678901\xE2\x80\x9C ist l\xC3\xA4nger "
                                                  "als 10 Zeichen."},
        // A Cyrillic letter has no nearest one in the code page.
        ImportErrorCase{"Empf\xC3\xA4nger\r\nB\xD0\x91"
                        "a\r\n",
                        "Zeile 2: Empf\xC3\xA4nger: Das Zeichen \xE2\x80\x9E\xD0\x91\xE2\x80\x9C "
                        "(U+0411) kann ein Quor-Ordner nicht speichern (Windows-1252)."},
        ImportErrorCase{"Betrag\r\n" + std::string(38, '9') + "\r\n",
                        "Zeile 2: Betrag \xE2\x80\x9E" + std::string(38, '9') +
                            "\xE2\x80\x9C ist zu gro\xC3\x9F."},
        // Its text on the form reads back, but as another amount.
        ImportErrorCase{"Betrag\r\n847300000000000002394019843112821718\r\n",
                        "Zeile 2: Betrag \xE2\x80\x9E"
                        "847300000000000002394019843112821718\xE2\x80\x9C ist zu gro\xC3\x9F."},
        ImportErrorCase{"Datum\r\n31.04.1993\r\n", "Zeile 2: Datum \xE2\x80\x9E"
                                                   "31.04.1993\xE2\x80\x9C ist kein "
                                                   "g\xC3\xBCltiges Datum."},
        ImportErrorCase{"Zahlungsziel\r\n7\r\n", "Zeile 2: Zahlungsziel \xE2\x80\x9E"
                                                 "7\xE2\x80\x9C ist nicht 0, 10, 14 "
                                                 "oder 30."},
        ImportErrorCase{"Skonto\r\nviel\r\n",
                        "Zeile 2: Skonto \xE2\x80\x9Eviel\xE2\x80\x9C ist kein Prozentsatz."},
        // Its percentage would be written with 38 digits, which no import reads.
        ImportErrorCase{"Skonto\r\n" + std::string(37, '9') + "\r\n",
                        "Zeile 2: Skonto \xE2\x80\x9E" + std::string(37, '9') +
                            "\xE2\x80\x9C ist zu gro\xC3\x9F."},
        // Its percentage reads back, but as another one.
        ImportErrorCase{"Skonto\r\n800000050026491377599885528\r\n",
                        "Zeile 2: Skonto \xE2\x80\x9E"
                        "800000050026491377599885528\xE2\x80\x9C ist zu gro\xC3\x9F."},
        ImportErrorCase{"Empf\xC3\xA4nger;Betrag\r\nA;1;2\r\n",
                        "Zeile 2: Die Zeile hat 3 Felder, die Kopfzeile nur 2."},
        ImportErrorCase{"Empf\xC3\xA4nger\r\nA\r\n\"offen\r\n\r\n",
                        "Zeile 3: Das Anf\xC3\xBChrungszeichen am Anfang eines Feldes wird nicht "
                        "geschlossen."},
        ImportErrorCase{"Empf\xC3\xA4nger\r\nBerger\r\nadler\r\n",
                        "Zeile 3: Empf\xC3\xA4nger \xE2\x80\x9E"
                        "adler\xE2\x80\x9C steht schon "
                        "im Ordner, und dieser Ordner nimmt jeden Namen nur einmal."},
        ImportErrorCase{"BIC\r\nCOBADEFFXXXX\r\n", "Zeile 2: BIC \xE2\x80\x9E"
                                                   "COBADEFFXXXX\xE2\x80\x9C ist l\xC3\xA4nger "
                                                   "als 11 Zeichen."},
        ImportErrorCase{"", "Die Tabelle hat keine Kopfzeile."}));

TEST_F(Tables, ImportTakesTheNearestLetterAndSaysSoPerRow) {
    writeTestFolder(dir / "P.DAT", {{.name = "Adler"}}, false);
    writeBytes(dir / "polnisch.csv", "Empf\xC3\xA4nger;Kreditinstitut\r\n"
                                     "\xC5\x81ukasz Erd\xC5\x91s;Bank\r\n"
                                     "Meier;PKO \xC5\x81\xC3\xB3"
                                     "d\xC5\xBA\r\n"
                                     "Nagel;Sparkasse\r\n");
    const ProgramRun imported = run({"import", "P.DAT", "polnisch.csv"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    const std::string note = "polnisch.csv: Zeile ";
    const std::string cannot = "Ein Quor-Ordner kann diese";
    EXPECT_NE(imported.err.find(note + "2: Empf\xC3\xA4nger: " + cannot +
                                " Zeichen nicht speichern: \xE2\x80\x9E\xC5\x81\xE2\x80\x9C "
                                "durch \xE2\x80\x9EL\xE2\x80\x9C ersetzt, \xE2\x80\x9E"
                                "\xC5\x91\xE2\x80\x9C durch \xE2\x80\x9Eo\xE2\x80\x9C ersetzt.\n"),
              std::string::npos)
        << imported.err;
    EXPECT_NE(imported.err.find(note + "3: Kreditinstitut: " + cannot), std::string::npos)
        << imported.err;
    EXPECT_EQ(imported.err.find(note + "4:"), std::string::npos) << imported.err;
    EXPECT_EQ(run({"list", "P.DAT"}).out, "1\tAdler\t\t\t0.00\n2\tLukasz Erdos\t\t\t0.00\n"
                                          "3\tMeier\t\t\t0.00\n4\tNagel\t\t\t0.00\n");
    EXPECT_NE(run({"export", "P.DAT"})
                  .out.find("\r\nMeier;;;PKO L\xC3\xB3"
                            "dz;"),
              std::string::npos);
}

TEST_F(Tables, ImportIntoAFullFolderIsRefused) {
    std::vector<TemplateFields> records(TemplateCollection::maxCount);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].name = "Name " + std::to_string(100000 + i);
    }
    writeTestFolder(dir / "V.DAT", records);
    writeBytes(dir / "eins.csv", "Empf\xC3\xA4nger\r\nNoch einer\r\n");
    const std::string before = fileBytes(dir / "V.DAT");
    const ProgramRun refused = run({"import", "V.DAT", "eins.csv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, message("eins.csv: Zeile 2: Der Ordner ist voll; er fasst "
                                   "h\xC3\xB6"
                                   "chstens 16380 Vorlagen."));
    EXPECT_EQ(fileBytes(dir / "V.DAT"), before);
}

} // namespace
} // namespace quor::batch::testing
