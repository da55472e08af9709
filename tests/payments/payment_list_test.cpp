/*
 * Takes the payment list through its stages without a dialog: from the journal on disk to rows,
 * notes and errors, then through search and sum, and back to CSV. Records hold Windows-1252 text
 * and plain amounts, the rows hold UTF-8 cells as shown, newest first, and the export has to turn
 * those rows back into the journal's own bytes. The tests share no state. Those that need a file
 * make their own temporary directory, and the others build rows or amounts by hand, so they can
 * run in any order.
 */
#include "payments/journal.h"
#include "payments/payment_list.h"
#include "payments/transfer_collection.h"
#include "tests/payments/payments_test_support.h"

#include <gtest/gtest.h>
#include <vector>

namespace quor::payments {
namespace {

using testing::amountOf;
using testing::journalOf;
using testing::samplePayment;
using testing::TempDirectory;

// Dates a copy of the record in December 2026. For a SEPA payment the file name tells its state:
// empty means collected and waiting, a name means sent in that file.
PaymentRecord at(PaymentRecord r, std::uint16_t day, PaymentWay way = PaymentWay::form,
                 std::string file = {}) {
    r.time.day = {day, 12, 2026};
    r.way = way;
    r.sepaFile = std::move(file);
    return r;
}

TEST(PaymentList, NewestFirstWithTheWayAsTheListSaysIt) {
    const TempDirectory directory;
    const std::filesystem::path folder = directory.path() / "BUERO.DAT";
    const PaymentRecord strom = samplePayment();
    const PaymentRecord miete =
        samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", "M-12", "650.00");
    const PaymentRecord kaffee =
        samplePayment("Caf\xE9 M\xFCller", "DE75512108001245126199", "K-7", "12.00");
    // Five entries make four rows. The rent of the 2nd is matched by its sending on the 4th, and
    // the row that remains has the date and file name of the sending.
    const std::vector<PaymentRecord> entries = {
        at(strom, 1),
        at(miete, 2, PaymentWay::sepaFile),                 // collected, sent on the 4th
        at(kaffee, 3, PaymentWay::sepaFile),                // collected, still waiting
        at(miete, 4, PaymentWay::sepaFile, "dezember.xml"), // sends the rent
        at(strom, 5, PaymentWay::giroCode),
    };
    ASSERT_TRUE(appendToJournal(journalPathFor(folder), entries).ok());

    const PaymentList list = loadPaymentList(folder);
    EXPECT_TRUE(list.error.empty());
    EXPECT_TRUE(list.note.empty()) << list.note;
    ASSERT_EQ(list.rows.size(), 4U) << "the rent collected and sent is one payment";
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"05.12.2026", "GiroCode"},
        {"04.12.2026", "SEPA-Datei (dezember.xml)"},
        {"03.12.2026", "SEPA-Datei (noch nicht gesendet)"},
        {"01.12.2026", "Formular"},
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(list.rows[i].cells[0], shown[i].first) << i;
        EXPECT_EQ(list.rows[i].cells[kWayColumn], shown[i].second) << i;
    }
    // Row 2 is the coffee of 3 December, the one collected transfer that no later entry sends.
    EXPECT_TRUE(list.rows[2].pending);
    EXPECT_EQ(list.rows[2].cells[4], "Café Müller") << "UTF-8 as shown";
    EXPECT_EQ(list.rows[2].cells[kAmountColumn], "12,00");
    EXPECT_EQ(paymentListColumns()[kWayColumn], "Art");
    EXPECT_EQ(paymentListColumns()[4], "Empfänger");
}

TEST(PaymentList, NoJournalYetOrADamagedOneIsSaidInANote) {
    const TempDirectory directory;
    const std::filesystem::path folder = directory.path() / "NEU.DAT";
    // Neither the folder nor its journal exists here. That gives a note and no error, since
    // nothing has gone wrong.
    PaymentList list = loadPaymentList(folder);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_TRUE(list.error.empty());
    EXPECT_NE(list.note.find("Noch keine Zahlungen"), std::string::npos) << list.note;

    const std::filesystem::path journal = journalPathFor(folder);
    testing::writeAll(journal, journalOf({samplePayment()}) + "kaputt\r\n" +
                                   journalLine(samplePayment("Andere")));
    list = loadPaymentList(folder);
    EXPECT_EQ(list.rows.size(), 2U) << "the good rows stay";
    // The literal is split because the d of "digt" is a hex digit and would otherwise be read as
    // part of the escape \xA4.
    EXPECT_NE(list.note.find("ist besch\xC3\xA4"
                             "digt: Zeile 3: "),
              std::string::npos)
        << list.note;

    // A journal that is no file cannot be read: said, nothing shown.
    std::filesystem::remove(journal);
    // A directory in the journal's place exists but cannot be read as a file, which tells this
    // case from a missing journal: error is set and not just the note.
    std::filesystem::create_directory(journal);
    list = loadPaymentList(folder);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_FALSE(list.error.empty());
}

TEST(PaymentList, TheSearchTakesAnyFieldInEitherCase) {
    PaymentListRow row;
    row.cells = {"03.12.2026",
                 "14:05:09",
                 "SEPA-Datei (dezember.xml)",
                 "dezember.xml",
                 "Café Müller",
                 "DE75512108001245126199",
                 "",
                 "1234,50",
                 "K-7",
                 "",
                 "",
                 "",
                 ""};
    // An empty search matches every row. Case is folded for umlauts and accents too, but an accent
    // still counts, so "cafe" misses "Café". Amounts are searched as the cell's text, so "1234,5"
    // finds "1234,50".
    const struct {
        const char* search;
        bool found;
    } cases[] = {
        {"", true},      {"müller", true}, {"MÜLLER", true}, {"CAFÉ", true},
        {"cafe", false}, {"de7551", true}, {"1234,5", true}, {"dezember", true},
        {"k-7", true},   {"R-7", false},   {"14:05", true},  {"Überweisung", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rowMatches(row, c.search), c.found) << c.search;
    }
}

TEST(PaymentList, TheSumOfTheSelectionIsExact) {
    // Besides rounding, the cases cover the point between thousands, a carry through all digits
    // (999999999.99 + 0.01), a negative sum, and amounts that cancel out and have to give "0,00"
    // without a minus sign.
    const struct {
        std::vector<const char*> amounts;
        const char* sum;
    } cases[] = {
        {{"0.10", "0.20"}, "0,30"}, // where a binary fraction would give 0.30000000000000004
        {{"84.20", "650.00", "12.00", "500.00"}, "1.246,20"},
        {{"999999999.99", "0.01"}, "1.000.000.000,00"},
        {{"0.01"}, "0,01"},
        {{"-5.00", "2.50"}, "-2,50"},
        {{"-5.00", "5.00"}, "0,00"},
    };
    for (const auto& c : cases) {
        std::vector<values::SixByteReal> amounts;
        for (const char* text : c.amounts) {
            amounts.push_back(amountOf(text));
        }
        EXPECT_EQ(sumOfAmounts(amounts), c.sum);
    }
    const std::vector<values::SixByteReal> two = {amountOf("1000.00"), amountOf("234.56")};
    EXPECT_EQ(selectionSumText(two), "Summe der Auswahl: 1.234,56 EUR (2 Zahlungen)");
    // One amount takes the singular "Zahlung", where the two above take the plural.
    EXPECT_EQ(selectionSumText(std::span(two).first(1)),
              "Summe der Auswahl: 1.000,00 EUR (1 Zahlung)");
    EXPECT_EQ(selectionSumText({}), "Keine Zeile ausgewählt.");
}

TEST(PaymentList, TheShownRowsSaveAsTheJournalsTable) {
    // A leading equals sign, which a spreadsheet would take for a formula, plus the semicolon and
    // quotes that have a meaning of their own in CSV. All of them have to survive the round trip.
    const PaymentRecord guarded = samplePayment("=Formel; \"zitiert\"");
    JournalContent content;
    content.entries = {samplePayment(), guarded};
    const PaymentList list = paymentListOf("B.journal.csv", content);
    // The pointers lead into list.rows, so the list has to stay alive and unchanged until the CSV
    // is made.
    const std::vector<const PaymentListRow*> rows = {&list.rows[0], &list.rows[1]};
    const std::string csv = paymentListCsv(rows);
    // Compared byte for byte. Both records have the same time, so the one later in the journal
    // comes first, and the export keeps the order shown.
    EXPECT_EQ(csv, journalOf({guarded, samplePayment()}));
    // What a reader of the journal takes back.
    const JournalContent back = readJournalBytes(csv);
    EXPECT_TRUE(back.problems.empty());
    EXPECT_EQ(back.entries, (std::vector<PaymentRecord>{guarded, samplePayment()}));
}

} // namespace
} // namespace quor::payments
