// The table reader and writer on their own, then export and import of tables on the built
// program: the bytes written, the round trip, what spreadsheets write, and the rows that are
// refused without the folder changing.
#include "../printing/pdf_readback.h"
#include "batch/csv.h"
#include "batch_fixture.h"
#include "fill/payment.h"
#include "platform/windows1252.h"
#include "values/amount_text.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quor::batch::testing {

using folder::FolderFile;
using folder::TemplateCollection;
using folder::TextField;
using folder::TransferTemplate;
using folder::writeFolder;
using values::amountText;
namespace {

// ---- The reader and writer ----

TEST(CsvCells, FormulaLikeTextsGetAnApostropheThatReadsBackAway) {
    // Each row is used in both directions. Only the first character decides: "Meier = Schulze"
    // holds an equals sign further on and stays as it is, and the empty text gains nothing. The
    // six triggers are =, +, -, @, tab and carriage return.
    const struct {
        std::string text;
        std::string cell;
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+49 30 1234", "'+49 30 1234"},
        {"-Rabatt", "'-Rabatt"},
        {"@SUMME(A1)", "'@SUMME(A1)"},
        {"\tTab", "'\tTab"},
        {"\rWagen", "'\rWagen"},
        // An apostrophe of the text itself gets one in front too, so that exactly one is taken
        // away again.
        {"'", "''"},
        {"'Zitat", "''Zitat"},
        {"''", "'''"},
        {"'=1", "''=1"},
        {"Meier = Schulze", "Meier = Schulze"},
        {"", ""},
    };
    // Checking both ways shows that the writer puts on exactly one apostrophe and the reader takes
    // off exactly one: the text '' becomes the cell ''' and reads back as ''. If either side
    // handled a whole run of apostrophes, these rows would fail.
    for (const auto& c : cases) {
        EXPECT_EQ(csvTextCell(c.text), c.cell) << c.text;
        EXPECT_EQ(textOfCsvCell(c.cell), c.text) << c.cell;
    }
    // As typed into a table: an apostrophe before anything else is the text's own.
    EXPECT_EQ(textOfCsvCell("'Zitat"), "'Zitat");
    // A lone apostrophe followed by nothing stays. The writer's cell '' for the text ' also reads
    // back as ', so two different cells can give the same text, while two different texts in the
    // table above do not share a cell.
    EXPECT_EQ(textOfCsvCell("'"), "'");
}

// One input for the reader. Without a value in chosen the reader has to find the encoding itself.
// Exactly one outcome applies: with an empty error the field in first is compared, otherwise the
// table has to be absent and first is not looked at.
struct EncodingCase {
    std::string name;
    std::string bytes;
    std::optional<CsvEncoding> chosen;
    std::string first; // the first field, UTF-8; empty when refused
    std::string error;
};

// The error texts are compared in full, so the table fixes the position given as well as the
// wording. Positions are counted in lines and characters after decoding, both starting at 1.
TEST(CsvReader, FindsTheEncodingOrNamesTheFirstBadPlace) {
    // Expected only where the reader chose UTF-8 by itself because other characters were valid
    // UTF-8. With a byte-order mark or a chosen encoding the message ends without it. The literal
    // is split after \xBC because the b that follows would be read as another digit of the hex
    // escape.
    const std::string mixedHint = " Die \xC3\xBC"
                                  "brige Tabelle ist UTF-8; ist sie doch in Windows-1252 "
                                  "geschrieben, liest --encoding windows-1252 sie so.";
    const std::string notUtf8 = " ist kein g\xC3\xBCltiges UTF-8.";
    const EncodingCase cases[] = {
        {"utf-8", "K\xC3\xB6ln\r\n", std::nullopt, "K\xC3\xB6ln", ""},
        {"windows-1252", "K\xF6ln;M\xFCller\r\n", std::nullopt, "K\xC3\xB6ln", ""},
        // One stray byte in UTF-8: its line and character (not byte) are named.
        {"utf-8 with a stray byte", "Sparkasse K\xC3\xB6ln\r\nM\xC3\xBCller;Gr\xFC\xC3\x9F\r\n",
         std::nullopt, "", "Zeile 2, Zeichen 10: Das Byte 0xFC" + notUtf8 + mixedHint},
        {"the stray byte before the UTF-8",
         "\xFC"
         "ber;K\xC3\xB6ln\r\n",
         std::nullopt, "", "Zeile 1, Zeichen 1: Das Byte 0xFC" + notUtf8 + mixedHint},
        {"line ends inside quotes count", "\"a\r\nb\";\xC3\xA4\rc\xE4\n", std::nullopt, "",
         "Zeile 3, Zeichen 2: Das Byte 0xE4" + notUtf8 + mixedHint},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "K\xF6ln\r\n",
         std::nullopt, "", "Zeile 1, Zeichen 2: Das Byte 0xF6" + notUtf8},
        {"utf-8 chosen", "K\xF6ln\r\n", CsvEncoding::utf8, "",
         "Zeile 1, Zeichen 2: Das Byte 0xF6" + notUtf8},
        {"windows-1252 chosen", "K\xC3\xB6ln\r\n", CsvEncoding::windows1252, "K\xC3\x83\xC2\xB6ln",
         ""},
        {"utf-16 little-endian", std::string("\xFF\xFEK\0\xF6\0l\0n\0\t\0x\0\r\0\n\0", 18),
         std::nullopt, "K\xC3\xB6ln", ""},
        {"utf-16 big-endian", std::string("\xFE\xFF\0K\0\xF6\0l\0n\x20\xAC", 12), std::nullopt,
         "K\xC3\xB6ln\xE2\x82\xAC", ""},
        {"utf-16 with a pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), std::nullopt,
         "\xF0\x9F\x98\x80", ""},
        {"utf-16 chosen without a mark", std::string("A\0\xE4\0", 4), CsvEncoding::utf16,
         "A\xC3\xA4", ""},
        {"utf-16 cut short",
         std::string("\xFF\xFE"
                     "A\0\n\0B",
                     7),
         std::nullopt, "", "Zeile 2, Zeichen 1: Die UTF-16-Datei endet mitten in einem Zeichen."},
        {"utf-16 lone surrogate",
         std::string("\xFF\xFE"
                     "A\0\x00\xD8"
                     "B\0",
                     8),
         std::nullopt, "",
         "Zeile 1, Zeichen 2: Das Surrogat 0xD800 steht allein; das ist kein g\xC3\xBCltiges "
         "UTF-16."},
        {"utf-16 without a mark", std::string("A\0B\0", 4), std::nullopt, "",
         "Zeile 1, Zeichen 2: Ein Feld enth\xC3\xA4lt ein NUL-Byte (U+0000); ist die Datei "
         "UTF-16 ohne Byte-Order-Mark, liest --encoding utf-16 sie so."},
    };
    // Each case gets fresh options, so an encoding chosen for one does not carry over to the next.
    for (const EncodingCase& c : cases) {
        CsvReadOptions options;
        options.encoding = c.chosen;
        const CsvReadResult read = readCsv(c.bytes, options);
        EXPECT_EQ(read.error, c.error) << c.name;
        if (c.error.empty()) {
            // An ASSERT, because the next line dereferences the optional. It leaves the whole
            // test, so the cases after a failing one are not run.
            ASSERT_TRUE(read.table.has_value()) << c.name;
            EXPECT_EQ(read.table->rows.at(0).fields.at(0), c.first) << c.name;
        } else {
            EXPECT_FALSE(read.table.has_value()) << c.name;
        }
    }
    // The table also reports which encoding was used. Here nothing is chosen, so the value can
    // only come from the byte-order mark. The length 6 is two bytes of mark and two for each of
    // the characters A and ;.
    EXPECT_EQ(readCsv(std::string("\xFF\xFE"
                                  "A\0;\0",
                                  6))
                  .table->encoding,
              CsvEncoding::utf16);
}

// The refusal gives the place of the first control character in the decoded text, so the position
// does not depend on how many bytes the characters before it take.
TEST(CsvReader, ControlCharactersAndNulBytesAreRefusedWhereTheyStand) {
    const std::string contains = "Ein Feld enth\xC3\xA4lt ";
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {std::string("Name\r\nMei\0er\r\n", 14),
         "Zeile 2, Zeichen 4: " + contains + "ein NUL-Byte (U+0000)."},
        {"Name\r\n\"\xC3\xA4\r\nx\x1b[2J\"\r\n",
         "Zeile 3, Zeichen 2: " + contains + "das Steuerzeichen U+001B."},
        {"A;B\x7f\n", "Zeile 1, Zeichen 4: " + contains + "das Steuerzeichen U+007F."},
        {"A;\xC3\xBC\xC2\x9D]0;x\n",
         "Zeile 1, Zeichen 4: " + contains + "das Steuerzeichen U+009D."},
        // The five bytes Windows-1252 leaves unassigned stand for the C1 controls of their
        // numbers.
        {"A;\xFC\x90\n", "Zeile 1, Zeichen 4: " + contains + "das Steuerzeichen U+0090."},
        {"A\x0c\n", "Zeile 1, Zeichen 2: " + contains + "das Steuerzeichen U+000C."},
    };
    // Only the bytes are passed, so the default options apply and the reader finds the encoding
    // itself: the case with FC 90 is not valid UTF-8 and is read as Windows-1252.
    for (const auto& c : cases) {
        const CsvReadResult read = readCsv(c.bytes);
        EXPECT_FALSE(read.table.has_value()) << c.bytes;
        EXPECT_EQ(read.error, c.error) << c.bytes;
    }
    // Tabs and line breaks are no such characters.
    const CsvReadResult fine = readCsv("A;B\r\n\"x\ty\r\nz\";\xC2\xA0\r\n");
    ASSERT_TRUE(fine.table.has_value()) << fine.error;
    // The line break inside the quotes stays in the field as it was written; turning it into a
    // blank is left to the import. U+00A0 comes directly after the C1 controls, which end at
    // U+009F, so it marks the upper edge of what is refused. A field holding only that character
    // also counts as content, otherwise the row's second field would be lost.
    EXPECT_EQ(fine.table->rows[1].fields, (std::vector<std::string>{"x\ty\r\nz", "\xC2\xA0"}));
}

TEST(CsvReader, RowsOfSeparatorsOnlyAreLeftOutAndTheLimitsHold) {
    const CsvReadResult read =
        readCsv("A;B;C\r\n;;\r\nx;;\r\n;;;;;;;;\r\n\"\";\"\"\r\n\r\n;y;\r\n;;\r\n");
    ASSERT_TRUE(read.table.has_value()) << read.error;
    ASSERT_EQ(read.table->rows.size(), 3U);
    // The row's line is its place in the input and not its index among the kept rows. Error
    // messages and the dry run name this number, so leaving rows out must not shift it.
    EXPECT_EQ(read.table->rows[1].line, 3);
    EXPECT_EQ(read.table->rows[2].line, 7);
    EXPECT_EQ(read.table->rows[2].fields, (std::vector<std::string>{"", "y", ""}));

    // Small limits make both edges reachable with short tables. Rows are counted below the header,
    // so a limit of 2 allows three kept rows in all.
    CsvReadOptions options;
    options.maxFields = 3;
    options.maxRows = 2;
    // Empty rows wider than the limit are still empty rows.
    EXPECT_TRUE(readCsv("A;B\r\n;;;;;;\r\n1;2\r\n", options).table.has_value());
    // A row of four fields with content is over the limit of 3, although the header has only two
    // columns. The limit is checked by the reader itself, before the import compares a row with
    // its header.
    EXPECT_EQ(readCsv("A;B\r\n1;2;3;4\r\n", options).error,
              "Zeile 2: Die Zeile hat mehr als 3 Felder; so viele Spalten kennt die Tabelle "
              "nicht.");
    // The row holding only a separator is not counted, so 1 and 2 just fill the limit of two rows.
    EXPECT_TRUE(readCsv("A\r\n1\r\n;\r\n2\r\n", options).table.has_value());
    EXPECT_EQ(readCsv("A\r\n1\r\n2\r\n\r\n3\r\n", options).error,
              "Zeile 5: Die Tabelle hat mehr als 2 Zeilen unter der Kopfzeile, mehr als ein "
              "Ordner Vordrucke fasst.");
}

// ---- The built program ----

const std::string kHeaderUtf8 = "Empf\xC3\xA4nger;Konto-Nr.;BLZ;Kreditinstitut;Betrag;"
                                "Verwendungszweck;Referenz;Kontoinhaber;Konto-Nr. Kontoinhaber;"
                                "Datum;Zahlungsziel;Skonto;IBAN;BIC;IBAN Kontoinhaber\r\n";

using Tables = BatchFixture;

// An unset date is written as an empty cell, while an unset term or discount is written as 0.
// Every row has fifteen fields like the header, and the blank at the end of "Beitrag " is kept.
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
    // With -o the table goes to the file alone, so standard output has to stay empty.
    const ProgramRun exported = run(
        {"export", "F.DAT", "--encoding", "windows-1252", "--decimal", "point", "-o", "out.csv"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.out, "");
    const std::string bytes = fileBytes(dir / "out.csv");
    // The first byte is already the E of the first heading: in Windows-1252 no byte-order mark is
    // written.
    EXPECT_TRUE(bytes.starts_with("Empf\xE4nger;Konto-Nr.;"));
    // The decimal option changes the amount to 20.00, but the separator between fields stays a
    // semicolon.
    EXPECT_NE(bytes.find("\r\nMeier;1234567;37050198;Stadtsparkasse;20.00;Heiz\xF6l;"),
              std::string::npos);
}

// A device named as the output is written as it is: there is no file to replace.
TEST_F(Tables, ExportIntoADevice) {
    // The program's standard output is caught by the fixture, so writing to /dev/stdout has to
    // give the same bytes as an export without -o.
    const ProgramRun toStdout = run({"export", "F.DAT", "-o", "/dev/stdout"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, run({"export", "F.DAT"}).out);
    // On Linux each write to /dev/full fails as on a full disk. The exit status is 2, in contrast
    // to 1, which the refused imports in the tests below return.
    const ProgramRun full = run({"export", "F.DAT", "-o", "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "quor-batch: Die Datei /dev/full kann nicht geschrieben werden: der "
                        "Datentr\xC3\xA4ger ist voll.\n");
}

TEST_F(Tables, FieldsAreQuotedOnlyWhenTheyMustBe) {
    // The folder's texts are Windows-1252 bytes, so ü is \xFC here and becomes \xC3\xBC in the
    // exported UTF-8.
    writeTestFolder(dir / "Q.DAT", {{.name = "M\xFCller; S\xF6hne",
                                     .bankName = "Bank \"Zur Post\"",
                                     .purpose = "ohne Zeichen"}});
    const ProgramRun exported = run({"export", "Q.DAT"});
    // The name is quoted for its semicolon and the bank for its quotation marks, which are doubled
    // inside: Bank "Zur Post" ends in three marks, two for the one in the text and one that closes
    // the field. Blanks alone do not cause quoting, as "ohne Zeichen" shows.
    EXPECT_NE(exported.out.find("\r\n\"M\xC3\xBCller; S\xC3\xB6hne\";;;\"Bank \"\"Zur Post\"\"\";"
                                "0,00;ohne Zeichen;"),
              std::string::npos)
        << exported.out;
}

// Compares two collections position by position, so it expects both in the same order. It returns
// void because ASSERT macros need that. A failed ASSERT leaves only this function and the calling
// test goes on.
void expectSameTemplates(const TemplateCollection& a, const TemplateCollection& b) {
    // Has to hold before the loops, since both collections are read up to the count of a.
    ASSERT_EQ(a.count(), b.count());
    // The SEPA accounts are kept beside the templates and reached through the collection by index,
    // so comparing the templates alone would miss accounts that ended up at the wrong one.
    for (int i = 0; i < a.count(); ++i) {
        EXPECT_EQ(a.sepaAccountsAt(i), b.sepaAccountsAt(i)) << i;
    }
    ASSERT_EQ(a.count(), b.count());
    for (int i = 0; i < a.count(); ++i) {
        const TransferTemplate& x = *a.at(i);
        const TransferTemplate& y = *b.at(i);
        // Going through kTextFields means that a text field added to that list is compared without
        // a change here.
        for (const TextField field : folder::kTextFields) {
            EXPECT_EQ(x.text(field), y.text(field)) << i;
        }
        EXPECT_EQ(x.amount(), y.amount()) << i;
        EXPECT_EQ(x.formDate(), y.formDate()) << i;
        EXPECT_EQ(x.termDays(), y.termDays()) << i;
        EXPECT_EQ(x.discountRate(), y.discountRate()) << i;
    }
}

TEST_F(Tables, ExportThenImportGivesTheSameTemplatesFieldByField) {
    // The values sit at the edges of what the table has to carry: a name with separator and
    // quotation marks, a bank name of 60 characters, Windows-1252 bytes such as \x80 that have
    // other numbers in Unicode, a negative amount, a discount of 150 percent and an empty name.
    // The names apfel and Apfel differ only in case, so their order has to survive as well.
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
                  "e",
         .payerAccount = "1",
         .formDate = 19930201,
         .termDays = 30,
         .discountPercent = 2},
        {.name = "apfel", .amount = "-12.5", .termDays = 10, .discountPercent = 3},
        // Texts a spreadsheet would take for formulas, and apostrophes of their own.
        {.name = "=HYPERLINK(\"http://x\";\"Klick\")",
         .account = "+4930",
         .bankCode = "-1",
         .bankName = "@SUMME(A1)",
         .purpose = "\tTabulator",
         .reference = "'Zitat",
         .payer = "'",
         .payerAccount = "''=1"},
        {.name = "Apfel", .amount = "0.01", .formDate = 20981231, .discountPercent = 5},
        {.name = "Zeta", .amount = "98", .termDays = 14, .discountPercent = 150},
        {.name = ""},
    };
    writeTestFolder(dir / "S.DAT", records);
    {
        // The accounts are set by index on the collection as it was read back, then the folder is
        // written again with its own header and layout.
        FolderFile folder = readTestFolder(dir / "S.DAT");
        ASSERT_TRUE(folder.templates.setSepaAccountsAt(
            0, {"DE89370400440532013000", "COBADEFFXXX", "DE02120300000000202051"}));
        // Not a well-formed IBAN, yet the folder takes it. The export must write it and the import
        // must accept it with a note instead of refusing the row.
        ASSERT_TRUE(folder.templates.setSepaAccountsAt(4, {"DE00123", "", ""}));
        ASSERT_TRUE(
            writeFolder(dir / "S.DAT", folder.header, folder.layout, folder.templates).ok());
    }
    // Read from disk, so both sides of the comparison have been through the folder format and
    // differ only by the trip through the table.
    const FolderFile source = readTestFolder(dir / "S.DAT");
    // These options go to the export only. The import below gets none, so it has to find out the
    // encoding and the decimal sign from the table itself.
    const std::vector<std::vector<std::string>> options = {
        {}, {"--encoding", "windows-1252"}, {"--decimal", "point"}};
    for (const std::vector<std::string>& option : options) {
        std::vector<std::string> command = {"export", "S.DAT", "-o", "s.csv"};
        command.insert(command.end(), option.begin(), option.end());
        ASSERT_EQ(run(command).status, 0);
        // Each pass starts from an empty folder, which the count of 6 in the message relies on.
        // From the second pass on T.DAT exists already, so --force is needed.
        ASSERT_EQ(run({"new", "T.DAT", "--force"}).status, 0);
        const ProgramRun imported = run({"import", "T.DAT", "s.csv"});
        EXPECT_EQ(imported.status, 0) << imported.err;
        // The odd IBAN is taken with the editor's note, as the editor takes it.
        EXPECT_TRUE(
            imported.err.ends_with("6 Vordrucke eingef\xC3\xBCgt; der Ordner hat jetzt 6.\n"))
            << imported.err;
        EXPECT_NE(imported.err.find("s.csv: Zeile 6: IBAN \xE2\x80\x9E"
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
    // Nothing is said about the encoding, the separator or the decimal sign, so the import has to
    // recognise all of them.
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    const ProgramRun imported = run({"import", "T.DAT", "tabelle.csv"});
    EXPECT_EQ(imported.status, 0) << imported.err;

    const FolderFile folder = readTestFolder(dir / "T.DAT");
    // The blank line at the end of the table makes no template.
    ASSERT_EQ(folder.templates.count(), 2);
    // Adler is the second row of the table but comes first in the folder, since an import puts
    // rows in by name.
    const TransferTemplate& adler = *folder.templates.at(0);
    EXPECT_EQ(adler.recipientName(), "Adler & Co");
    EXPECT_EQ(amountText(adler.amount()), "12.50");
    // An empty date cell is stored as 0, the value for no date.
    EXPECT_EQ(adler.formDate(), 0);
    const TransferTemplate& mueller = *folder.templates.at(1);
    EXPECT_EQ(mueller.recipientName(), "M\xFCller; S\xF6hne");
    // The quoted cell ran over two lines; its line break is stored as one blank.
    EXPECT_EQ(mueller.text(TextField::purposeLine1), "Zeile eins Zeile zwei");
    // With both signs present the point separates thousands and the comma is the decimal sign, so
    // 1.234,56 becomes 1234.56.
    EXPECT_EQ(amountText(mueller.amount()), "1234.56");
    EXPECT_EQ(mueller.formDate(), 19930201);
    EXPECT_EQ(mueller.termDays(), 14);
    EXPECT_EQ(mueller.discountRate(), fill::kRateThreePercent);
    // The table has no column for the bank, and a field without a column stays empty.
    EXPECT_EQ(mueller.text(TextField::bankName), "");
}

TEST_F(Tables, LineBreaksInACellBecomeBlanksInTheOneLineFieldsOfTheForm) {
    // CR LF counts as one break, while a lone CR or LF is one of its own. So "a\r\n\r\nb\n" gives
    // two blanks after a and one after b. In the last case the cell has 61 characters with a
    // two-character break and 60 with one blank, so the length must be checked after the
    // replacement.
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
        // The cell goes into two columns at once, and the name has a break of its own, so three
        // text fields are covered by each pass.
        writeBytes(dir / "umbruch.csv", "\xEF\xBB\xBF"
                                        "Empf\xC3\xA4nger;Betrag;Verwendungszweck;Referenz\r\n"
                                        "\"M\xC3\xBCller\r\nS\xC3\xB6hne\";12,50;\"" +
                                            c.cell + "\";\"" + c.cell + "\"\r\n");
        // Makes sure that a file is there in the first pass too, so each pass replaces an existing
        // T.DAT in the same way.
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
        // Each text now fits on one line without quotation marks, and the blank at the end of "a
        // b " is written out as it is stored.
        EXPECT_EQ(exported.out, "\xEF\xBB\xBF" + kHeaderUtf8 +
                                    "M\xC3\xBCller S\xC3\xB6hne;;;;12,50;" + c.stored + ";" +
                                    c.stored + ";;;;0;0;;;\r\n");
    }
}

// A minus zero is taken as zero, as the form shows it, so exporting and importing again change
// nothing; an amount with more decimals than the form's two is refused.
TEST_F(Tables, AnAmountOfMinusZeroIsZero) {
    // Three spellings of minus zero, and as a contrast the smallest amount that really is
    // negative. Its sign has to stay.
    writeBytes(dir / "klein.csv", "Empf\xC3\xA4nger;Betrag\r\nA;-0,00\r\nB;-0\r\n"
                                  "C;-0,0\r\nD;-0,01\r\n");
    writeBytes(dir / "T.DAT", "");
    ASSERT_EQ(run({"new", "T.DAT", "--force"}).status, 0);
    ASSERT_EQ(run({"import", "T.DAT", "klein.csv"}).status, 0);
    const ProgramRun first = run({"export", "T.DAT"});
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "\xEF\xBB\xBF" + kHeaderUtf8 + "A;;;;0,00;;;;;;0;0;;;\r\n" +
                             "B;;;;0,00;;;;;;0;0;;;\r\n" + "C;;;;0,00;;;;;;0;0;;;\r\n" +
                             "D;;;;-0,01;;;;;;0;0;;;\r\n");
    // The exported bytes go back in unchanged, with byte-order mark and all columns. The second
    // export must then match the first byte for byte, so one round is enough to reach a stable
    // form.
    writeBytes(dir / "wieder.csv", first.out);
    writeBytes(dir / "U.DAT", "");
    ASSERT_EQ(run({"new", "U.DAT", "--force"}).status, 0);
    ASSERT_EQ(run({"import", "U.DAT", "wieder.csv"}).status, 0);
    EXPECT_EQ(run({"export", "U.DAT"}).out, first.out);
}

TEST_F(Tables, ImportReadsWindows1252WithTabsAndLineFeeds) {
    // Tabs separate the fields here, lines end in a bare line feed and the amount has a decimal
    // point. The accented bytes do not form valid UTF-8, which leads the reader to Windows-1252
    // without an option.
    writeBytes(dir / "alt.csv", "Empf\xE4nger\tBetrag\tKreditinstitut\n"
                                "Gr\xFC\xDF"
                                "e GmbH\t12.50\tB\xE4"
                                "ckerbank\n");
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    ASSERT_EQ(run({"import", "T.DAT", "alt.csv"}).status, 0);
    const FolderFile folder = readTestFolder(dir / "T.DAT");
    ASSERT_EQ(folder.templates.count(), 1);
    // The folder stores Windows-1252 as well, so the bytes of the name are the same as in the
    // table.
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
    // The case with --replace matters most: the old templates may not be removed before the whole
    // table has been accepted.
    for (const std::vector<std::string>& extra :
         std::vector<std::vector<std::string>>{{}, {"--replace"}, {"--dry-run"}}) {
        std::vector<std::string> command = {"import", "F.DAT", "zahlen.csv"};
        command.insert(command.end(), extra.begin(), extra.end());
        const ProgramRun refused = run(command);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, message("zahlen.csv: Zeile 17: Betrag \xE2\x80\x9E"
                                       "12,5x\xE2\x80\x9C ist "
                                       "keine Zahl."));
        // Also holds for the dry run: the good rows in front of the bad one are not listed.
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(fileBytes(dir / "F.DAT"), before);
    }
}

TEST_F(Tables, DryRunReportsAndReplaceEmptiesFirst) {
    writeBytes(dir / "neu.csv", "Empf\xC3\xA4nger;Betrag\r\nBerger;5\r\nAhrens;6\r\n");
    const std::string before = fileBytes(dir / "F.DAT");
    const ProgramRun tried = run({"import", "F.DAT", "neu.csv", "--dry-run"});
    EXPECT_EQ(tried.status, 0);
    // The dry run lists rows in the table's order with their lines, Berger before Ahrens, and not
    // in the order they would have in the folder. The list goes to standard output and the summary
    // to standard error.
    EXPECT_EQ(tried.out, "Zeile 2: Berger\nZeile 3: Ahrens\n");
    EXPECT_EQ(tried.err, "Probelauf: 2 Vordrucke w\xC3\xBCrden eingef\xC3\xBCgt; der Ordner "
                         "bleibt unver\xC3\xA4ndert.\n");
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);

    ASSERT_EQ(run({"import", "F.DAT", "neu.csv"}).status, 0);
    // The two new templates are sorted in among the three that were there.
    EXPECT_EQ(run({"list", "F.DAT"}).out, "1\tAdler\t\t\t10.00\n2\tAhrens\t\t\t6.00\n"
                                          "3\tBerger\t\t\t5.00\n4\tMeier\t1234567\t37050198\t"
                                          "20.00\n5\tNagel\t\t\t30.00\n");

    // The folder keeps its header and its calibration.
    FolderFile folder = readTestFolder(dir / "F.DAT");
    // An offset set only here, so finding it again after --replace shows that the layout came from
    // the old folder and not from a new one.
    folder.layout.offsetX = -81;
    ASSERT_TRUE(writeFolder(dir / "F.DAT", folder.header, folder.layout, folder.templates).ok());
    const ProgramRun replaced = run({"import", "F.DAT", "neu.csv", "--replace"});
    // The count of 2 shows that the five templates present before are gone.
    EXPECT_EQ(replaced.err, "2 Vordrucke eingef\xC3\xBCgt; der Ordner hat jetzt 2.\n");
    EXPECT_EQ(run({"list", "F.DAT"}).out, "1\tAhrens\t\t\t6.00\n2\tBerger\t\t\t5.00\n");
    EXPECT_EQ(readTestFolder(dir / "F.DAT").layout.offsetX, -81);
}

TEST_F(Tables, AccountsAreTakenAsTheEditorKeepsThem) {
    // Typed by hand: lower case and blanks in groups of four. The stored form is upper case
    // without blanks, and the empty third account stays empty.
    writeBytes(dir / "konten.csv", "Empf\xC3\xA4nger;IBAN;BIC;IBAN Kontoinhaber\r\n"
                                   "Adler;de89 3704 0044 0532 0130 00;cobadeffxxx;\r\n");
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    const ProgramRun imported = run({"import", "T.DAT", "konten.csv"});
    EXPECT_EQ(imported.status, 0);
    // The whole error output is compared, so a well-formed IBAN must not cause a note. The message
    // also uses the singular for one template.
    EXPECT_EQ(imported.err, "1 Vordruck eingef\xC3\xBCgt; der Ordner hat jetzt 1.\n");
    const FolderFile folder = readTestFolder(dir / "T.DAT");
    EXPECT_EQ(folder.templates.sepaAccountsAt(0),
              (folder::SepaAccounts{"DE89370400440532013000", "COBADEFFXXX", ""}));
    EXPECT_TRUE(run({"export", "T.DAT"})
                    .out.ends_with("\r\nAdler;;;;0,00;;;;;;0;0;DE89370400440532013000;"
                                   "COBADEFFXXX;\r\n"));
}

TEST_F(Tables, ADamagedSepaBlockIsNeverDroppedByAnImport) {
    FolderFile folder = readTestFolder(dir / "F.DAT");
    // Without any accounts there would be nothing for the damage to destroy, so one template gets
    // an IBAN before the file is changed.
    ASSERT_TRUE(folder.templates.setSepaAccountsAt(1, {"DE89370400440532013000", "", ""}));
    ASSERT_TRUE(writeFolder(dir / "F.DAT", folder.header, folder.layout, folder.templates).ok());
    std::string bytes = fileBytes(dir / "F.DAT");
    // XOR with a value other than zero always changes the byte, so the checksum no longer fits
    // whatever it was before.
    bytes.back() = static_cast<char>(bytes.back() ^ 0x55); // the block's checksum
    writeBytes(dir / "F.DAT", bytes);
    writeBytes(dir / "neu.csv", "Empf\xC3\xA4nger\r\nBerger\r\n");

    const std::string note = "Die SEPA-Angaben im Ordner F.DAT sind besch\xC3\xA4"
                             "digt und "
                             "werden nicht verwendet.\n";
    // Writing the folder again would lose the block that could not be read. The import therefore
    // stops, with the note first and the reason after it.
    const ProgramRun refused = run({"import", "F.DAT", "neu.csv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, note + message("Der Ordner F.DAT bleibt unver\xC3\xA4ndert, damit die "
                                          "SEPA-Angaben nicht verloren gehen."));
    // Compared with the damaged bytes, so the program may not repair or cut off the block either.
    EXPECT_EQ(fileBytes(dir / "F.DAT"), bytes);

    // Reading alone puts nothing at risk, so list does its work, returns 0 and only adds the note.
    const ProgramRun listed = run({"list", "F.DAT"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, note);
    // Quor opens such a folder with the same note, but it is not in order.
    const ProgramRun checked = run({"check", "F.DAT"});
    // In contrast to list, check returns 1, and its line begins with the name of the folder.
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.err, "F.DAT: " + note);
}

// Cells a spreadsheet would run as formulas carry an apostrophe; numbers do not.
TEST_F(Tables, FormulaLikeTextsAreWrittenWithAnApostrophe) {
    writeTestFolder(dir / "S.DAT", {{.name = "=HYPERLINK(\"http://x\";\"Klick\")",
                                     .account = "+4930",
                                     .bankName = "@SUMME(A1)",
                                     .amount = "-12.5",
                                     .purpose = "-Rabatt",
                                     .reference = "'Zitat"}});
    // The apostrophe goes in first and the quoting comes after it, so it stands inside the
    // quotation marks. The amount -12,50 begins with a minus sign as well but gets none, because
    // it is written as a number and not as a text.
    const std::string row = "\"'=HYPERLINK(\"\"http://x\"\";\"\"Klick\"\")\";'+4930;;'@SUMME(A1);"
                            "-12,50;'-Rabatt;''Zitat;;;;0;0;;;\r\n";
    const ProgramRun exported = run({"export", "S.DAT"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.out, "\xEF\xBB\xBF" + kHeaderUtf8 + row);
    const ProgramRun listed = run({"list", "S.DAT", "--format", "csv"});
    // The listing as CSV has the same header and row as the export, but no byte-order mark.
    EXPECT_EQ(listed.out, kHeaderUtf8 + row);
    // The texts themselves everywhere else.
    EXPECT_EQ(run({"list", "S.DAT"}).out,
              "1\t=HYPERLINK(\"http://x\";\"Klick\")\t+4930\t\t-12.50\n");

    // Typed into a table, an apostrophe before a letter is the text's own.
    writeBytes(dir / "hand.csv", "Empf\xC3\xA4nger;Verwendungszweck\r\n'Adler;'=1\r\n");
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    ASSERT_EQ(run({"import", "T.DAT", "hand.csv"}).status, 0);
    const FolderFile folder = readTestFolder(dir / "T.DAT");
    EXPECT_EQ(folder.templates.at(0)->recipientName(), "'Adler");
    EXPECT_EQ(folder.templates.at(0)->text(TextField::purposeLine1), "=1");
}

// A folder can hold control characters (a damaged or made-up file); list and show never hand
// them to the terminal, and import never takes them.
TEST_F(Tables, ControlCharactersOfAFolderAreShownVisiblyAndNeverImported) {
    // The bytes cover an escape sequence, the bell, a C1 control (\x9D) and a tab, spread over
    // name, bank and purpose so that different columns have to deal with them.
    writeTestFolder(
        dir / "C.DAT",
        {{.name = "Evil\x1b]0;x\x07", .bankName = "Bank\x9D", .amount = "1", .purpose = "a\tb"}});
    {
        // The version text belongs to the header and not to a template, so it is set separately.
        // Only show is expected to print it.
        FolderFile folder = readTestFolder(dir / "C.DAT");
        folder.header.setVersionText("Version\x1b[2J 2.2");
        ASSERT_TRUE(
            writeFolder(dir / "C.DAT", folder.header, folder.layout, folder.templates).ok());
    }
    // Looks for the controls put into the folder in UTF-8 output. C1 controls appear there as 0xC2
    // followed by a byte below 0xA0, while 0xC2 with a higher byte is a printable character. Tabs
    // and line ends are not counted, since the output uses them itself.
    const auto noControls = [](const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte == 0x1B || byte == 0x07 || byte == 0x7F ||
                (byte == 0xC2 && i + 1 < text.size() &&
                 static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
                return false;
            }
        }
        return true;
    };
    const ProgramRun listed = run({"list", "C.DAT"});
    // Each control is written as a backslash, x and two hex digits, so the terminal gets plain
    // characters.
    EXPECT_EQ(listed.out, "1\tEvil\\x1b]0;x\\x07\t\t\t1.00\n");
    const ProgramRun json = run({"list", "C.DAT", "--format", "json"});
    EXPECT_NE(json.out.find("\"recipientName\": \"Evil\\u001b]0;x\\u0007\""), std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"bankName\": \"Bank\\u009d\""), std::string::npos) << json.out;
    const ProgramRun csv = run({"list", "C.DAT", "--format", "csv"});
    // The name is quoted because of its semicolon. The tab in the purpose is left as it is, since
    // a tab is allowed in a cell.
    EXPECT_EQ(csv.out, kHeaderUtf8 + "\"Evil\\x1b]0;x\\x07\";;;Bank\\x9d;1,00;a\tb;;;;;0;0;;;\r\n");
    const ProgramRun shown = run({"show", "C.DAT"});
    EXPECT_NE(shown.out.find("Versionstext: Version\\x1b[2J 2.2\n"), std::string::npos)
        << shown.out;
    // The search text is lower case and only the beginning of the stored name, and it still finds
    // the template.
    const ProgramRun filled = run({"fill", "C.DAT", "--recipient", "evil"});
    EXPECT_EQ(filled.status, 0) << filled.err;
    EXPECT_NE(filled.out.find("Evil\\x1b]0;x\\x07\n"), std::string::npos) << filled.out;
    EXPECT_NE(filled.out.find("Bank\\x9d\n"), std::string::npos) << filled.out;
    // The fill output also spells out the tab, which the CSV listing leaves alone.
    EXPECT_NE(filled.out.find("a\\x09b\n"), std::string::npos) << filled.out;
    // Inside this loop run is the pointer to a result and hides the fixture's function of the same
    // name.
    for (const ProgramRun* run : {&listed, &json, &csv, &shown, &filled}) {
        EXPECT_TRUE(noControls(run->out)) << run->out;
    }

    // On a terminal the export shows them like list; script(1) gives it one.
    const printing::testing::CommandResult onTerminal = printing::testing::runCommand(
        "cd " + printing::testing::shellQuoted(dir.path().string()) + " && script -qec " +
        printing::testing::shellQuoted(printing::testing::shellQuoted(QUOR_BATCH_PROGRAM) +
                                       " export C.DAT") +
        " /dev/null");
    EXPECT_EQ(onTerminal.status, 0) << onTerminal.output;
    EXPECT_NE(onTerminal.output.find("\"Evil\\x1b]0;x\\x07\";;;Bank\\x9d;"), std::string::npos)
        << onTerminal.output;
    EXPECT_TRUE(noControls(onTerminal.output)) << onTerminal.output;

    // Into a file or a pipe the export carries the folder's bytes as they are; the import names
    // the first control.
    EXPECT_NE(run({"export", "C.DAT"}).out.find("\"Evil\x1b]0;x\x07\";;;Bank\xC2\x9D;"),
              std::string::npos);
    // The file has the raw controls, not the visible spelling. With that spelling the import below
    // would find nothing to refuse.
    ASSERT_EQ(run({"export", "C.DAT", "-o", "c.csv"}).status, 0);
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    const std::string before = fileBytes(dir / "T.DAT");
    const ProgramRun refused = run({"import", "T.DAT", "c.csv"});
    // Counting the opening quotation mark as character 1, the letters of Evil are 2 to 5 and the
    // escape character is 6.
    EXPECT_EQ(refused.status, 1);
    // The quote in front of the name is the row's first character.
    EXPECT_EQ(refused.err, message("c.csv: Zeile 2, Zeichen 6: Ein Feld enth\xC3\xA4lt das "
                                   "Steuerzeichen U+001B."));
    EXPECT_EQ(fileBytes(dir / "T.DAT"), before);
}

TEST_F(Tables, RowsOfSeparatorsOnlyMakeNoTemplates) {
    writeBytes(dir / "leer.csv", "Empf\xC3\xA4nger;Betrag;Skonto\r\n;;\r\nBerger;5;\r\n;;\r\n"
                                 ";;\r\nAhrens;6;\r\n;;\r\n");
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    const ProgramRun imported = run({"import", "T.DAT", "leer.csv", "--dry-run"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    // The lines are those of the file, 3 and 6, with the empty rows counted.
    EXPECT_EQ(imported.out, "Zeile 3: Berger\nZeile 6: Ahrens\n");
    ASSERT_EQ(run({"import", "T.DAT", "leer.csv"}).status, 0);
    EXPECT_EQ(run({"list", "T.DAT"}).out, "1\tAhrens\t\t\t6.00\n2\tBerger\t\t\t5.00\n");
}

TEST_F(Tables, TheEncodingIsFoundOrChosen) {
    // What a spreadsheet saves as Unicode text: UTF-16 little-endian with a byte-order mark,
    // tabs between the fields.
    std::string utf16 = "\xFF\xFE";
    // Writes each character as two bytes, the low one first: the euro sign U+20AC becomes AC 20.
    // This is enough because all characters used here lie below U+10000; a higher one would need a
    // surrogate pair.
    for (const char32_t c : std::u32string(U"Empfänger\tBetrag\r\nMüller € Co\t12,50\r\n")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    writeBytes(dir / "unicode.txt", utf16);
    writeBytes(dir / "alt.csv", "Empf\xE4nger;Betrag\r\nK\xF6ln;1\r\n");
    ASSERT_EQ(run({"new", "T.DAT"}).status, 0);
    ASSERT_EQ(run({"import", "T.DAT", "unicode.txt"}).status, 0);
    // The second import adds to the first, so both rows are in the folder afterwards.
    ASSERT_EQ(run({"import", "T.DAT", "alt.csv", "--encoding", "windows-1252"}).status, 0);
    const FolderFile folder = readTestFolder(dir / "T.DAT");
    ASSERT_EQ(folder.templates.count(), 2);
    EXPECT_EQ(folder.templates.at(0)->recipientName(), "K\xF6ln");
    // The euro sign came in as U+20AC and is stored as the single Windows-1252 byte 0x80.
    EXPECT_EQ(folder.templates.at(1)->recipientName(), "M\xFCller \x80 Co");

    // The same file was accepted just before as Windows-1252. With UTF-8 chosen there is no
    // falling back: after E, m, p and f the byte 0xE4 is character 5.
    const ProgramRun chosen = run({"import", "T.DAT", "alt.csv", "--encoding", "utf-8"});
    EXPECT_EQ(chosen.status, 1);
    EXPECT_EQ(chosen.err, message("alt.csv: Zeile 1, Zeichen 5: Das Byte 0xE4 ist kein "
                                  "g\xC3\xBCltiges UTF-8."));
    const ProgramRun wrong = run({"import", "T.DAT", "alt.csv", "--encoding", "latin1"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, message("Ung\xC3\xBCltiger Wert \xE2\x80\x9Elatin1\xE2\x80\x9C f\xC3\xBCr "
                                 "--encoding (m\xC3\xB6glich: utf-8, windows-1252, utf-16)."));
    // Neither refused import has added anything to the two templates.
    EXPECT_EQ(readTestFolder(dir / "T.DAT").templates.count(), 2);
}

// A table larger than that of a full folder is refused from its size, or from a pipe once that
// much has come; a smaller one is read from a pipe or standard input like a file.
TEST_F(Tables, ATableLargerThanAnyFolderTakesIsRefusedBeforeItIsRead) {
    // The %s is a placeholder for the file's name, filled in by refusalFor so that the file and
    // the pipe are held to the same wording.
    const std::string refusal = message("Die Datei %s ist gr\xC3\xB6\xC3\x9F"
                                        "er als 32 MB; die Tabelle eines vollen Ordners ist "
                                        "kleiner. Sie wird nicht gelesen.");
    const auto refusalFor = [&](const std::string& name) {
        std::string text = refusal;
        text.replace(text.find("%s"), 2, name);
        return text;
    };
    const std::string before = fileBytes(dir / "F.DAT");
    writeBytes(dir / "gross.csv", "Empf\xC3\xA4nger\r\nA\r\n");
    // Lengthens the small file to 100 MB without writing that much; the added part reads as zero
    // bytes. The expected message is the one about the size and not the one about NUL bytes, so
    // the size has to be checked before the content.
    ASSERT_EQ(::truncate((dir / "gross.csv").c_str(), 100 << 20), 0);
    const ProgramRun big = run({"import", "F.DAT", "gross.csv"});
    EXPECT_EQ(big.status, 1);
    EXPECT_EQ(big.err, refusalFor("gross.csv"));
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);

    // When the program stops reading early, the next write into the pipe would raise SIGPIPE and
    // end the whole test process. With the signal ignored the write returns an error instead, and
    // the writer's loop ends.
    std::signal(SIGPIPE, SIG_IGN);
    // Feeds the bytes to an import through a named pipe, whose size cannot be known beforehand.
    // Opening a pipe for writing waits until someone opens it for reading, so the writer needs a
    // thread of its own while the program runs on this one.
    const auto throughPipe = [&](std::string bytes) {
        const std::filesystem::path fifo = dir / "rohr.csv";
        // The function is called more than once, and mkfifo fails if the name is already taken.
        std::filesystem::remove(fifo);
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::thread writer([fifo, bytes = std::move(bytes)] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            std::size_t done = 0;
            // A pipe takes only part of a large block at a time, so the loop goes on from where
            // the last write ended. If opening failed, fd is negative and nothing is written.
            while (fd >= 0 && done < bytes.size()) {
                const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (put <= 0) {
                    break; // the reader has had enough
                }
                done += static_cast<std::size_t>(put);
            }
            ::close(fd);
        });
        ProgramRun ran = run({"import", "F.DAT", "rohr.csv"});
        // A thread that has not been joined would end the process when it is destroyed. The
        // program has finished by now, so the writer is either done or gets an error on its next
        // write.
        writer.join();
        return ran;
    };
    std::string endless = "Empf\xC3\xA4nger\r\n";
    // Builds a little over 40 MB of valid rows. That is well past the limit of 32 MB, so the
    // refusal can only be about the amount of data.
    while (endless.size() <= (std::size_t{40} << 20)) {
        endless += "Name " + std::to_string(endless.size()) + "\r\n";
    }
    const ProgramRun piped = throughPipe(endless);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, refusalFor("rohr.csv"));
    EXPECT_EQ(fileBytes(dir / "F.DAT"), before);

    const ProgramRun small = throughPipe("Empf\xC3\xA4nger\r\nZander\r\n");
    EXPECT_EQ(small.status, 0) << small.err;
    // The three templates of the folder and Zander make four, so a small table from a pipe is
    // imported as from a file.
    EXPECT_EQ(readTestFolder(dir / "F.DAT").templates.count(), 4);
    // Standard input is /dev/null here.
    EXPECT_EQ(run({"import", "F.DAT", "-"}).err, message("-: Die Tabelle hat keine Kopfzeile."));
    // 40,000,000 bytes are more than 32 MB, which is 33,554,432. The exit status is that of the
    // last command in the pipeline, the program itself, and 2>&1 brings its error message into the
    // output that is compared.
    const printing::testing::CommandResult fromInput = printing::testing::runCommand(
        "cd " + printing::testing::shellQuoted(dir.path().string()) +
        " && yes Name | head -c 40000000 | " + printing::testing::shellQuoted(QUOR_BATCH_PROGRAM) +
        " import F.DAT - 2>&1");
    EXPECT_EQ(fromInput.status, 1);
    EXPECT_EQ(fromInput.output, message("Die Standardeingabe ist gr\xC3\xB6\xC3\x9F"
                                        "er als 32 MB; die Tabelle eines vollen Ordners ist "
                                        "kleiner. Sie wird nicht gelesen."));
    EXPECT_EQ(readTestFolder(dir / "F.DAT").templates.count(), 4);
}

TEST_F(Tables, RowsOfEqualNamesKeepTheTablesOrderInFrontOfTheFoldersOwn) {
    // The names meier, MEIER and the folder's Meier count as equal because case does not matter
    // for the order. The different amounts make it possible to tell the rows apart.
    writeBytes(dir / "gleich.csv", "Empf\xC3\xA4nger;Betrag\r\nmeier;1\r\nMEIER;2\r\nAhrens;3\r\n");
    ASSERT_EQ(run({"import", "F.DAT", "gleich.csv"}).status, 0);
    EXPECT_EQ(run({"list", "F.DAT"}).out, "1\tAdler\t\t\t10.00\n2\tAhrens\t\t\t3.00\n"
                                          "3\tmeier\t\t\t1.00\n4\tMEIER\t\t\t2.00\n"
                                          "5\tMeier\t1234567\t37050198\t20.00\n"
                                          "6\tNagel\t\t\t30.00\n");
}

// One table that must be refused. The message is given without the file's name, which the test
// puts in front of it.
struct ImportErrorCase {
    std::string table; // UTF-8 unless it says otherwise
    std::string message;
};

// Joins the fixture that runs the program with the parameter, so each case gets a fixture object
// of its own.
class ImportErrors : public BatchFixture, public ::testing::WithParamInterface<ImportErrorCase> {};

TEST_P(ImportErrors, TheRowIsNamedAndNothingIsWritten) {
    // The one template is needed for the case with adler: this folder takes a name only once, and
    // Adler equals it apart from case.
    writeTestFolder(dir / "U.DAT", {{.name = "Adler"}}, false);
    writeBytes(dir / "t.csv", GetParam().table);
    const std::string before = fileBytes(dir / "U.DAT");
    const ProgramRun refused = run({"import", "U.DAT", "t.csv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, message("t.csv: " + GetParam().message));
    // Holds for all cases, also where good rows come before the bad one, as Berger does before the
    // name of 61 characters.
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
        ImportErrorCase{"Betrag\r\n1.234\r\n",
                        "Zeile 2: Betrag \xE2\x80\x9E"
                        "1.234\xE2\x80\x9C ist mehrdeutig: 1234,00 mit Tausenderpunkt oder 1,234 "
                        "mit Dezimalpunkt."},
        ImportErrorCase{"Betrag\r\n12,345\r\n", "Zeile 2: Betrag \xE2\x80\x9E"
                                                "12,345\xE2\x80\x9C hat mehr als zwei "
                                                "Nachkommastellen."},
        ImportErrorCase{std::string("Empf\xC3\xA4nger\r\nAd\0ler\r\n", 20),
                        "Zeile 2, Zeichen 3: Ein Feld enth\xC3\xA4lt ein NUL-Byte (U+0000)."},
        ImportErrorCase{"Empf\xC3\xA4nger\r\nA\x1b[31mB\r\n",
                        "Zeile 2, Zeichen 2: Ein Feld enth\xC3\xA4lt das Steuerzeichen U+001B."},
        ImportErrorCase{"Empf\xC3\xA4nger;Kreditinstitut\r\nAdler;Sparkasse K\xC3\xB6ln\r\n"
                        "Berger;Sparkasse K\xF6ln\r\n",
                        "Zeile 3, Zeichen 19: Das Byte 0xF6 ist kein g\xC3\xBCltiges UTF-8. Die "
                        "\xC3\xBC"
                        "brige Tabelle ist UTF-8; ist sie doch in Windows-1252 geschrieben, liest "
                        "--encoding windows-1252 sie so."},
        ImportErrorCase{"Empf\xC3\xA4nger\r\nA" + std::string(15, ';') + "x\r\n",
                        "Zeile 2: Die Zeile hat mehr als 15 Felder; so viele Spalten kennt die "
                        "Tabelle nicht."},
        ImportErrorCase{"", "Die Tabelle hat keine Kopfzeile."}));

TEST_F(Tables, ImportTakesTheNearestLetterAndSaysSoPerRow) {
    writeTestFolder(dir / "P.DAT", {{.name = "Adler"}}, false);
    // Of these letters ó exists in Windows-1252 and is kept, while Ł, ő and ź do not and are
    // replaced by L, o and z.
    writeBytes(dir / "polnisch.csv", "Empf\xC3\xA4nger;Kreditinstitut\r\n"
                                     "\xC5\x81ukasz Erd\xC5\x91s;Bank\r\n"
                                     "Meier;PKO \xC5\x81\xC3\xB3"
                                     "d\xC5\xBA\r\n"
                                     "Nagel;Sparkasse\r\n");
    const ProgramRun imported = run({"import", "P.DAT", "polnisch.csv"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    const std::string note = "polnisch.csv: Zeile ";
    const std::string cannot = "Ein Quor-Ordner kann diese";
    // The note names the line and the column once and then lists all replacements in that field,
    // here two.
    EXPECT_NE(imported.err.find(note + "2: Empf\xC3\xA4nger: " + cannot +
                                " Zeichen nicht speichern: \xE2\x80\x9E\xC5\x81\xE2\x80\x9C "
                                "durch \xE2\x80\x9EL\xE2\x80\x9C ersetzt, \xE2\x80\x9E"
                                "\xC5\x91\xE2\x80\x9C durch \xE2\x80\x9Eo\xE2\x80\x9C ersetzt.\n"),
              std::string::npos)
        << imported.err;
    EXPECT_NE(imported.err.find(note + "3: Kreditinstitut: " + cannot), std::string::npos)
        << imported.err;
    EXPECT_EQ(imported.err.find(note + "4:"), std::string::npos) << imported.err;
    // The replaced letters are what the folder really stores: the name is listed as Lukasz Erdos.
    EXPECT_EQ(run({"list", "P.DAT"}).out, "1\tAdler\t\t\t0.00\n2\tLukasz Erdos\t\t\t0.00\n"
                                          "3\tMeier\t\t\t0.00\n4\tNagel\t\t\t0.00\n");
    // In the same word Ł and ź were replaced and ó was kept, so the replacement works by character
    // and not by field.
    EXPECT_NE(run({"export", "P.DAT"})
                  .out.find("\r\nMeier;;;PKO L\xC3\xB3"
                            "dz;"),
              std::string::npos);
}

TEST_F(Tables, ImportIntoAFullFolderIsRefused) {
    // Fills the folder to exactly the number of templates it can take, so that a single further
    // row is already too many.
    std::vector<TemplateFields> records(TemplateCollection::maxCount);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Starting at 100000 gives all numbers six digits, so the names are distinct and their
        // order as text is the same as by number.
        records[i].name = "Name " + std::to_string(100000 + i);
    }
    writeTestFolder(dir / "V.DAT", records);
    writeBytes(dir / "eins.csv", "Empf\xC3\xA4nger\r\nNoch einer\r\n");
    const std::string before = fileBytes(dir / "V.DAT");
    const ProgramRun refused = run({"import", "V.DAT", "eins.csv"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, message("eins.csv: Zeile 2: Der Ordner ist voll; er fasst "
                                   "h\xC3\xB6"
                                   "chstens 16380 Vordrucke."));
    // A full folder has to come through a refused import unchanged as well, byte for byte.
    EXPECT_EQ(fileBytes(dir / "V.DAT"), before);
}

} // namespace
} // namespace quor::batch::testing
