/*
 * Follows collected transfers from the journal into one SEPA file, and checks what is left on disk
 * when that way is cut short. The fixture puts a folder file and a journal with two transfers into
 * a temporary directory, and the tests read the pending ones back from that journal.
 * writeCollectedFile takes a finished request, writes the XML first and the journal marks after
 * it, and its stage tells how far it got. prepareCollectedFile builds such a request from a user's
 * choice, or gives the errors that stand against it.
 */
#include "payments/collected_sepa_file.h"
#include "payments/transfer_collection.h"
#include "tests/payments/payments_test_support.h"
#include "tests/support/sepa_schema.h"

#include <gtest/gtest.h>
#include <vector>

namespace quor::payments {
namespace {

using testing::amountOf;
using testing::readAll;
using testing::samplePayment;
using testing::TempDirectory;

class CollectedFile : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so the tests may
    // rely on two pending transfers. The sample's amount is 84.20 EUR unless another is given.
    void SetUp() override {
        folder = directory.path() / "BUERO.DAT";
        testing::writeAll(folder, "folder bytes");
        journal = journalPathFor(folder);
        for (const PaymentRecord& record :
             {samplePayment(),
              samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", "M-12", "650.00")}) {
            ASSERT_TRUE(collectTransfer(journal, record).ok());
        }
    }

    // chosen is taken by value: the records are moved into the request out of this copy, so a
    // caller can go on using its own vector or a const table entry.
    CollectedFileRequest requestFor(std::vector<PaymentRecord> chosen,
                                    const std::filesystem::path& output) const {
        CollectedFileRequest request;
        request.folder = folder;
        request.output = output;
        for (PaymentRecord& payment : chosen) {
            request.transfers.push_back(
                {std::move(payment), {"Erika Mustermann", "DE75512108001245126199", ""}, ""});
        }
        request.today = {3, 12, 2026};
        request.now = {{3, 12, 2026}, 14, 5, 9};
        request.messageId = sepaMessageId(request.now);
        return request;
    }

    // Reads the journal from disk anew on each call, so two calls show what was appended in
    // between.
    [[nodiscard]] std::vector<PaymentRecord> pending() const {
        return pendingTransfers(readJournalBytes(loadJournal(journal).bytes));
    }

    TempDirectory directory;
    std::filesystem::path folder;
    std::filesystem::path journal;
};

TEST_F(CollectedFile, WritesTheChosenTransfersAndMarksThemSent) {
    const std::vector<PaymentRecord> waiting = pending();
    ASSERT_EQ(waiting.size(), 2U);
    const std::filesystem::path output = directory.path() / "dezember.xml";
    const CollectedFileResult result = writeCollectedFile(requestFor(waiting, output));
    ASSERT_EQ(result.stage, CollectedFileStage::done)
        << (result.errors.empty() ? "" : result.errors.front());
    const std::string xml = readAll(output);
    EXPECT_EQ(xml, result.document.xml);
    EXPECT_FALSE(checkSepaSums(xml).has_value());
    // Count and sum stand in the file twice, in the group header and in the payment block. One
    // block with both transfers gives the same values in both places: 2, and 84.20 + 650.00 =
    // 734.20.
    EXPECT_EQ(test::elementTexts(xml, "NbOfTxs"), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(test::elementTexts(xml, "CtrlSum"), (std::vector<std::string>{"734.20", "734.20"}));
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(sepaFileSummary(result.document, "dezember.xml"),
              "2 Überweisungen, Summe 734,20 EUR, Ausführung am 15.12.2026, in dezember.xml "
              "geschrieben.");
    EXPECT_TRUE(isSepaIdentifier(sepaMessageId({{3, 12, 2026}, 14, 5, 9})));
    // The schema is optional on a machine; without it the check is passed over with a note and the
    // test can still pass.
    if (const std::optional<std::filesystem::path> schema = test::sepaSchema()) {
        const test::SchemaCheck check = test::validateAgainstSchema(*schema, output);
        EXPECT_TRUE(check.valid) << check.output;
    } else {
        std::cout << "[ NOTE ] " << test::kNoSepaSchema << "\n";
    }
}

TEST_F(CollectedFile, WhatCannotBeWrittenWritesAndJournalsNothing) {
    const std::string journalBefore = readAll(journal);
    PaymentRecord zero = pending().front();
    zero.amount = amountOf("0.00");
    const struct {
        const char* what;
        std::vector<PaymentRecord> chosen;
        std::filesystem::path output;
        const char* error;
        // refused stands for requests turned down for their content or their target, notWritten
        // for an output that could not be created.
        CollectedFileStage stage;
    } cases[] = {
        {"an amount of 0",
         {zero},
         directory.path() / "x.xml",
         "Betrag",
         CollectedFileStage::refused},
        {"nothing chosen",
         {},
         directory.path() / "x.xml",
         "keine Überweisung",
         CollectedFileStage::refused},
        {"over the folder", pending(), folder, "gehört zum Ordner", CollectedFileStage::refused},
        {"over the journal", pending(), journal, "gehört zum Ordner", CollectedFileStage::refused},
        {"into a directory that is not there", pending(), directory.path() / "fehlt" / "x.xml",
         "kann nicht geschrieben werden", CollectedFileStage::notWritten},
    };
    // The cases share one directory, so the byte comparisons at the end of each round also secure
    // the starting state of the next.
    for (const auto& c : cases) {
        const CollectedFileResult result = writeCollectedFile(requestFor(c.chosen, c.output));
        EXPECT_EQ(result.stage, c.stage) << c.what;
        ASSERT_FALSE(result.errors.empty()) << c.what;
        EXPECT_NE(result.errors.front().find(c.error), std::string::npos)
            << c.what << ": " << result.errors.front();
        EXPECT_FALSE(std::filesystem::exists(directory.path() / "x.xml")) << c.what;
        EXPECT_EQ(readAll(folder), "folder bytes") << c.what;
        EXPECT_EQ(readAll(journal), journalBefore) << c.what;
    }
}

TEST_F(CollectedFile, AJournalThatRefusesLeavesTheFileWrittenAndTheTransfersPending) {
    const std::vector<PaymentRecord> waiting = pending();
    // A journal that cannot be opened for writing: a directory in its place.
    const std::string before = readAll(journal);
    // The file has to go first, since a directory cannot be created over it. Opening a directory
    // for writing fails for root too, which a missing permission would not ensure.
    std::filesystem::remove(journal);
    std::filesystem::create_directory(journal);
    const std::filesystem::path output = directory.path() / "dezember.xml";
    const CollectedFileResult result = writeCollectedFile(requestFor(waiting, output));
    EXPECT_EQ(result.stage, CollectedFileStage::journalFailed);
    EXPECT_TRUE(std::filesystem::exists(output));
    ASSERT_EQ(result.errors.size(), 1U);
    EXPECT_NE(result.errors.front().find("Das Zahlungsjournal"), std::string::npos);
    // The result hands back the marks that did not reach the journal, one per transfer, so that
    // they can be appended later without writing the file a second time.
    ASSERT_EQ(result.marks.size(), 2U);

    // Once the journal takes entries again, the marks sent are the retry.
    std::filesystem::remove(journal);
    testing::writeAll(journal, before);
    ASSERT_EQ(pending().size(), 2U);
    ASSERT_TRUE(appendToJournal(journal, result.marks).ok());
    EXPECT_TRUE(pending().empty());
}

TEST_F(CollectedFile, AChoiceThatCannotBeAFileIsSaidBeforeANameIsAsked) {
    const std::vector<PaymentRecord> waiting = pending();
    const PayerIbanOf payer = [](const PaymentRecord&) {
        return std::string("DE75512108001245126199");
    };
    const PayerIbanOf noPayer = [](const PaymentRecord&) { return std::string(); };
    const values::CalendarDay today{3, 12, 2026};
    const JournalTime now{{3, 12, 2026}, 14, 5, 9};
    // Differs from a waiting transfer in the invoice number alone, which is enough for it to match
    // no pending entry.
    PaymentRecord other = waiting.front();
    other.invoiceNumber = "R-9";
    const struct {
        const char* what;
        // Holds the transfers, then the execution date and the payer's name as typed. An empty
        // date is accepted, as are blanks around a date; a name made of blanks counts as missing.
        CollectedFileChoice choice;
        PayerIbanOf payerOf;
        const char* error; // empty: none
    } cases[] = {
        {"as chosen", {waiting, "", "Erika Mustermann"}, payer, ""},
        {"a date", {waiting, " 15.12.2026 ", "Erika Mustermann"}, payer, ""},
        {"nothing chosen", {{}, "", "Erika Mustermann"}, payer, "Keine Überweisung ausgewählt."},
        {"no date",
         {waiting, "15.13.2026", "Erika Mustermann"},
         payer,
         "„15.13.2026“ ist kein gültiges Datum (TT.MM.JJJJ)."},
        {"no name", {waiting, "", "  "}, payer, "Der Name des Auftraggebers fehlt."},
        {"no payer IBAN",
         {waiting, "", "Erika Mustermann"},
         noPayer,
         "Die IBAN des Auftraggebers fehlt."},
        {"not pending", {{other}, "", "Erika Mustermann"}, payer, "ist nicht mehr vorgemerkt"},
        {"chosen twice",
         {{waiting[0], waiting[0]}, "", "Erika Mustermann"},
         payer,
         "ist nicht mehr vorgemerkt"},
    };
    // One pending entry covers one choice: in the case chosen twice, the second copy of waiting[0]
    // finds nothing left and gets the same error as an unknown transfer.
    for (const auto& c : cases) {
        const PreparedFile prepared = prepareCollectedFile(folder, c.choice, c.payerOf, today, now);
        if (std::string_view(c.error).empty()) {
            EXPECT_TRUE(prepared.errors.empty())
                << c.what << ": " << (prepared.errors.empty() ? "" : prepared.errors.front());
            EXPECT_EQ(prepared.request.transfers.size(), c.choice.transfers.size()) << c.what;
            continue;
        }
        ASSERT_FALSE(prepared.errors.empty()) << c.what;
        EXPECT_NE(prepared.errors.front().find(c.error), std::string::npos)
            << c.what << ": " << prepared.errors.front();
    }
    // The typed " 15.12.2026 " loses its blanks and becomes 2026 * 10000 + 12 * 100 + 15 =
    // 20261215.
    EXPECT_EQ(
        prepareCollectedFile(folder, cases[1].choice, payer, today, now).request.executionDate,
        std::optional<values::DateNumber>(20261215));

    // A journal that cannot be read cannot say what is still pending.
    std::filesystem::remove(journal);
    std::filesystem::create_directory(journal);
    const PreparedFile unread = prepareCollectedFile(folder, cases[0].choice, payer, today, now);
    // One error for the journal itself, though two transfers were chosen: without a readable
    // journal, neither is reported as no longer pending.
    ASSERT_EQ(unread.errors.size(), 1U);
    EXPECT_NE(unread.errors.front().find("ist keine Datei"), std::string::npos)
        << unread.errors.front();
}

} // namespace
} // namespace quor::payments
