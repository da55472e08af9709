/*
 * Pins down the payment journal as a file: where it lies, what its bytes look like and what a
 * reader makes of them. Records go to disk through appendToJournal and come back through
 * readJournalBytes, which keeps entries and problems apart, so that a damaged line does not cost
 * its neighbours. Problems count lines from 1, the header included. Further tests cover the
 * splitting into raw fields, appends that fail or run in two processes at once, and the filter by
 * day.
 */
#include "payments/journal.h"
#include "tests/payments/payments_test_support.h"
#include "tests/support/file_size_limit.h"

#include <array>
#include <cerrno>
#include <gtest/gtest.h>
#include <span>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quor::payments {
namespace {

using testing::readAll;
using testing::samplePayment;
using testing::TempDirectory;
using testing::writeAll;

// The extension is replaced and the directory kept as given; a name without an extension gets the
// suffix appended.
TEST(JournalPath, BesideTheFolderAndNamedAfterIt) {
    EXPECT_EQ(journalPathFor("/daten/BUERO.DAT"), "/daten/BUERO.journal.csv");
    EXPECT_EQ(journalPathFor("haus.dat"), "haus.journal.csv");
    EXPECT_EQ(journalPathFor("/daten/ohne"), "/daten/ohne.journal.csv");
}

TEST(Journal, WritesAGermanTableThatReadsBackAsItWas) {
    const TempDirectory dir;
    const auto path = dir.path() / "BUERO.journal.csv";
    // Names come in with one byte per umlaut (0xFC for ü) and stand in the journal as UTF-8 (0xC3
    // 0xBC); reading must turn them back, or the comparison at the end fails. The invoice number
    // begins like a formula and the purpose holds ';' and quotes, so that guarding and quoting are
    // both needed.
    PaymentRecord first =
        samplePayment("M\xFCller & S\xF6hne", "DE89370400440532013000", "=SUMME(A1)", "1234.50");
    first.purpose = "Miete; \"Januar\"";
    PaymentRecord second = samplePayment();
    second.way = PaymentWay::sepaFile;
    second.sepaFile = "dezember.xml";
    second.bic.clear();
    second.invoiceDate = 0;
    const std::vector<PaymentRecord> records{first, second};
    ASSERT_TRUE(appendToJournal(path, records).ok());

    const std::string bytes = readAll(path);
    // UTF-8 with a byte-order mark, ';', decimal comma, CRLF, the formula guarded, quotes.
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"
                                  "Datum;Uhrzeit;Art;SEPA-Datei;Empf\xC3\xA4nger;"));
    // The line breaks at both ends of the pattern show that the entry fills its line exactly. The
    // purpose is wrapped in quotes and its own quotes are doubled, while the invoice number gets
    // an apostrophe before its leading '='.
    EXPECT_NE(
        bytes.find("\r\n03.12.2026;14:05:09;Formular;;M\xC3\xBCller & S\xC3\xB6hne;"
                   "DE89370400440532013000;COBADEFFXXX;1234,50;'=SUMME(A1);01.12.2026;"
                   "15.12.2026;Kd-Nr. 0815 R-4711 vom 1.12.2026;\"Miete; \"\"Januar\"\"\"\r\n"),
        std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find(";SEPA-Datei;dezember.xml;"), std::string::npos);

    const JournalContent content = readJournalBytes(bytes);
    EXPECT_TRUE(content.problems.empty());
    ASSERT_EQ(content.entries.size(), 2U);
    EXPECT_EQ(content.entries[0], first);
    EXPECT_EQ(content.entries[1], second);
}

TEST(Journal, ATornLastLineIsReportedAndTheNextEntryStartsOnALineOfItsOwn) {
    const TempDirectory dir;
    const auto path = dir.path() / "BUERO.journal.csv";
    const PaymentRecord record = samplePayment();
    ASSERT_TRUE(appendToJournal(path, std::span(&record, 1)).ok());
    const std::string whole = readAll(path);
    // A crash in the middle of the second line.
    const std::string line = journalLine(record);
    writeAll(path, whole + line.substr(0, line.size() / 2));

    JournalContent content = readJournalBytes(readAll(path));
    ASSERT_EQ(content.entries.size(), 1U);
    ASSERT_EQ(content.problems.size(), 1U);
    EXPECT_EQ(content.problems[0].line, 3);
    EXPECT_NE(content.problems[0].text.find("unvollständig"), std::string::npos);

    ASSERT_TRUE(appendToJournal(path, std::span(&record, 1)).ok());
    content = readJournalBytes(readAll(path));
    EXPECT_EQ(content.entries.size(), 2U);
    ASSERT_EQ(content.problems.size(), 1U); // the torn line, now a damaged line of its own
    EXPECT_EQ(content.problems[0].line, 3);
}

TEST(Journal, DamagedLinesAreReportedAndTheOthersKept) {
    const std::string good = journalLine(samplePayment());
    struct Case {
        const char* what;
        std::string line;
        const char* reason;
    };
    // After the first, the cases are cut from a good line: ";14:05:09" and ";Formular" are 9
    // characters long, "84,20" is 5. The last one drops the CRLF and adds a fourteenth field whose
    // quote is not closed.
    const std::vector<Case> cases = {
        {"too few fields", "03.12.2026;14:05:09;Formular\r\n", "Felder"},
        {"no date", ";14:05:09" + good.substr(good.find(";14:05:09") + 9), "Datum"},
        {"bad time", "03.12.2026;25:05:09" + good.substr(good.find(";14:05:09") + 9), "Uhrzeit"},
        {"unknown way", "03.12.2026;14:05:09;Fax" + good.substr(good.find(";Formular") + 9), "Art"},
        {"bad amount",
         good.substr(0, good.find("84,20")) + "84,2x" + good.substr(good.find("84,20") + 5),
         "Betrag"},
        {"open quote", good.substr(0, good.size() - 2) + ";\"offen\r\n", "Felder"},
    };
    for (const Case& c : cases) {
        const std::string bytes =
            "\xEF\xBB\xBF" + std::string(journalHeader()) + "\r\n" + good + c.line + good;
        const JournalContent content = readJournalBytes(bytes);
        EXPECT_EQ(content.entries.size(), 2U) << c.what;
        ASSERT_EQ(content.problems.size(), 1U) << c.what;
        EXPECT_EQ(content.problems[0].line, 3) << c.what;
        EXPECT_NE(content.problems[0].text.find(c.reason), std::string::npos)
            << c.what << ": " << content.problems[0].text;
    }
    const JournalProblem problem{3, "Der Betrag ist ungültig."};
    EXPECT_EQ(journalProblemsNote("B.journal.csv", std::span(&problem, 1)),
              "Das Zahlungsjournal B.journal.csv ist beschädigt: Zeile 3: Der Betrag ist "
              "ungültig. Diese Zeilen werden übergangen; die übrigen Einträge gelten.");
}

// The raw fields of lines in every shape a writer may give them: quotes before, inside and
// around fields, separators on either side of each eighth byte, more columns than thirteen.
TEST(Journal, SplitsEveryLineIntoItsRawFields) {
    using Fields = std::vector<std::string>;
    // Fields are raw text: quotes, doubled quotes and the guarding apostrophe stay in them, so an
    // expected field is the very text put into the line.
    const Fields plain = {"03.12.2026",
                          "14:05:09",
                          "Formular",
                          "",
                          "Stadtwerke Musterstadt",
                          "DE89370400440532013000",
                          "COBADEFFXXX",
                          "84,20",
                          "R-4711",
                          "01.12.2026",
                          "15.12.2026",
                          "Kd-Nr. 0815",
                          "Strom Dezember"};
    const auto with = [&](std::size_t field, std::string raw) {
        Fields f = plain;
        f[field] = std::move(raw);
        return f;
    };
    const auto joined = [](const Fields& f) {
        std::string line;
        for (std::size_t i = 0; i < f.size(); ++i) {
            line += (i == 0 ? "" : ";") + f[i];
        }
        return line;
    };
    struct Case {
        const char* what;
        std::string line;
        bool splits;
        Fields fields; // the thirteen, when it splits
    };
    // Counted from 0, the first three separators stand at 7, at 8 + 8 = 16 and at 17 + 9 = 26, so
    // they meet blocks of eight bytes at different places.
    Fields eights = plain;
    eights[0] = "1234567";   // its ';' the eighth byte
    eights[1] = "12345678";  // its ';' the first of the next eight
    eights[2] = "123456789"; // and the second
    // Twelve separators make thirteen fields, even when all are empty. Columns past the thirteenth
    // are left out of the result, yet an open quote in one of them still spoils the line.
    const std::vector<Case> cases = {
        {"plain", joined(plain), true, plain},
        {"a name in quotes with ';'", joined(with(4, "\"M\xC3\xBCller; S\xC3\xB6hne\"")), true,
         with(4, "\"M\xC3\xBCller; S\xC3\xB6hne\"")},
        {"doubled quotes", joined(with(4, "\"Der \"\"Laden\"\";\"")), true,
         with(4, "\"Der \"\"Laden\"\";\"")},
        {"a quoted file name before the name", joined(with(3, "\"a;b.xml\"")), true,
         with(3, "\"a;b.xml\"")},
        {"a quote inside a plain field", joined(with(8, "R\"7")), true, with(8, "R\"7")},
        {"a quote first in the line", joined(with(0, "\"03.12.2026;\"")), true,
         with(0, "\"03.12.2026;\"")},
        {"a guarded text", joined(with(8, "'=SUMME(A1)")), true, with(8, "'=SUMME(A1)")},
        {"separators around each eighth byte", joined(eights), true, eights},
        {"all empty", std::string(12, ';'), true, Fields(13)},
        {"more columns", joined(plain) + ";neu;\"x;y\";", true, plain},
        {"more columns, one open", joined(plain) + ";neu;\"offen", false, {}},
        {"twelve fields", joined(Fields(plain.begin(), plain.end() - 1)), false, {}},
        {"an open quote", joined(with(12, "\"offen")), false, {}},
        {"text after a closing quote", joined(with(4, "\"Name\"x")), false, {}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<std::string_view, kJournalFieldCount> fields;
        ASSERT_EQ(splitJournalLine(c.line, fields), c.splits);
        if (!c.splits) {
            continue;
        }
        EXPECT_EQ(Fields(fields.begin(), fields.end()), c.fields);
        // The first fields alone come out the same.
        for (const std::size_t count : {std::size_t{1}, std::size_t{6}, kJournalFieldCount}) {
            std::array<std::string_view, kJournalFieldCount> first;
            ASSERT_TRUE(splitJournalFields(c.line, std::span(first.data(), count))) << count;
            EXPECT_EQ(
                Fields(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(count)),
                Fields(c.fields.begin(), c.fields.begin() + static_cast<std::ptrdiff_t>(count)));
        }
    }
    std::array<std::string_view, 6> first;
    EXPECT_FALSE(splitJournalFields("a;b;c;d;e", first)) << "ends before the sixth";
    // A trailing ';' opens one more field, empty but present. In the line after this, the open
    // quote swallows the last separator, so there is no sixth field.
    EXPECT_TRUE(splitJournalFields("a;b;c;d;e;", first)) << "an empty sixth";
    EXPECT_FALSE(splitJournalFields("a;b;c;d;\"e;f", first)) << "open quote";
}

// Why a write failed is said in German for every reason, never in the C library's English.
TEST(Journal, FailureReasonsAreGerman) {
    const struct {
        int errorNumber;
        const char* reason;
    } cases[] = {
        {ENOSPC, "Der Datenträger ist voll"}, {EACCES, "Keine Berechtigung"},
        {EIO, "Ein-/Ausgabefehler"},          {EISDIR, "Der Name bezeichnet ein Verzeichnis"},
        {EXDEV, "Systemfehler 18"},
    };
    // EXDEV stands for errors without a sentence of their own: the text then gives the number,
    // which is 18 on Linux.
    for (const auto& c : cases) {
        EXPECT_EQ(systemErrorReason(c.errorNumber), c.reason) << c.errorNumber;
    }
}

TEST(Journal, AFailedWriteLeavesTheEarlierEntriesAsTheyWere) {
    const TempDirectory dir;
    const auto path = dir.path() / "BUERO.journal.csv";
    const PaymentRecord record = samplePayment();
    ASSERT_TRUE(appendToJournal(path, std::span(&record, 1)).ok());
    const std::string before = readAll(path);
    // Forty lines against room for three and ten bytes more: the new lines cannot all fit, and the
    // limit falls inside the fourth.
    const std::vector<PaymentRecord> many(40, record);
    JournalWriteResult result;
    {
        // Room for part of the new lines only, as on a disk that fills up.
        const test::FileSizeLimit limit(before.size() + 3 * journalLine(record).size() + 10);
        result = appendToJournal(path, many);
    }
    EXPECT_EQ(result.status, JournalWriteStatus::cannotWrite);
    // Nothing of the batch may stay behind, neither the lines that would have fitted nor a broken
    // one.
    EXPECT_EQ(readAll(path), before);
    EXPECT_NE(journalWriteMessage(path, result).find("Die bisherigen Einträge sind unverändert"),
              std::string::npos);
}

TEST(Journal, TwoProcessesAppendingAtOnceLoseNoEntry) {
    const TempDirectory dir;
    const auto path = dir.path() / "BUERO.journal.csv";
    constexpr int kPerProcess = 300;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child reports through its exit status, because an expectation that failed there
        // would be lost to the parent. _exit skips destructors and exit handlers, so the child
        // neither touches dir on its way out nor runs on into the parent's part of the test.
        if (child == 0) {
            PaymentRecord record = samplePayment();
            bool ok = true;
            for (int i = 0; i < kPerProcess; ++i) {
                record.invoiceNumber = "P" + std::to_string(p) + "-" + std::to_string(i);
                // The append stands before "&& ok", so it still runs after an earlier failure.
                ok = appendToJournal(path, std::span(&record, 1)).ok() && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    // Both children must have ended before the journal is read. Their 300 entries each have to
    // come out as 600 without a damaged line, so lost entries and mixed lines both show.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const JournalContent content = readJournalBytes(readAll(path));
    EXPECT_TRUE(content.problems.empty());
    EXPECT_EQ(content.entries.size(), 2U * kPerProcess);
}

TEST(Journal, FiltersByDay) {
    // The days are 30.11., 3.12. (the sample's own) and 5.12. Both bounds are inclusive and 0
    // leaves a side open: from 1.12. gives the last two, up to 3.12. the first two, and 3.12. to
    // 3.12. the middle one.
    std::vector<PaymentRecord> entries(3, samplePayment());
    entries[0].time.day = {30, 11, 2026};
    entries[2].time.day = {5, 12, 2026};
    EXPECT_EQ(filteredEntries(entries, {20261201, 0}).size(), 2U);
    EXPECT_EQ(filteredEntries(entries, {0, 20261203}).size(), 2U);
    EXPECT_EQ(filteredEntries(entries, {20261203, 20261203}).size(), 1U);
}

TEST(Journal, AMissingJournalIsEmptyAndNoError) {
    const TempDirectory dir;
    // Absence shows in exists alone; an error text here would make a folder without payments look
    // broken.
    const JournalFile file = loadJournal(dir.path() / "NEU.journal.csv");
    EXPECT_FALSE(file.exists);
    EXPECT_TRUE(file.error.empty());
}

} // namespace
} // namespace quor::payments
