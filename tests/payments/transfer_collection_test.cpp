/*
 * Tests how transfers are collected in the journal and later marked as sent in a SEPA file. A
 * collected transfer is an entry for a SEPA file without a file name. Sending it adds a second
 * entry with the name and leaves the first in place, so what is pending follows from pairing the
 * two. The tests cover this pairing, the round trip through a journal on disk, the duplicate check
 * that must see both entries as one payment, and the file name that tells them apart.
 */
#include "payments/journal.h"
#include "payments/payment_checks.h"
#include "payments/transfer_collection.h"
#include "tests/payments/payments_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace quor::payments {
namespace {

using testing::amountOf;
using testing::journalOf;
using testing::samplePayment;
using testing::TempDirectory;

// An empty file name is what makes the entry a collected one. Its day differs from the one in
// sent, so pairing cannot rest on the time.
PaymentRecord collected(PaymentRecord r = samplePayment()) {
    r.way = PaymentWay::sepaFile;
    r.sepaFile.clear();
    r.time.day = {4, 12, 2026};
    return r;
}

PaymentRecord sent(PaymentRecord r = samplePayment(), std::string file = "dezember.xml") {
    r.way = PaymentWay::sepaFile;
    r.sepaFile = std::move(file);
    r.time.day = {5, 12, 2026};
    return r;
}

// Works on its own copy, so a case can change one field within an initializer list.
PaymentRecord with(PaymentRecord r, const std::function<void(PaymentRecord&)>& change) {
    change(r);
    return r;
}

// A sent entry settles one earlier collected entry with the same IBAN, amount, invoice number,
// invoice date and reference line. The comparison is exact: a blank added to the reference line or
// r-4711 for R-4711 makes it another transfer. Name, BIC, purpose and due date may have been
// edited in between and do not count.
TEST(TransferCollection, ASentEntryMarksOneCollectedEntryOfTheSameTransfer) {
    const PaymentRecord other =
        samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", "M-12", "650.00");
    struct Case {
        const char* what;
        std::vector<PaymentRecord> journal;
        std::vector<std::size_t> pending; // indices into the journal
    };
    const std::vector<Case> cases = {
        {"collected only", {collected()}, {0}},
        {"collected, then sent", {collected(), sent()}, {}},
        {"sent before it was collected", {sent(), collected()}, {1}},
        {"collected twice, sent once: the newer one waits",
         {collected(), collected(), sent()},
         {1}},
        {"collected twice, sent twice",
         {collected(), sent(), collected(), sent(samplePayment(), "januar.xml")},
         {}},
        {"two transfers, one sent", {collected(), collected(other), sent(other)}, {0}},
        {"a printed form does not send it", {collected(), samplePayment()}, {0}},
        {"other reference line",
         {collected(), sent(with(samplePayment(), [](auto& r) { r.referenceLine += " "; }))},
         {0}},
        {"other amount",
         {collected(), sent(with(samplePayment(), [](auto& r) { r.amount = amountOf("84.21"); }))},
         {0}},
        {"other invoice number",
         {collected(), sent(with(samplePayment(), [](auto& r) { r.invoiceNumber = "r-4711"; }))},
         {0}},
        {"other invoice date",
         {collected(), sent(with(samplePayment(), [](auto& r) { r.invoiceDate = 20261202; }))},
         {0}},
        {"other IBAN",
         {collected(),
          sent(with(samplePayment(), [](auto& r) { r.iban = "DE02120300000000202051"; }))},
         {0}},
        {"name, BIC, purpose and due date edited since",
         {collected(), sent(with(samplePayment(),
                                 [](auto& r) {
                                     r.recipientName = "SWM";
                                     r.bic.clear();
                                     r.purpose = "Strom";
                                     r.dueDate = 20261220;
                                 }))},
         {}},
    };
    for (const Case& c : cases) {
        // Through the journal's own text, as every reader sees it.
        const JournalContent content = readJournalBytes(journalOf(c.journal));
        ASSERT_TRUE(content.problems.empty()) << c.what;
        // Expected entries are taken from the journal as read back, so both sides have gone
        // through the same text.
        std::vector<PaymentRecord> expected;
        for (const std::size_t i : c.pending) {
            expected.push_back(content.entries[i]);
        }
        EXPECT_EQ(pendingTransfers(content), expected) << c.what;
    }
}

TEST(TransferCollection, CollectingAppendsAnEntryWithoutFileNameAndWritingMarksItSent) {
    const TempDirectory directory;
    // Neither file exists yet, so the first collectTransfer has to create the journal.
    const std::filesystem::path journal = journalPathFor(directory.path() / "BUERO.DAT");
    PaymentRecord record = samplePayment();
    record.way = PaymentWay::form; // whatever the caller had: it becomes a collected transfer
    record.sepaFile = "alt.xml";
    record.time = {};
    ASSERT_TRUE(collectTransfer(journal, record).ok());
    ASSERT_TRUE(collectTransfer(
                    journal, samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", "M-12"))
                    .ok());

    JournalContent content = readJournalBytes(loadJournal(journal).bytes);
    ASSERT_EQ(content.entries.size(), 2U);
    EXPECT_TRUE(isCollected(content.entries[0]));
    EXPECT_EQ(content.entries[0].time.day, localTimeNow().day) << "no day given: the time now";
    EXPECT_EQ(content.entries[1].time.day, (values::CalendarDay{3, 12, 2026}))
        << "a day given is kept";
    std::vector<PaymentRecord> pending = pendingTransfers(content);
    ASSERT_EQ(pending.size(), 2U);

    // The file with the first of them written.
    const JournalTime now{{6, 12, 2026}, 9, 30, 0};
    // Only the first pending transfer is marked. The marks are new records with file name and time
    // set; nothing is pending any less until they are appended to the journal.
    const std::vector<PaymentRecord> marks =
        sentTransfers(std::span(pending).first(1), "d.xml", now);
    ASSERT_EQ(marks.size(), 1U);
    EXPECT_EQ(marks[0].sepaFile, "d.xml");
    EXPECT_EQ(marks[0].time, now);
    EXPECT_FALSE(isCollected(marks[0]));
    // The collected entry stays in the journal. Read again, entry and mark cancel out, and only
    // M-12 is left.
    ASSERT_TRUE(appendToJournal(journal, marks).ok());

    content = readJournalBytes(loadJournal(journal).bytes);
    pending = pendingTransfers(content);
    ASSERT_EQ(pending.size(), 1U);
    EXPECT_EQ(pending[0].invoiceNumber, "M-12");
}

TEST(TransferCollection, ACollectedThenSentTransferIsOnePaymentInTheChecks) {
    const PaymentRecord form = with(samplePayment(), [](auto& r) { r.time.day = {1, 12, 2026}; });
    // Shares the invoice with the payment being checked but has another reference line. It
    // therefore pairs with a sent entry of the same reference line, not with the payment itself.
    const PaymentRecord looseCollected =
        collected(with(samplePayment(), [](auto& r) { r.referenceLine = "R-4711"; }));
    struct Case {
        const char* what;
        std::vector<PaymentRecord> journal;
        CheckedFor purpose;
        // The earlier payment named, by its way and file; nothing for none.
        std::optional<std::pair<PaymentWay, std::string>> duplicate;
    };
    using W = PaymentWay;
    // For a payment, a pending entry already counts as an earlier one. For the SEPA file, one
    // pending entry is the very transfer being written and is left out; a second one, a sent one
    // or a printed form is still reported. With collected, sent, collected, the last is the one
    // being written, so the duplicate is the one in dezember.xml.
    const std::vector<Case> cases = {
        {"pending, paid again", {collected()}, CheckedFor::payment, {{W::sepaFile, ""}}},
        {"pending, written into the file", {collected()}, CheckedFor::sepaFile, std::nullopt},
        {"collected twice, written",
         {collected(), collected()},
         CheckedFor::sepaFile,
         {{W::sepaFile, ""}}},
        {"sent, paid again: named by its file",
         {collected(), sent()},
         CheckedFor::payment,
         {{W::sepaFile, "dezember.xml"}}},
        {"sent, written again",
         {collected(), sent()},
         CheckedFor::sepaFile,
         {{W::sepaFile, "dezember.xml"}}},
        {"sent without being collected",
         {sent()},
         CheckedFor::sepaFile,
         {{W::sepaFile, "dezember.xml"}}},
        {"collected and sent under another reference line",
         {looseCollected, sent(with(samplePayment(), [](auto& r) { r.referenceLine = "R-4711"; }))},
         CheckedFor::sepaFile,
         {{W::sepaFile, "dezember.xml"}}},
        {"printed before it was collected",
         {form, collected()},
         CheckedFor::sepaFile,
         {{W::form, ""}}},
        {"sent, collected again, written",
         {collected(), sent(), collected()},
         CheckedFor::sepaFile,
         {{W::sepaFile, "dezember.xml"}}},
        {"other invoice pending",
         {collected(samplePayment("Stadtwerke Musterstadt", "DE89370400440532013000", "R-1"))},
         CheckedFor::payment,
         std::nullopt},
    };
    const PaymentRecord payment = samplePayment();
    for (const Case& c : cases) {
        const std::vector<PaymentWarnings> found =
            checkPayments(journalOf(c.journal), std::span(&payment, 1), c.purpose);
        // One result for each payment passed in, in the same order; the values below are read only
        // after this has held.
        ASSERT_EQ(found.size(), 1U);
        ASSERT_EQ(found[0].duplicate.has_value(), c.duplicate.has_value()) << c.what;
        if (c.duplicate) {
            EXPECT_EQ(found[0].duplicate->way, c.duplicate->first) << c.what;
            EXPECT_EQ(found[0].duplicate->sepaFile, c.duplicate->second) << c.what;
        }
        // The entries use the same account as the payment, so nothing may be said about a changed
        // one.
        EXPECT_FALSE(found[0].changedAccount) << c.what;
    }
    // Two rows of one file that are the same transfer stay a duplicate.
    const std::vector<PaymentRecord> twice = {payment, payment};
    // The single collected entry can stand for only one of the two rows. The second, at index 1,
    // has to be reported.
    EXPECT_TRUE(checkPayments(journalOf({collected()}), twice, CheckedFor::sepaFile)[1].duplicate);
}

TEST(TransferCollection, APendingEarlierPaymentIsAskedAboutAsNotYetSent) {
    // The date in the question is that of the earlier entry, 4 December. Where there is no file
    // name to show, it says that the transfer has not been sent.
    EXPECT_EQ(duplicateQuestion(samplePayment(), collected()),
              "Die Rechnung R-4711 von „Stadtwerke Musterstadt“ über 84,20 EUR wurde am "
              "04.12.2026 bereits bezahlt (SEPA-Datei, noch nicht gesendet). Trotzdem noch "
              "einmal bezahlen?");
}

// An empty name would turn the mark of a sent transfer into a collected entry, and the transfer
// would stay pending. A path without a file name therefore gives an underscore.
TEST(TransferCollection, TheFileNameJournaledIsNeverEmpty) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Paths come in as UTF-8 and names go out as Windows-1252: Ü becomes the single byte 0xDC.
    // Where the bytes are not valid UTF-8, each of the two odd ones becomes an underscore.
    const std::vector<Case> cases = {
        {"/tmp/dezember.xml", "dezember.xml"},
        {"Überweisungen.xml", "\xDC"
                              "berweisungen.xml"},
        {"/tmp/a\xC5\x81.xml", "aL.xml"},  // Ł: its nearest form
        {"/tmp/a\xFF\x01.xml", "a__.xml"}, // no UTF-8 at all
        {"/tmp/", "_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(journalFileName(c.path), c.name) << c.path;
    }
}

} // namespace
} // namespace quor::payments
