// Payments from the editor against the folder's journal: the checks before a form is printed,
// paid by GiroCode or put aside for the SEPA file, the entries each payment leaves, and a
// journal that is damaged or cannot be written, which never stops a payment.
#include "editor_test_support.h"
#include "payments/journal.h"
#include "payments/payment_checks.h"
#include "platform/windows1252.h"
#include "tests/payments/payments_test_support.h"
#include "tests/support/unprivileged.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quor::editor::testing {

using values::parseAmount;
namespace {

using payments::PaymentRecord;
using payments::PaymentWay;
using payments::testing::TempDirectory;

// The check digits of these three are right. The refusal cases further down spoil just those
// digits, DE88 for DE89 and DE03 for DE02, so that the check alone fails and the rest of the
// number stays the same.
constexpr std::string_view kIban = "DE89370400440532013000";
constexpr std::string_view kOtherIban = "AT611904300234573201";
constexpr std::string_view kPayerIban = "DE02120300000000202051";

// A folder of one payee with its accounts, the editor over it with a journal, the printer
// and the GiroCode window that write down what they were given.
class PaymentWorld : public EditorWorld {
public:
    // The accounts stand in the order recipient IBAN, BIC, payer IBAN, and they are attached
    // through the index the insert returned. A constructor cannot hold an ASSERT, which returns,
    // so failures here are reported and the test runs on. The journal is just a path at this
    // point; no file is made for it.
    explicit PaymentWorld(const std::filesystem::path& directory,
                          folder::SepaAccounts accounts = {std::string(kIban), "COBADEFFXXX",
                                                           std::string(kPayerIban)},
                          std::string_view name = "Meier") {
        folderPath = "/daten/ORDNER_1.DAT";
        const folder::InsertResult inserted = templates.insert(
            makeTemplate({name, "20", "Rechnung Nr. ", 0, {}, {}, {}, "Heiz\xF6l", "Erika"}));
        EXPECT_TRUE(inserted.ok());
        EXPECT_TRUE(templates.setSepaAccountsAt(inserted.index, accounts));
        journal = directory / "ORDNER_1.journal.csv";
    }

    // Builds the editor over the current state, so tests seed or damage the journal and set up the
    // printers before calling it. Without a journal the context's field stays unset while the
    // member keeps its path, which lets a test prove that no file appeared there. A second call
    // starts a new editor over the same folder and journal.
    void open(bool withJournal = true) {
        EditorContext context = baseContext();
        context.giroCode = &giroCode;
        if (withJournal) {
            context.journal = journal;
        }
        openWith(context);
    }

    // The invoice R-17 of 1 December 1993 over 84.20, due at once (on 22 December).
    void fillInvoice(std::string_view number = "R-17", std::string_view amount = "84.20") {
        dialog.type(kEditorInvoiceDateEdit, "1.12.1993");
        dialog.type(kEditorInvoiceNumberEdit, number);
        dialog.type(kEditorInvoiceAmountEdit, amount);
    }

    // A failed ASSERT leaves this helper but not the calling test, which then goes on with an
    // unseeded journal.
    void seed(std::span<const PaymentRecord> records) {
        ASSERT_TRUE(payments::appendToJournal(journal, records).ok());
    }

    // Reads the file from disk again on each call, so it sees what was really written and not what
    // the editor holds. Damaged lines are handed back in problems instead of failing here, because
    // some tests damage the journal on purpose.
    [[nodiscard]] payments::JournalContent read() const {
        const payments::JournalFile file = payments::loadJournal(journal);
        EXPECT_TRUE(file.error.empty()) << file.error;
        return payments::readJournalBytes(file.bytes);
    }

    // The log is not emptied between forms, so this says that something reached the printer, not
    // how often. Tests that print more than once compare printedCount as well.
    [[nodiscard]] bool printed() const { return !printers.log.empty(); }

    RecordingGiroCode giroCode;
    std::filesystem::path journal;
};

// An earlier payment of the invoice R-17 to Meier.
PaymentRecord earlierPayment(std::string_view iban = kIban, std::string_view number = "R-17") {
    // The two parameters choose which check the entry sets off. With the defaults the invoice R-17
    // counts as paid; with kOtherIban and "R-16" the invoice is unknown but Meier's account has
    // changed; with kIban and "R-16" neither applies.
    PaymentRecord record;
    record.time = {{3, 12, 1993}, 9, 30, 0};
    record.way = PaymentWay::form;
    record.recipientName = "Meier";
    record.iban = std::string(iban);
    record.amount = parseAmount("84.20").value;
    record.invoiceNumber = std::string(number);
    // Dates are kept as one number, year times 10000 plus month times 100 plus day: 1 December
    // 1993 is 19931201.
    record.invoiceDate = 19931201;
    record.dueDate = 19931222;
    return record;
}

// What the editor pays with, and whether that payment went out.
struct Way {
    const char* name;
    int button;
    // The value expected in the journal entry after the button is clicked; it also tells wentOut
    // where to look.
    PaymentWay way;
};
constexpr Way kWays[] = {
    {"drucken", kEditorPrintButton, PaymentWay::form},
    {"GiroCode", kEditorGiroCodeButton, PaymentWay::giroCode},
    {"In SEPA-Datei", kEditorSepaFileButton, PaymentWay::sepaFile},
};

// Each way leaves its trace in a different place: the printer log and its count, the recorded
// GiroCode windows, or the count of collected transfers. The comparisons with 1 also catch a
// payment that went out twice. For a GiroCode it is enough that the window was shown; whether it
// was entered as paid is a separate matter.
bool wentOut(const PaymentWorld& world, const Way& way) {
    switch (way.way) {
    case PaymentWay::form:
        return world.printed() && world.editor->printedCount() == 1;
    case PaymentWay::giroCode:
        return world.giroCode.shown.size() == 1;
    case PaymentWay::sepaFile:
        return world.editor->collectedCount() == 1;
    }
    return false;
}

TEST(EditorPayments, APrintedFormEntersOnePaymentWithTheFieldsOfTheForm) {
    const TempDirectory dir;
    PaymentWorld world(dir.path());
    world.open();
    // The blanks around the number are deliberate. The journal's invoice number comes back trimmed
    // as "R-17", while the reference line keeps them as the form does: "Rechnung Nr. " and " R-17
    // " and " vom 1.12.1993" give two blanks on either side.
    world.fillInvoice(" R-17 ");
    world.dialog.click(kEditorPrintButton);
    ASSERT_TRUE(world.printed());
    EXPECT_TRUE(world.dialog.messages.empty());
    EXPECT_EQ(world.editor->printedCount(), 1);

    const payments::JournalContent content = world.read();
    EXPECT_TRUE(content.problems.empty());
    ASSERT_EQ(content.entries.size(), 1U);
    PaymentRecord entry = content.entries.front();
    // The time is read after the print and so can be later than the entry's. Just the day is
    // compared, and then the entry's time is cleared to match the default in expected, so that the
    // remaining fields can be compared as one record.
    const payments::JournalTime now = payments::localTimeNow();
    EXPECT_EQ(entry.time.day, now.day);
    entry.time = {};
    PaymentRecord expected;
    expected.way = PaymentWay::form;
    expected.recipientName = "Meier";
    expected.iban = kIban;
    expected.bic = "COBADEFFXXX";
    expected.amount = parseAmount("84.20").value;
    expected.invoiceNumber = "R-17";
    expected.invoiceDate = 19931201;
    expected.dueDate = 19931222;
    expected.referenceLine = "Rechnung Nr.  R-17  vom 1.12.1993";
    // Text in a record is Windows-1252, with \xF6 as the ö, and it has to come back from the file
    // in that encoding for the records to be equal.
    expected.purpose = "Heiz\xF6l";
    // Comparing the whole record also covers what expected leaves at its default, such as
    // sepaFile, which must be empty for a printed form.
    EXPECT_EQ(entry, expected);

    // The next form is one more line; a form that does not reach the printer is none.
    world.dialog.retype(kEditorInvoiceNumberEdit, "R-18");
    world.dialog.click(kEditorPrintButton);
    // The refusal is set before the device is opened again for the third form. R-17 and R-18 are
    // then entered and counted, while R-19 fails at the end of its print job, so both the journal
    // and the count stay at 2.
    world.printers.refuseEnd = true;
    world.printer.openPrinterDevice();
    world.dialog.retype(kEditorInvoiceNumberEdit, "R-19");
    world.dialog.click(kEditorPrintButton);
    const payments::JournalContent after = world.read();
    ASSERT_EQ(after.entries.size(), 2U);
    EXPECT_EQ(after.entries[1].invoiceNumber, "R-18");
    EXPECT_EQ(world.editor->printedCount(), 2);
}

// Each way of paying asks first when the journal knows the invoice or another account of the
// payee; "Nein" (the default) lets nothing go out and counts nothing.
TEST(EditorPayments, EveryWayOfPayingAsksAboutAPaidInvoiceAndAChangedAccount) {
    // One state of the journal, the answers given in turn to the questions it raises, and whether
    // the payment then goes out. Cases that raise no question have no answers.
    struct Case {
        const char* what;
        std::vector<PaymentRecord> journal;
        std::vector<int> answers;
        std::vector<std::string> questions; // their starts, UTF-8
        bool goesOut;
    };
    // The amount is typed as 84.20 but shown as 84,20, and the day is padded to 03.12.1993.
    // "(Formular)" comes from the way stored in the earlier entry, not from the way now being
    // used.
    const std::string paid = "Die Rechnung R-17 von „Meier“ über 84,20 EUR wurde am 03.12.1993 "
                             "bereits bezahlt (Formular). Trotzdem noch einmal bezahlen?";
    // The message shows IBANs in groups of four, so AT611904300234573201 becomes AT61 1904 3002
    // 3457 3201. The text goes on after this sentence, which is why it is compared by its start.
    const std::string changed =
        "Die Bankverbindung von „Meier“ hat sich seit der letzten Zahlung am 03.12.1993 "
        "geändert (bisher AT61 1904 3002 3457 3201, jetzt DE89 3704 0044 0532 0130 00).";
    // The paid invoice is asked about before the changed account, and a "Nein" to either one stops
    // the payment. In the cases with both, the entry with the other account stands last, as the
    // second question speaks of the last payment to the payee.
    const Case cases[] = {
        {"nothing known", {}, {}, {}, true},
        {"another invoice", {earlierPayment(kIban, "R-16")}, {}, {}, true},
        {"paid, no", {earlierPayment()}, {platform::IDNO}, {paid}, false},
        {"paid, yes", {earlierPayment()}, {platform::IDYES}, {paid}, true},
        {"changed, no", {earlierPayment(kOtherIban, "R-16")}, {platform::IDNO}, {changed}, false},
        {"changed, yes", {earlierPayment(kOtherIban, "R-16")}, {platform::IDYES}, {changed}, true},
        {"both, yes and no",
         {earlierPayment(), earlierPayment(kOtherIban, "R-16")},
         {platform::IDYES, platform::IDNO},
         {paid, changed},
         false},
        {"both, yes twice",
         {earlierPayment(), earlierPayment(kOtherIban, "R-16")},
         {platform::IDYES, platform::IDYES},
         {paid, changed},
         true},
    };
    // Three ways and eight journal states give 24 runs, each with its own directory and world, so
    // that no entry or count carries over from one run to the next.
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.what);
            const TempDirectory dir;
            PaymentWorld world(dir.path());
            // A GiroCode that is merely shown leaves no entry. Confirming it here lets all three
            // ways be held to the same rule, one new entry for each payment that goes out.
            world.giroCode.enterAsPaid = true;
            // Without a seed there is no journal file when the editor opens, so that case also
            // shows that a missing file raises no message and that the first payment creates it.
            if (!c.journal.empty()) {
                world.seed(c.journal);
            }
            world.open();
            world.fillInvoice();
            world.dialog.answers.assign(c.answers.begin(), c.answers.end());
            world.dialog.click(way.button);

            // Has to stop the test when the numbers differ, because the loop below uses the index
            // of a question for the messages too.
            ASSERT_EQ(world.dialog.messages.size(), c.questions.size());
            for (std::size_t i = 0; i < c.questions.size(); ++i) {
                const ShownMessage& box = world.dialog.messages[i];
                // The dialog receives Windows-1252 while the expected texts are UTF-8, so the
                // message is converted before the comparison; otherwise the umlauts and quotation
                // marks would differ.
                EXPECT_TRUE(platform::windows1252ToUtf8(box.text).starts_with(c.questions[i]))
                    << box.text;
                EXPECT_EQ(box.caption, "Achtung!");
                EXPECT_EQ(box.flags, kQuestionFlags); // "Nein" is the default
            }
            EXPECT_EQ(wentOut(world, way), c.goesOut);
            // The other ways stay as they were: no print, no code, no collection.
            EXPECT_EQ(world.printed(), c.goesOut && way.way == PaymentWay::form);
            EXPECT_EQ(world.editor->printedCount(), world.printed() ? 1 : 0);
            EXPECT_EQ(world.dialog.text(kEditorPrintedCountText), world.printed() ? "1" : "0");
            EXPECT_EQ(world.dialog.text(kEditorCollectedCountText),
                      c.goesOut && way.way == PaymentWay::sepaFile ? "1" : "0");

            const payments::JournalContent content = world.read();
            // The seeded entries must still be there, plus one if the payment went out. "both, yes
            // twice" starts with two and ends with three; "both, yes and no" stays at two.
            ASSERT_EQ(content.entries.size(), c.journal.size() + (c.goesOut ? 1 : 0));
            if (c.goesOut) {
                // New entries are appended, so the payment just made is the last one. Its sepaFile
                // is empty even for a collected transfer, which has been put aside but not yet
                // written into a file.
                const PaymentRecord& entry = content.entries.back();
                EXPECT_EQ(entry.way, way.way);
                EXPECT_EQ(entry.invoiceNumber, "R-17");
                EXPECT_TRUE(entry.sepaFile.empty());
            }
        }
    }
}

TEST(EditorPayments, WithoutAPrinterNothingIsAskedOrEntered) {
    const TempDirectory dir;
    PaymentWorld world(dir.path());
    // This entry would bring up the question about R-17 if the checks ran. That the printer's
    // message is the only one shows that the printer is tested before the journal is asked.
    world.seed(std::vector<PaymentRecord>{earlierPayment()});
    world.printers.available = false;
    world.open();
    world.fillInvoice();
    world.dialog.click(kEditorPrintButton);
    ASSERT_EQ(world.dialog.messages.size(), 1U);
    EXPECT_EQ(world.dialog.messages[0].caption, "Drucken"); // the job's own message
    EXPECT_EQ(world.editor->printedCount(), 0);
    // The one entry is the seeded one; the failed print added nothing.
    EXPECT_EQ(world.read().entries.size(), 1U);
}

TEST(EditorPayments, ADamagedJournalIsToldOnceAndNeverStopsAPrint) {
    const TempDirectory dir;
    PaymentWorld world(dir.path());
    world.seed(std::vector<PaymentRecord>{earlierPayment(kIban, "R-16")});
    {
        std::ofstream out(world.journal, std::ios::binary | std::ios::app);
        out << "kaputt;ohne;Felder\r\n03.12.1993;10:00"; // a bad line and a torn last one
    }
    world.open();
    world.fillInvoice();
    world.dialog.click(kEditorPrintButton);
    EXPECT_TRUE(world.printed());
    EXPECT_EQ(world.editor->printedCount(), 1);
    // The intact entry for R-16 has the same account and another number, so it raises no question
    // and the note about the damage stands alone.
    ASSERT_EQ(world.dialog.messages.size(), 1U);
    const std::string note = platform::windows1252ToUtf8(world.dialog.messages[0].text);
    EXPECT_TRUE(note.starts_with("Das Zahlungsjournal " + world.journal.string() +
                                 " ist beschädigt: Zeile 3"))
        << note;
    EXPECT_EQ(world.dialog.messages[0].flags, kNoteFlags);

    world.dialog.retype(kEditorInvoiceNumberEdit, "R-18");
    world.dialog.click(kEditorPrintButton);
    EXPECT_EQ(world.editor->printedCount(), 2);
    EXPECT_EQ(world.dialog.messages.size(), 1U) << "told once";
    // The new entries stand on lines of their own, after the damage.
    const payments::JournalContent content = world.read();
    // The three are R-16, R-17 and R-18. The torn line has to be ended before R-17 is appended, or
    // the new entry would run on from "10:00" and be lost with it.
    ASSERT_EQ(content.entries.size(), 3U);
    EXPECT_EQ(content.entries[1].invoiceNumber, "R-17");
    EXPECT_EQ(content.entries[2].invoiceNumber, "R-18");
}

TEST(EditorPayments, AJournalThatCannotBeReadChecksNothingAndSaysSo) {
    const TempDirectory dir;
    PaymentWorld world(dir.path());
    // A directory under the journal's name exists but cannot be read as a file, which is a
    // different case from a journal that is simply not there yet.
    std::filesystem::create_directory(world.journal); // not a file
    world.open();
    world.fillInvoice();
    world.dialog.click(kEditorPrintButton);
    EXPECT_EQ(world.editor->printedCount(), 1);
    // At least one, because the same path cannot be written to either, and that may bring a
    // message of its own after the print. The note about the skipped checks has to be in the first
    // message, wherever in its text.
    ASSERT_GE(world.dialog.messages.size(), 1U);
    EXPECT_NE(platform::windows1252ToUtf8(world.dialog.messages[0].text)
                  .find(payments::kChecksSkippedNote),
              std::string::npos)
        << world.dialog.messages[0].text;
}

TEST(EditorPayments, AGiroCodeIsEnteredOnlyWhenTheUserSaysItIsPaid) {
    const TempDirectory dir;
    PaymentWorld world(dir.path());
    world.open();
    world.fillInvoice();
    world.dialog.click(kEditorGiroCodeButton);
    // The window was shown with the offer to enter the payment, but enterAsPaid is still off, so
    // closing it leaves no trace.
    ASSERT_EQ(world.giroCode.shown.size(), 1U);
    EXPECT_TRUE(world.giroCode.shown[0].confirmable);
    EXPECT_FALSE(std::filesystem::exists(world.journal)) << "shown and closed: nothing paid";

    world.giroCode.enterAsPaid = true;
    world.dialog.click(kEditorGiroCodeButton);
    const payments::JournalContent content = world.read();
    // Two windows have been shown for the same invoice, yet there is one entry, from the one that
    // was confirmed.
    ASSERT_EQ(content.entries.size(), 1U);
    EXPECT_EQ(content.entries[0].way, PaymentWay::giroCode);
    EXPECT_EQ(content.entries[0].iban, kIban);
    EXPECT_EQ(content.entries[0].amount, parseAmount("84.20").value);
    EXPECT_EQ(world.editor->printedCount(), 0);

    // A form without a code (no IBAN) offers nothing to enter.
    const TempDirectory other;
    // The braces stand for empty accounts in place of the default ones. This world needs a
    // directory of its own, since the first world's journal has the same file name and would make
    // the last check fail.
    PaymentWorld noIban(other.path(), {});
    noIban.giroCode.enterAsPaid = true;
    noIban.open();
    noIban.fillInvoice();
    noIban.dialog.click(kEditorGiroCodeButton);
    ASSERT_EQ(noIban.giroCode.shown.size(), 1U);
    EXPECT_FALSE(noIban.giroCode.shown[0].confirmable);
    EXPECT_FALSE(std::filesystem::exists(noIban.journal));
}

TEST(EditorPayments, WithoutAJournalNothingIsCheckedEnteredOrCollected) {
    const TempDirectory dir;
    PaymentWorld world(dir.path());
    // The three buttons still have to do something sensible: the form prints and counts, the code
    // is shown but cannot be confirmed, and nothing is collected, as a collected transfer exists
    // only as a journal entry.
    world.open(false);
    world.fillInvoice();
    world.dialog.click(kEditorPrintButton);
    world.dialog.click(kEditorGiroCodeButton);
    world.dialog.click(kEditorSepaFileButton);
    EXPECT_EQ(world.editor->printedCount(), 1);
    // at() throws if no window was shown, so the test fails at this point instead of reading past
    // the end.
    EXPECT_FALSE(world.giroCode.shown.at(0).confirmable);
    EXPECT_EQ(world.editor->collectedCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(world.journal));
}

TEST(EditorPayments, InSepaFileCollectsTheFormAndCountsItApartFromThePrints) {
    const TempDirectory dir;
    PaymentWorld world(dir.path());
    world.open();
    EXPECT_EQ(world.dialog.text(kEditorCollectedCountText), "0");
    world.fillInvoice();
    world.dialog.click(kEditorSepaFileButton);
    // A different number is needed here: with R-17 again the editor would find its own entry and
    // ask whether to pay twice.
    world.dialog.retype(kEditorInvoiceNumberEdit, "R-18");
    world.dialog.click(kEditorSepaFileButton);
    EXPECT_TRUE(world.dialog.messages.empty());
    EXPECT_EQ(world.editor->collectedCount(), 2);
    EXPECT_EQ(world.dialog.text(kEditorCollectedCountText), "2");
    EXPECT_FALSE(world.printed());
    EXPECT_EQ(world.dialog.text(kEditorPrintedCountText), "0");
    EXPECT_EQ(world.dialog.text(kEditorPrintedSumText), "0.00");

    const payments::JournalContent content = world.read();
    ASSERT_EQ(content.entries.size(), 2U);
    for (const PaymentRecord& entry : content.entries) {
        EXPECT_EQ(entry.way, PaymentWay::sepaFile);
        EXPECT_TRUE(entry.sepaFile.empty()) << "not yet in a file";
        EXPECT_EQ(entry.iban, kIban);
        EXPECT_EQ(entry.bic, "COBADEFFXXX");
    }
    EXPECT_EQ(content.entries[1].invoiceNumber, "R-18");
    // A new run of the editor counts afresh.
    world.open();
    EXPECT_EQ(world.dialog.text(kEditorCollectedCountText), "0");
}

// A form that no SEPA file could take says why and is not collected.
TEST(EditorPayments, InSepaFileSaysWhatTheFormLacks) {
    // The template's accounts, the folder's own payer IBAN, the amount and the payee's name are
    // the four things that can make a transfer unfit; each case spoils one and leaves the others
    // usable or empty.
    struct Case {
        const char* what;
        folder::SepaAccounts accounts;
        std::string folderPayer;
        std::string_view amount;
        std::string_view name;
        std::string message; // its start, UTF-8
    };
    const std::string iban(kIban);
    const std::string payer(kPayerIban);
    const std::string notCollected = "Die Überweisung wurde nicht für die SEPA-Datei vorgemerkt.";
    // The first two texts are whole, the others just the start, since the shared ending is checked
    // separately. A wrong payer IBAN gives the same message whether it comes from the template or
    // the folder. COBADE has six characters where a BIC has 8 or 11, and § exists in Windows-1252
    // but not among the characters accepted for the file.
    const Case cases[] = {
        {"no IBAN",
         {"", "", payer},
         "",
         "84.20",
         "Meier",
         "Für die SEPA-Datei fehlt die IBAN des Empfängers. Bitte im Feld „IBAN des "
         "Empfängers“ eintragen. " +
             notCollected},
        {"a wrong IBAN",
         {"DE88370400440532013000", "", payer},
         "",
         "84.20",
         "Meier",
         "Die IBAN des Empfängers ist ungültig: Prüfziffer stimmt nicht – bitte Tippfehler "
         "prüfen. " +
             notCollected},
        {"no payer IBAN",
         {iban, "", ""},
         "",
         "84.20",
         "Meier",
         "Für die SEPA-Datei fehlt die IBAN des Kontoinhabers."},
        {"a wrong payer IBAN",
         {iban, "", "DE03120300000000202051"},
         "",
         "84.20",
         "Meier",
         "Die IBAN des Kontoinhabers ist ungültig: Prüfziffer"},
        {"a wrong folder payer IBAN",
         {iban, "", ""},
         "DE03120300000000202051",
         "84.20",
         "Meier",
         "Die IBAN des Kontoinhabers ist ungültig: Prüfziffer"},
        {"nothing to pay", {iban, "", payer}, "", "0", "Meier", "Der Betrag 0,00 EUR an „Meier“"},
        {"a wrong BIC", {iban, "COBADE", payer}, "", "84.20", "Meier", "Die BIC COBADE von"},
        {"a character the bank refuses",
         {iban, "", payer},
         "",
         "84.20",
         "Meier \xA7 Co",
         "„§“ in Empfänger „Meier § Co“ kann nicht in eine SEPA-Datei geschrieben werden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDirectory dir;
        PaymentWorld world(dir.path(), c.accounts, c.name);
        world.templates.sepa().setSettings({folder::SepaForm::classic, c.folderPayer});
        world.open();
        world.fillInvoice("R-17", c.amount);
        world.dialog.click(kEditorSepaFileButton);
        ASSERT_EQ(world.dialog.messages.size(), 1U);
        const std::string text = platform::windows1252ToUtf8(world.dialog.messages[0].text);
        EXPECT_TRUE(text.starts_with(c.message)) << text;
        EXPECT_TRUE(text.ends_with(notCollected)) << text;
        EXPECT_EQ(world.dialog.messages[0].flags, kNoteFlags);
        EXPECT_EQ(world.editor->collectedCount(), 0);
        EXPECT_EQ(world.dialog.text(kEditorCollectedCountText), "0");
        // The form is refused before anything is written, so the journal is not even created.
        EXPECT_FALSE(std::filesystem::exists(world.journal));
    }
    // The folder's payer stands in for a template without one.
    const TempDirectory dir;
    // The template has no payer IBAN, as in the case "no payer IBAN" above, but the folder now has
    // a valid one, and the same form is collected without a message.
    PaymentWorld world(dir.path(), {iban, "", ""});
    world.templates.sepa().setSettings({folder::SepaForm::classic, payer});
    world.open();
    world.fillInvoice();
    world.dialog.click(kEditorSepaFileButton);
    EXPECT_TRUE(world.dialog.messages.empty());
    EXPECT_EQ(world.editor->collectedCount(), 1);
}

// A journal that cannot be written is told, and the payment has gone out all the same: the
// form is printed and counted. A transfer that cannot be put aside is not counted.
TEST(EditorPayments, AJournalThatCannotBeWrittenIsToldAndThePrintStillHappens) {
    const TempDirectory dir;
    // The superuser can write to a directory whatever its permission bits say, so as root the
    // journal would be created after all and the test would prove nothing.
    test::runUnprivileged(dir.path(), [&] {
        // Without the write bit no file can be created in the directory. The journal does not
        // exist yet, so reading finds nothing to complain about and the failure comes when the
        // entry is written, after the print.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
        PaymentWorld world(dir.path());
        world.open();
        world.fillInvoice();
        world.dialog.click(kEditorPrintButton);
        EXPECT_TRUE(world.printed());
        EXPECT_EQ(world.editor->printedCount(), 1);
        EXPECT_EQ(world.dialog.text(kEditorPrintedSumText), "84.20");
        ASSERT_EQ(world.dialog.messages.size(), 1U);
        EXPECT_EQ(platform::windows1252ToUtf8(world.dialog.messages[0].text),
                  "Das Zahlungsjournal " + world.journal.string() +
                      " kann nicht geöffnet werden: Keine Berechtigung. Das Formular ist "
                      "gedruckt, steht aber nicht im Zahlungsjournal.");
        EXPECT_EQ(world.dialog.messages[0].caption, "Achtung!");

        // Cleared so that the next count covers the SEPA button alone. The form still says R-17,
        // but the print left no entry, so no question about a paid invoice comes up.
        world.dialog.messages.clear();
        world.dialog.click(kEditorSepaFileButton);
        ASSERT_EQ(world.dialog.messages.size(), 1U);
        EXPECT_TRUE(platform::windows1252ToUtf8(world.dialog.messages[0].text)
                        .ends_with("Die Überweisung wurde nicht für die SEPA-Datei vorgemerkt."));
        // Here the journal entry is the payment itself: when it cannot be written, nothing has
        // been put aside, so unlike the print it must not count.
        EXPECT_EQ(world.editor->collectedCount(), 0);
        EXPECT_EQ(world.dialog.text(kEditorCollectedCountText), "0");
        EXPECT_FALSE(std::filesystem::exists(world.journal));
        // Gives the write permission back, so that the directory can be used and cleared as usual
        // after the test.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    });
}

} // namespace
} // namespace quor::editor::testing
