/*
 * Tests the two questions asked before a payment: was this invoice paid already, and has the
 * payee's account changed. checkPayments gets journal text and a list of payments and gives one
 * PaymentWarnings for each, in the same order; a warning that applies carries the earlier record,
 * the kind from which duplicateQuestion and changedAccountQuestion build their text. Payments
 * earlier in the list count like journal entries. The journals are strings in memory, some of them
 * damaged, since a line counts only when it is whole.
 */
#include "payments/journal.h"
#include "payments/payment_checks.h"
#include "tests/payments/payments_test_support.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::payments {
namespace {

using testing::amountOf;
using testing::journalOf;
using testing::samplePayment;

TEST(PaymentChecks, FindsTheSameInvoiceOfTheSamePayee) {
    PaymentRecord paid = samplePayment();
    PaymentRecord noNumber = samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", "");
    // Paid on another day than the payments compared with it: the day of payment plays no part in
    // finding a duplicate.
    noNumber.time.day = {1, 11, 2026};
    const std::string journal = journalOf({paid, noNumber});

    struct Case {
        const char* what;
        PaymentRecord payment;
        bool duplicate;
    };
    // Takes the record by value and returns the changed copy, so a case states only what differs
    // from its starting record.
    const auto with = [](PaymentRecord r, auto change) {
        change(r);
        return r;
    };
    // The payee is told by IBAN, or by name where the payment has none; the invoice by its number,
    // without regard to case and surrounding blanks. Without a number, amount and invoice date
    // must both agree: 84.21 against 84.20 is another invoice, and so is 20261101 against
    // 20261201. A payment with neither number nor date finds no match.
    const std::vector<Case> cases = {
        {"same IBAN and number", samplePayment(), true},
        {"number in other case, blanks",
         with(samplePayment(), [](auto& r) { r.invoiceNumber = " r-4711 "; }), true},
        {"other number", with(samplePayment(), [](auto& r) { r.invoiceNumber = "R-4712"; }), false},
        {"same IBAN, renamed payee",
         with(samplePayment(), [](auto& r) { r.recipientName = "SWM GmbH"; }), true},
        {"no IBAN: by name", with(samplePayment(), [](auto& r) { r.iban.clear(); }), true},
        {"no IBAN, other name",
         with(samplePayment(),
              [](auto& r) {
                  r.iban.clear();
                  r.recipientName = "Andere";
              }),
         false},
        {"without number: same amount and invoice date",
         samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", ""), true},
        {"without number: other amount",
         samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", "", "84.21"), false},
        {"without number: other invoice date",
         with(samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", ""),
              [](auto& r) { r.invoiceDate = 20261101; }),
         false},
        {"without number and date",
         with(samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", ""),
              [](auto& r) { r.invoiceDate = 0; }),
         false},
    };
    for (const Case& c : cases) {
        // A list of one, so that no case can match another.
        const std::vector<PaymentWarnings> found = checkPayments(journal, std::span(&c.payment, 1));
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].duplicate.has_value(), c.duplicate) << c.what;
    }
}

TEST(PaymentChecks, TheQuestionsReadAsQuorAsksThem) {
    PaymentRecord earlier = samplePayment();
    earlier.way = PaymentWay::sepaFile;
    earlier.sepaFile = "dezember.xml";
    const PaymentRecord payment = samplePayment();
    EXPECT_EQ(duplicateQuestion(payment, earlier),
              "Die Rechnung R-4711 von „Stadtwerke Musterstadt“ über 84,20 EUR wurde am "
              "03.12.2026 bereits bezahlt (SEPA-Datei dezember.xml). Trotzdem noch einmal "
              "bezahlen?");
    PaymentRecord noNumber = payment;
    noNumber.invoiceNumber.clear();
    // earlier keeps its file name, yet the text must say Formular: the way decides what stands in
    // the brackets.
    earlier.way = PaymentWay::form;
    EXPECT_EQ(duplicateQuestion(noNumber, earlier),
              "Die Rechnung vom 01.12.2026 von „Stadtwerke Musterstadt“ über 84,20 EUR wurde am "
              "03.12.2026 bereits bezahlt (Formular). Trotzdem noch einmal bezahlen?");

    PaymentRecord changed = payment;
    changed.iban = "DE02120300000000202051";
    // The 22 characters of the IBAN print as five groups of four and a rest of two.
    EXPECT_EQ(changedAccountQuestion(changed, earlier),
              "Die Bankverbindung von „Stadtwerke Musterstadt“ hat sich seit der letzten Zahlung "
              "am 03.12.2026 geändert (bisher DE89 3704 0044 0532 0130 00, jetzt DE02 1203 0000 "
              "0000 2020 51). Geänderte Bankverbindungen bitte beim Empfänger auf bekanntem Weg "
              "bestätigen lassen. Trotzdem bezahlen?");
}

TEST(PaymentChecks, AChangedAccountComparesWithTheLastPaymentOfThatName) {
    PaymentRecord old = samplePayment("Stadtwerke Musterstadt", "DE02120300000000202051", "R-1");
    old.time.day = {1, 10, 2026};
    PaymentRecord last = samplePayment("Stadtwerke Musterstadt", "DE89370400440532013000", "R-2");
    last.time.day = {1, 11, 2026};
    const std::string journal = journalOf({old, last});

    PaymentRecord sameAsLast =
        samplePayment("STADTWERKE MUSTERSTADT", "DE89370400440532013000", "R-3");
    // This account was used in October, but not for the last payment in November, so going back to
    // it is a change as well.
    PaymentRecord backToOld =
        samplePayment("Stadtwerke Musterstadt", "DE02120300000000202051", "R-3");
    PaymentRecord noIban = samplePayment("Stadtwerke Musterstadt", "", "R-3");
    // A known IBAN under a name not paid before: there is nothing to compare it with, so no
    // warning.
    PaymentRecord otherName = samplePayment("Gaswerk", "DE02120300000000202051", "R-3");
    // Each on its own: in one list, the first would count as the last payment for the others.
    std::vector<PaymentWarnings> found;
    for (const PaymentRecord& payment : {sameAsLast, backToOld, noIban, otherName}) {
        found.push_back(checkPayments(journal, std::span(&payment, 1)).front());
    }
    EXPECT_FALSE(found[0].changedAccount);
    ASSERT_TRUE(found[1].changedAccount);
    EXPECT_EQ(found[1].changedAccount->iban, "DE89370400440532013000");
    EXPECT_EQ(found[1].changedAccount->time.day, (values::CalendarDay{1, 11, 2026}));
    EXPECT_FALSE(found[2].changedAccount);
    EXPECT_FALSE(found[3].changedAccount);
}

TEST(PaymentChecks, PaymentsEarlierInTheSameListCount) {
    const PaymentRecord first = samplePayment();
    PaymentRecord moved = samplePayment("Stadtwerke Musterstadt", "DE02120300000000202051", "R-9");
    // Checked against an empty journal: the first has no predecessor, the second repeats it, and
    // the third has another number (R-9) but the same name with another IBAN, so it warns of the
    // account and not of a duplicate.
    const std::vector<PaymentRecord> payments{first, first, moved};
    const std::vector<PaymentWarnings> found = checkPayments("", payments);
    EXPECT_FALSE(found[0].any());
    EXPECT_TRUE(found[1].duplicate);
    EXPECT_FALSE(found[2].duplicate);
    EXPECT_TRUE(found[2].changedAccount);
}

TEST(PaymentChecks, DamagedLinesArePassedOver) {
    std::string journal = journalOf({samplePayment()});
    // find gives the end of the first line and + 2 steps over its CRLF, so the two broken lines
    // stand before the good entry. The open quote must not swallow that entry.
    journal.insert(journal.find("\r\n") + 2, "kaputt;;\r\n\"offen;\r\n");
    journal += "03.12.2026;14:05"; // torn
    const PaymentRecord payment = samplePayment();
    const std::vector<PaymentWarnings> found = checkPayments(journal, std::span(&payment, 1));
    EXPECT_TRUE(found[0].duplicate);
}

// Lines in other shapes than Quor writes them count as the reader reads them: the fields that
// tell the payee come from where the quotes put them, and a line counts only when it is whole.
TEST(PaymentChecks, ReadsTheFieldsOfLinesInEveryShape) {
    using Fields = std::array<std::string, kJournalFieldCount>;
    const PaymentRecord paid = samplePayment();
    // Joins the fields as they are and adds no quotes of its own; end can bring more columns or
    // leave the line unfinished.
    const auto lineOf = [](const Fields& f, std::string_view end = "\r\n") {
        std::string line;
        for (std::size_t i = 0; i < f.size(); ++i) {
            line += (i == 0 ? "" : ";") + f[i];
        }
        return line + std::string(end);
    };
    const auto with = [&](std::size_t field, std::string raw) {
        Fields f = journalFields(paid);
        f[field] = std::move(raw);
        return f;
    };
    // The invoice number stays that of the sample, so the payee and the state of the line decide.
    // Without an IBAN the match goes by name.
    const auto named = [](std::string name, std::string iban = "") {
        return samplePayment(std::move(name), std::move(iban));
    };
    // Split without regard to quotes, this line would name the payee in the fifth field.
    Fields hidden = with(3, "\"x;Stadtwerke Musterstadt;\"");
    // Split by its quotes, the line has the whole quoted text as its fourth field and Andere as
    // payee, so a payment to Stadtwerke Musterstadt is no duplicate.
    hidden[4] = "Andere";
    struct Case {
        const char* what;
        std::string line;
        PaymentRecord payment;
        bool duplicate;
    };
    // The IBAN is compared whole and as it stands: DE893704004405320130001 only begins with the
    // payment's, and one in quotes does not match. Thirteen good fields still fail without a line
    // end, while LF alone is enough, and an open quote behind the IBAN spoils a line whose payee
    // would fit.
    const std::vector<Case> cases = {
        {"a name in quotes with ';'", journalLine(named("M\xFCller; S\xF6hne")),
         named("m\xFCller; s\xF6hne"), true},
        {"a name with doubled quotes", journalLine(named("Der \"Laden\"")), named("der \"laden\""),
         true},
        {"the IBAN after a name in quotes",
         journalLine(named("Alt; GmbH", "DE02120300000000202051")),
         named("Neu", "DE02120300000000202051"), true},
        {"a name in other case and blanks", lineOf(with(4, "  STADTWERKE musterstadt ")),
         named("Stadtwerke Musterstadt"), true},
        {"a file name in quotes with ';'", lineOf(hidden), named("Stadtwerke Musterstadt"), false},
        {"LF alone", lineOf(journalFields(paid), "\n"), named("Stadtwerke Musterstadt"), true},
        {"more columns", lineOf(journalFields(paid), ";neu;\"x;y\"\r\n"),
         named("Stadtwerke Musterstadt"), true},
        {"more columns, one open", lineOf(journalFields(paid), ";\"offen\r\n"),
         named("Stadtwerke Musterstadt"), false},
        {"an open quote after the IBAN", lineOf(with(12, "\"offen")), paid, false},
        {"twelve fields", journalLine(paid).substr(0, journalLine(paid).rfind(';')) + "\r\n", paid,
         false},
        {"unfinished", lineOf(journalFields(paid), ""), paid, false},
        {"an IBAN that begins with the payment's", lineOf(with(5, "DE893704004405320130001")),
         named("Neu", paid.iban), false},
        {"an IBAN in quotes", lineOf(with(5, "\"DE89370400440532013000\"")),
         named("Neu", paid.iban), false},
        {"ends after the name",
         journalLine(paid).substr(0, journalLine(paid).find(";DE89")) + "\r\n",
         named("Stadtwerke Musterstadt"), false},
    };
    for (const Case& c : cases) {
        // Each line is put alone behind a journal without entries, so a duplicate can come from no
        // other line.
        const std::string journal = journalOf({}) + c.line;
        const std::vector<PaymentWarnings> found = checkPayments(journal, std::span(&c.payment, 1));
        EXPECT_EQ(found[0].duplicate.has_value(), c.duplicate) << c.what;
    }
}

} // namespace
} // namespace quor::payments
