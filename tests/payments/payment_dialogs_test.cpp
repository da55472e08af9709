// The payment list and the SEPA file dialog, driven offscreen as the user drives them.
#include "payments/journal.h"
#include "payments/transfer_collection.h"
#include "platform/qt/payments/payment_list_dialog.h"
#include "platform/qt/payments/sepa_file_dialog.h"
#include "platform/windows1252.h"
#include "program/qt_payments_launcher.h"
#include "shell/application_state.h"
#include "tests/payments/payments_test_support.h"
#include "tests/qt/qt_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/sepa_schema.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace quor::platform::qt {
namespace {

using payments::PaymentRecord;
using payments::PaymentWay;
using payments::testing::readAll;
using payments::testing::samplePayment;
using payments::testing::TempDirectory;

using namespace resources;
using folder::SepaForm;
using folder::TextField;
using folder::TransferTemplate;
using values::CalendarDay;
using values::Clock;

// One recorded call. The text is copied because the view handed to messageBox need not outlive the
// call. The caption is not kept.
struct BoxCall {
    std::string text; // Windows-1252 as shown
    unsigned flags;
};

// Answers the questions in turn (each with an action run first); notes answer OK.
class AnsweringBoxes final : public platform::MessageBoxes {
public:
    // Every call is recorded before its kind is looked at, so a test can check notes and questions
    // by index in the order they came. A note with a lone OK button uses up no answer. The queue
    // therefore has to hold answers for real questions, and one entry too few fails the test.
    int messageBox(std::string_view text, std::string_view, unsigned flags) override {
        calls.push_back({std::string(text), flags});
        if ((flags & platform::kMessageBoxButtonMask) == platform::MB_OK) {
            return platform::IDOK;
        }
        if (answers.empty()) {
            // The failure is recorded without throwing, and "Nein" goes back so that the dialog's
            // code can run to its end instead of hanging.
            ADD_FAILURE() << "unexpected question: " << text;
            return platform::IDNO;
        }
        // The front entry is copied out and popped before its action runs, so the action may
        // itself change the queue without pulling the running function from under its feet.
        auto [answer, before] = answers.front();
        answers.pop_front();
        if (before) {
            before();
        }
        return answer;
    }

    // Converts back to UTF-8 so that texts with umlauts or „quotes“ compare with the literals in
    // this source. An index past the last call throws, which fails the test.
    [[nodiscard]] std::string utf8(std::size_t i) const {
        return platform::windows1252ToUtf8(calls.at(i).text);
    }

    // Taken from the front. An empty function in the pair means the answer comes with nothing done
    // first. An action runs while the dialog is still waiting, which lets a test change the disk
    // between a question and its answer.
    std::deque<std::pair<int, std::function<void()>>> answers;
    std::vector<BoxCall> calls;
};

// Moves a copy of the record to the given day of December 2026 and sets its way. The time of day
// stays as the record had it, so it is the day that orders the entries.
PaymentRecord on(PaymentRecord r, std::uint16_t day, PaymentWay way = PaymentWay::form) {
    r.time.day = {day, 12, 2026};
    r.way = way;
    return r;
}

class PaymentDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        folder = directory.path() / "BUERO.DAT";
        payments::testing::writeAll(folder, "folder bytes");
        journal = payments::journalPathFor(folder);
    }

    // The two lambdas keep a pointer to the fixture, so a dialog has to be gone before the fixture
    // is. In these tests the dialogs are locals of the test body, which ends first.
    PaymentDialogServices services() {
        return {boxes,
                [this](QWidget*, const QString&, const QString& filter, const QString&,
                       const QString& proposed) -> std::optional<QString> {
                    // Recorded even when the picker is then cancelled, so the size of asked tells
                    // whether a name was requested at all. Filter and proposed name are joined by
                    // a space, and tests look at the start and the end of the text.
                    asked.push_back(filter + " " + proposed);
                    if (!chosen) {
                        return std::nullopt;
                    }
                    return QString::fromStdString(chosen->string());
                },
                [this](int context) { helpShown.push_back(context); }};
    }

    TempDirectory directory;
    // Holds the plain text "folder bytes" and no real folder. The tests compare it afterwards to
    // see that saving left it alone.
    std::filesystem::path folder;
    std::filesystem::path journal;
    AnsweringBoxes boxes;
    // What the file picker returns. Left empty it stands for a cancelled picker, so a test sets it
    // before the click that opens one.
    std::optional<std::filesystem::path> chosen;
    std::vector<QString> asked;
    std::vector<int> helpShown;
};

// --- the payment list ---

class PaymentListTest : public PaymentDialogs {
protected:
    // Appended oldest first with 84.20, 0.10 and 0.20 EUR, so the newest-first order has something
    // to turn round and the small amounts something to round wrongly. The third goes by SEPA file
    // without a file name, which marks it as not yet sent.
    void SetUp() override {
        PaymentDialogs::SetUp();
        const std::vector<PaymentRecord> entries = {
            on(samplePayment(), 1),
            on(samplePayment("Caf\xE9 M\xFCller", "DE75512108001245126199", "K-7", "0.10"), 2),
            on(samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", "M-12", "0.20"), 3,
               PaymentWay::sepaFile),
        };
        ASSERT_TRUE(payments::appendToJournal(journal, entries).ok());
    }

    // Reads the journal from disk anew at each call, so a test can change the file and open again.
    // The dialog is shown and not run modally, which leaves the test in control to press keys.
    std::unique_ptr<PaymentListDialog> open() {
        auto dialog = std::make_unique<PaymentListDialog>(payments::loadPaymentList(folder),
                                                          services(), nullptr);
        dialog->show();
        return dialog;
    }

    // Reads through the table's model, so row 0 is the first row as now shown and filtered, not
    // the first entry in the journal.
    static QString cell(const PaymentListDialog& dialog, int row, int column) {
        return dialog.table()->model()->index(row, column).data().toString();
    }
};

TEST_F(PaymentListTest, ShowsTheJournalNewestFirstAndNarrowsItAsTheSearchIsTyped) {
    const auto dialog = open();
    QAbstractItemModel& model = *dialog->table()->model();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 13);
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Empf\u00E4nger"));
    // The entry of 3 December was appended last and comes first.
    EXPECT_EQ(cell(*dialog, 0, 4), QStringLiteral("Hausverwaltung Kurz"));
    EXPECT_EQ(cell(*dialog, 0, 2), QStringLiteral("SEPA-Datei (noch nicht gesendet)"));
    EXPECT_EQ(cell(*dialog, 1, 4), QStringLiteral("Caf\u00E9 M\u00FCller"));
    EXPECT_EQ(cell(*dialog, 2, 2), QStringLiteral("Formular"));
    EXPECT_TRUE(dialog->noteText().isEmpty());

    auto* search = qobject_cast<QLineEdit*>(dialog->control(kPaymentListSearch));
    // The keys go in one by one, as typed, so the filter is driven by the field's own change
    // signal. Capital Ü against the ü in "Müller" also checks case folding outside ASCII.
    QTest::keyClicks(search, QStringLiteral("M\u00DC"));
    EXPECT_EQ(model.rowCount(), 1) << "„MÜ“ finds Café Müller in any case";
    EXPECT_EQ(cell(*dialog, 0, 8), QStringLiteral("K-7"));
    search->clear();
    QTest::keyClicks(search, QStringLiteral("de"));
    EXPECT_EQ(model.rowCount(), 3) << "every IBAN holds it";
    // These keys follow the "de" already in the field, so the search is now "de0212". Of the three
    // IBANs just DE02120300000000202051 contains that.
    QTest::keyClicks(search, QStringLiteral("0212"));
    EXPECT_EQ(model.rowCount(), 1);
    // "de0212x" is in no field, and an empty result has to be a table without rows.
    QTest::keyClicks(search, QStringLiteral("x"));
    EXPECT_EQ(model.rowCount(), 0);
    search->clear();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(PaymentListTest, TheSumOfTheSelectedRowsIsExact) {
    const auto dialog = open();
    // With nothing selected the line is a hint and not a sum of 0,00.
    EXPECT_EQ(dialog->sumText(), QStringLiteral("Keine Zeile ausgew\u00E4hlt."));
    QTableView& table = *dialog->table();
    table.setFocus();
    // Row 0 is the newest payment, 0.20 EUR, and one payment takes the singular "Zahlung".
    table.selectRow(0);
    EXPECT_EQ(dialog->sumText(), QStringLiteral("Summe der Auswahl: 0,20 EUR (1 Zahlung)"));
    // Shift+Down takes the next row into the selection, as a keyboard user selects.
    QTest::keyClick(&table, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(dialog->sumText(), QStringLiteral("Summe der Auswahl: 0,30 EUR (2 Zahlungen)"))
        << "0.10 + 0.20 exactly";
    // Ctrl+A adds the oldest row: 0.20 + 0.10 + 84.20 = 84.50.
    QTest::keyClick(&table, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialog->sumText(), QStringLiteral("Summe der Auswahl: 84,50 EUR (3 Zahlungen)"));
}

TEST_F(PaymentListTest, SavesTheShownRowsAsTheJournalsTableAndAsksBeforeReplacing) {
    const auto dialog = open();
    // Narrows the list to the one payment to Stadtwerke, so the saved file shows whether the
    // filter counts for the export.
    QTest::keyClicks(qobject_cast<QLineEdit*>(dialog->control(kPaymentListSearch)),
                     QStringLiteral("stadtwerke"));
    ASSERT_EQ(dialog->table()->model()->rowCount(), 1);

    const std::filesystem::path csv = directory.path() / "liste.csv";
    chosen = csv;
    qobject_cast<QPushButton*>(dialog->control(kPaymentListSaveCsv))->click();
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("CSV-Tabelle (*.csv) ")));
    // The proposed name is built from the folder's own name, BUERO.DAT without its extension.
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("BUERO-Zahlungsliste.csv")));
    EXPECT_TRUE(boxes.calls.empty()) << "a new file is not asked about";
    // Read back with the journal's own reader, which shows that the saved table has the journal's
    // format and loses no field of the record.
    const payments::JournalContent back = payments::readJournalBytes(readAll(csv));
    EXPECT_TRUE(back.problems.empty());
    ASSERT_EQ(back.entries.size(), 1U);
    EXPECT_EQ(back.entries[0], on(samplePayment(), 1));

    // Again: the file is there now. "Nein" keeps it as it is, "Ja" replaces it.
    const std::string before = readAll(csv);
    // All three rows are shown again, so a replaced file would differ from the one-row file on
    // disk. With the filter left in place, "Nein" and "Ja" would leave the same bytes.
    qobject_cast<QLineEdit*>(dialog->control(kPaymentListSearch))->clear();
    boxes.answers.push_back({platform::IDNO, {}});
    qobject_cast<QPushButton*>(dialog->control(kPaymentListSaveCsv))->click();
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_NE(boxes.utf8(0).find(" gibt es schon. Soll sie ersetzt werden?"), std::string::npos);
    // The default button is the second one, so pressing Enter without reading keeps the existing
    // file.
    EXPECT_EQ(boxes.calls[0].flags & platform::kMessageBoxDefaultMask, platform::MB_DEFBUTTON2)
        << "Nein is the default";
    EXPECT_EQ(readAll(csv), before);
    boxes.answers.push_back({platform::IDYES, {}});
    qobject_cast<QPushButton*>(dialog->control(kPaymentListSaveCsv))->click();
    EXPECT_EQ(payments::readJournalBytes(readAll(csv)).entries.size(), 3U);

    // Never over the journal or the folder.
    const std::string journalBytes = readAll(journal);
    // Both files exist, yet the refusal comes instead of the question about replacing. The answers
    // are used up by now, so a question here would be reported as unexpected, and exactly one call
    // means a plain note.
    for (const std::filesystem::path& kept : {journal, folder}) {
        chosen = kept;
        boxes.calls.clear();
        qobject_cast<QPushButton*>(dialog->control(kPaymentListSaveCsv))->click();
        ASSERT_EQ(boxes.calls.size(), 1U);
        EXPECT_NE(boxes.utf8(0).find("gehört zum Ordner"), std::string::npos);
    }
    EXPECT_EQ(readAll(journal), journalBytes);
    EXPECT_EQ(readAll(folder), "folder bytes");
}

TEST_F(PaymentListTest, ADamagedOrMissingJournalIsSaidAndTheGoodRowsShown) {
    std::string bytes = readAll(journal);
    bytes.insert(bytes.find("\r\n") + 2, "kaputt\r\n");
    payments::testing::writeAll(journal, bytes);
    auto dialog = open();
    EXPECT_EQ(dialog->table()->model()->rowCount(), 3);
    EXPECT_TRUE(dialog->noteText().contains(QStringLiteral("Zeile 2:")))
        << dialog->noteText().toStdString();
    EXPECT_TRUE(dialog->control(kPaymentListNote)->isVisible());

    // A missing journal is the normal state before the first payment: no rows, and a note saying
    // so.
    std::filesystem::remove(journal);
    dialog = open();
    EXPECT_EQ(dialog->table()->model()->rowCount(), 0);
    EXPECT_TRUE(dialog->noteText().startsWith(QStringLiteral("Noch keine Zahlungen")));
}

TEST_F(PaymentListTest, KeyboardAndScreenReadersReachEveryControl) {
    const auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zahlungsliste"));
    EXPECT_TRUE(dialog->isSizeGripEnabled());
    auto* label = qobject_cast<QLabel*>(dialog->control(kPaymentListSearchLabel));
    // The buddy is what lets the label's keyboard shortcut move the focus into the search field.
    EXPECT_EQ(label->buddy(), dialog->control(kPaymentListSearch));
    EXPECT_EQ(dialog->control(kPaymentListSearch)->accessibleName(), QStringLiteral("Suchen:"));
    EXPECT_EQ(dialog->table()->accessibleName(), QStringLiteral("Zahlungen"));
    EXPECT_FALSE(dialog->table()->tabKeyNavigation()) << "Tab leaves the table";
    // Tab in reading order: search, table, the buttons.
    std::vector<QWidget*> order;
    QWidget* at = dialog->control(kPaymentListSearch);
    // Qt's focus chain is a ring, so the walk ends when it is back at the search field. The test
    // comes after the step because start and end are the same widget.
    do {
        // Labels and other widgets that Tab skips are in the chain too and are left out here.
        if (at->focusPolicy() & Qt::TabFocus) {
            order.push_back(at);
        }
        at = at->nextInFocusChain();
    } while (at != dialog->control(kPaymentListSearch));
    const std::vector<QWidget*> expected = {
        dialog->control(kPaymentListSearch), dialog->control(kPaymentListTable),
        dialog->control(kPaymentListSaveCsv), dialog->control(kPaymentListHelp),
        dialog->control(kPaymentListClose)};
    EXPECT_EQ(order, expected);
    // Texts not clipped: every button at least as wide as its text needs.
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_FALSE(button->accessibleName().isEmpty());
    }
    // F1 where the focus is, once the window is the active one.
    dialog->activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active. Without
    // this wait the key below could be sent to a null widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // One call with the list's own help context. The SEPA file dialog passes 204.
    EXPECT_EQ(helpShown, (std::vector<int>{203}));
}

TEST_F(PaymentListTest, EnterInTheSearchKeepsTheListOpenAndEscapeClosesIt) {
    const auto dialog = open();
    QTest::keyClicks(dialog->control(kPaymentListSearch), QStringLiteral("Kurz"));
    // In a QDialog, Return in a line edit can press a default button. Here it must leave the
    // dialog open, because people press it out of habit after a search.
    QTest::keyClick(dialog->control(kPaymentListSearch), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog->control(kPaymentListSearch), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(boxes.calls.empty());
}

// --- the SEPA file ---

class SepaFileTest : public PaymentDialogs {
protected:
    // Two transfers collected and not yet sent, 84.20 and 650.00 EUR, together 734.20. They keep
    // this order, so Stadtwerke is row 0 of the dialog and Hausverwaltung Kurz row 1.
    void SetUp() override {
        PaymentDialogs::SetUp();
        for (const PaymentRecord& record :
             {samplePayment(),
              samplePayment("Hausverwaltung Kurz", "DE02120300000000202051", "M-12", "650.00")}) {
            ASSERT_TRUE(payments::collectTransfer(journal, record).ok());
        }
    }

    // Works the pending transfers out of the journal on disk each time, so the result shows what a
    // dialog really stored and not what it holds in memory.
    [[nodiscard]] std::vector<PaymentRecord> pending() const {
        return payments::pendingTransfers(
            payments::readJournalBytes(payments::loadJournal(journal).bytes));
    }

    // The dialog gets the transfers pending at this moment, so entries added to the journal later
    // are not in its list. An empty payerIban stands for a payer account that was not set.
    std::unique_ptr<SepaFileDialog> open(std::string payerIban = "DE75512108001245126199") {
        SepaFileSource source;
        source.folder = folder;
        source.pending = pending();
        // Captures the IBAN by value, because the function lives on in the dialog after open has
        // returned and its parameter is gone.
        source.payerIbanOf = [payerIban](const PaymentRecord&) { return payerIban; };
        source.payerName = "Erika Mustermann";
        auto dialog =
            std::make_unique<SepaFileDialog>(std::move(source), services(), clock, nullptr);
        dialog->show();
        return dialog;
    }

    // The click runs the whole writing before it returns, with questions answered by boxes and the
    // file name by chosen. Both have to be set up beforehand.
    void write(SepaFileDialog& dialog) {
        qobject_cast<QPushButton*>(dialog.control(kSepaFileWrite))->click();
    }

    // Holds today at 3 December 2026, so that the proposed file name does not depend on the day
    // the tests run.
    struct FixedClock final : Clock {
        CalendarDay today() const override { return {3, 12, 2026}; }
    } clock;
};

TEST_F(SepaFileTest, WritesTheCheckedTransfersValidAndMarksThemSent) {
    const auto dialog = open();
    QTableWidget& list = *dialog->list();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog->sumText(), QStringLiteral("Summe der Auswahl: 734,20 EUR (2 Zahlungen)"));
    // Space on the current row takes its check away.
    list.setFocus();
    // Column 0 carries the check box, and the space bar acts on the current cell, so the current
    // cell is set before the key.
    list.setCurrentCell(1, 0);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.item(1, 0)->checkState(), Qt::Unchecked);
    // 734.20 less the unchecked 650.00 leaves 84.20. The sum follows the checks, not the rows
    // selected in the table.
    EXPECT_EQ(dialog->sumText(), QStringLiteral("Summe der Auswahl: 84,20 EUR (1 Zahlung)"));

    chosen = directory.path() / "dezember.xml";
    write(*dialog);
    ASSERT_EQ(asked.size(), 1U);
    // The date comes from the fixed clock, and the leading slash shows that the proposal includes
    // a directory.
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("/SEPA-2026-12-03.xml")))
        << asked[0].toStdString();
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.utf8(0), "1 Überweisung, Summe 84,20 EUR, Ausführung am 15.12.2026, in " +
                                 chosen->string() + " geschrieben.");
    EXPECT_FALSE(dialog->isVisible()) << "done: the dialog closes";
    const std::string xml = readAll(*chosen);
    // Count and sum stand twice in a SEPA credit transfer, once for the whole message and once for
    // its payment block. With one payment block both have to agree.
    EXPECT_EQ(test::elementTexts(xml, "NbOfTxs"), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(test::elementTexts(xml, "CtrlSum"), (std::vector<std::string>{"84.20", "84.20"}));
    EXPECT_FALSE(payments::checkSepaSums(xml).has_value());
    // Without a schema at hand the test prints a note and goes on, so a pass alone does not prove
    // that the file was checked against it.
    if (const std::optional<std::filesystem::path> schema = test::sepaSchema()) {
        const test::SchemaCheck check = test::validateAgainstSchema(*schema, *chosen);
        EXPECT_TRUE(check.valid) << check.output;
    } else {
        std::cout << "[ NOTE ] " << test::kNoSepaSchema << "\n";
    }
    // The unchecked one waits; once it is written too, nothing does.
    ASSERT_EQ(pending().size(), 1U);
    EXPECT_EQ(pending()[0].invoiceNumber, "M-12");
    const auto second = open();
    chosen = directory.path() / "januar.xml";
    write(*second);
    EXPECT_TRUE(pending().empty());
    // The dialog has closed itself by now but is still owned here, so its last result can be read.
    EXPECT_EQ(second->lastResult()->stage, payments::CollectedFileStage::done);
}

TEST_F(SepaFileTest, WhatCannotBeWrittenIsSaidAndNothingWrittenOrJournaled) {
    const std::string journalBefore = readAll(journal);
    // Compares with the journal as it was at the start, so it fits just the first case. The later
    // ones add a transfer to the journal and compare with withBad.
    const auto expectNothingWritten = [&](const char* what) {
        EXPECT_TRUE(asked.empty()) << what << ": no file name asked for";
        EXPECT_FALSE(std::filesystem::exists(directory.path() / "x.xml")) << what;
        EXPECT_EQ(readAll(journal), journalBefore) << what;
    };
    chosen = directory.path() / "x.xml";

    // No payer IBAN: the dialog says where it is set, and so does the refusal.
    auto dialog = open("");
    const QString whereToSet = QStringLiteral("Formular w\u00E4hlen (klassisch/SEPA)...");
    EXPECT_TRUE(
        qobject_cast<QLabel*>(dialog->control(kSepaFilePayerIban))->text().contains(whereToSet));
    // The payer is checked before the file picker opens, so nobody picks a name for a file that
    // cannot be written.
    write(*dialog);
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_NE(boxes.utf8(0).find("Die IBAN des Auftraggebers fehlt. Sie wird im Menü "
                                 "„Druckposition“ unter „Formular wählen"),
              std::string::npos)
        << boxes.utf8(0);
    expectNothingWritten("no payer IBAN");

    // A bad row: an IBAN failing its check.
    PaymentRecord bad = samplePayment("Falsch", "DE89370400440532013001", "F-1");
    // Collecting takes the record although the last digit makes the IBAN's check digits wrong, so
    // it is the writing that has to catch it.
    ASSERT_TRUE(payments::collectTransfer(journal, bad).ok());
    const std::string withBad = readAll(journal);
    boxes.calls.clear();
    // Opened anew because the dialog lists what was pending when it was made. The payer IBAN is
    // now the default one, which leaves the bad row as the sole reason to refuse.
    dialog = open();
    write(*dialog);
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_NE(boxes.utf8(0).find("IBAN"), std::string::npos) << boxes.utf8(0);
    EXPECT_NE(boxes.utf8(0).find("Die SEPA-Datei wurde nicht geschrieben."), std::string::npos);
    EXPECT_TRUE(asked.empty());
    // One bad row stops the whole file: the two good transfers are not written without it.
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "x.xml"));
    EXPECT_EQ(readAll(journal), withBad);

    // A date that is none.
    dialog->list()->item(2, 0)->setCheckState(Qt::Unchecked);
    // The bad row, third in the list, is unchecked just before, so the date is all that is left to
    // refuse. 31 February has the right form but no such day exists.
    qobject_cast<QLineEdit*>(dialog->control(kSepaFileDate))->setText(QStringLiteral("31.02.2027"));
    boxes.calls.clear();
    write(*dialog);
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_NE(boxes.utf8(0).find("„31.02.2027“ ist kein gültiges Datum"), std::string::npos);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(readAll(journal), withBad);
}

TEST_F(SepaFileTest, TransfersSentMeanwhileFromElsewhereAreNotWrittenAgain) {
    const auto dialog = open();
    // Another window writes the first of them into its file while this one is open.
    const std::vector<PaymentRecord> first(1, pending().front());
    // Appends the entries that mark the first transfer as sent in another file. The open dialog
    // still lists it as pending and checked.
    ASSERT_TRUE(
        payments::appendToJournal(
            journal, payments::sentTransfers(first, "anderswo.xml", {{3, 12, 2026}, 15, 0, 0}))
            .ok());
    // Taken after the other window's entry, so the comparison at the end shows that the dialog
    // added nothing of its own.
    const std::string journalBefore = readAll(journal);
    chosen = directory.path() / "dezember.xml";
    write(*dialog);
    ASSERT_EQ(boxes.calls.size(), 1U);
    // The dialog has to look at the journal again when it writes, since its own list is out of
    // date. The second transfer is still pending, but the file is refused as a whole rather than
    // written with fewer payments than shown.
    EXPECT_NE(boxes.utf8(0).find("„Stadtwerke Musterstadt“ über 84,20 EUR ist nicht mehr "
                                 "vorgemerkt"),
              std::string::npos)
        << boxes.utf8(0);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(std::filesystem::exists(*chosen));
    EXPECT_EQ(readAll(journal), journalBefore);
}

TEST_F(SepaFileTest, AnExistingFileIsAskedAboutAndNeinKeepsIt) {
    chosen = directory.path() / "dezember.xml";
    payments::testing::writeAll(*chosen, "the bank's old file\n");
    const std::string journalBefore = readAll(journal);
    const auto dialog = open();
    boxes.answers.push_back({platform::IDNO, {}});
    write(*dialog);
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_NE(boxes.utf8(0).find("gibt es schon. Soll sie ersetzt werden?"), std::string::npos);
    EXPECT_EQ(readAll(*chosen), "the bank's old file\n");
    // Declining must leave the journal alone too: a transfer marked as sent without a file would
    // not be paid.
    EXPECT_EQ(readAll(journal), journalBefore);
    EXPECT_EQ(pending().size(), 2U);
    EXPECT_TRUE(dialog->isVisible()) << "the choice stays for another name";
}

TEST_F(SepaFileTest, AJournalThatRefusesIsSaidAndCanBeTriedAgain) {
    // A journal longer than the file, so that a size limit stops only the journal's growth.
    std::vector<PaymentRecord> earlier;
    // The thirty entries make the journal long, and being form payments they add nothing to the
    // pending transfers counted below.
    for (int i = 0; i < 30; ++i) {
        earlier.push_back(
            on(samplePayment("Anderer", "DE44500105175407324931", "A-" + std::to_string(i)), 1));
    }
    ASSERT_TRUE(payments::appendToJournal(journal, earlier).ok());
    std::optional<test::FileSizeLimit> full;
    // Leaves the journal ten bytes to grow, too few for another entry. The size is measured at
    // each call because the journal has grown by the second one.
    const auto fillDisk = [&] { full.emplace(std::filesystem::file_size(journal) + 10); };

    const auto dialog = open();
    chosen = directory.path() / "dezember.xml";
    fillDisk();
    // The limit is lifted while the question is still open, so the "Ja" finds a journal that takes
    // the entries.
    boxes.answers.push_back({platform::IDYES, [&] { full.reset(); }});
    write(*dialog);
    // First the question about trying again, then the closing note. The file is written before the
    // journal, so a failure here leaves a good file whose transfers still count as unsent.
    ASSERT_EQ(boxes.calls.size(), 2U);
    EXPECT_NE(boxes.utf8(0).find("ist geschrieben, ihre Überweisungen stehen aber noch als "
                                 "nicht gesendet in der Liste. Noch einmal versuchen?"),
              std::string::npos)
        << boxes.utf8(0);
    EXPECT_NE(boxes.utf8(0).find("In das Zahlungsjournal"), std::string::npos) << boxes.utf8(0);
    EXPECT_TRUE(std::filesystem::exists(*chosen));
    EXPECT_NE(boxes.utf8(1).find("2 Überweisungen, Summe 734,20 EUR"), std::string::npos);
    EXPECT_EQ(boxes.utf8(1).find("vorgemerkt"), std::string::npos) << "the retry took";
    EXPECT_TRUE(pending().empty());

    // Given up: said, and the transfers stay pending.
    ASSERT_TRUE(
        payments::collectTransfer(journal, samplePayment("Neu", "DE75512108001245126199", "N-1"))
            .ok());
    const auto again = open();
    chosen = directory.path() / "januar.xml";
    boxes.calls.clear();
    // The journal fails for the second file as well. This time the answer below comes without an
    // action, so the limit stays until the dialog is through.
    fillDisk();
    boxes.answers.push_back({platform::IDNO, {}});
    write(*again);
    full.reset();
    ASSERT_EQ(boxes.calls.size(), 2U);
    EXPECT_NE(boxes.utf8(1).find("bleiben deshalb als noch nicht gesendet vorgemerkt"),
              std::string::npos)
        << boxes.utf8(1);
    EXPECT_TRUE(std::filesystem::exists(*chosen));
    // Just N-1 is left, as the first two were marked as sent by the retry. Its file exists all the
    // same, which is why the note has to say that it stays pending.
    EXPECT_EQ(pending().size(), 1U);
}

TEST_F(SepaFileTest, KeyboardAndScreenReadersReachEveryControl) {
    const auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("SEPA-Datei erstellen"));
    for (const int label : {kSepaFileListLabel, kSepaFileDateLabel, kSepaFilePayerLabel}) {
        // The return of a null buddy would leave the label's shortcut without a field to go to.
        EXPECT_NE(qobject_cast<QLabel*>(dialog->control(label))->buddy(), nullptr) << label;
    }
    EXPECT_EQ(dialog->control(kSepaFilePayerName)->accessibleName(),
              QStringLiteral("Name des Auftraggebers:"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->control(kSepaFilePayerName))->text(),
              QStringLiteral("Erika Mustermann"));
    EXPECT_TRUE(qobject_cast<QPushButton*>(dialog->control(kSepaFileWrite))->isDefault());
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        // A wrapping label may be narrower than its size hint, and a hidden one need not have been
        // laid out, so neither says anything about clipped text.
        if (!label->wordWrap() && label->isVisible()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    // F1 where the focus is, once the window is the active one.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(helpShown, (std::vector<int>{204}));
}

// Enter presses "SEPA-Datei erstellen..." from any field; Escape cancels and writes nothing.
TEST_F(SepaFileTest, EnterWritesAndEscapeCancels) {
    const auto dialog = open();
    // No file name is chosen in this test, so the picker reports a cancel. That one entry in asked
    // shows that Return reached the write button.
    QTest::keyClick(dialog->control(kSepaFileDate), Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1U) << "Enter asks for the file's name";
    EXPECT_TRUE(dialog->isVisible()) << "no name chosen: the dialog stays";
    QTest::keyClick(dialog->control(kSepaFilePayerName), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Neither the cancelled picker nor Escape marks a transfer as sent.
    EXPECT_EQ(pending().size(), 2U);
    EXPECT_TRUE(boxes.calls.empty());
}

// The menu's launcher opens the dialogs on the open folder: its journal, its pending transfers
// and its payer.
TEST_F(SepaFileTest, TheLauncherOpensTheDialogsOnTheOpenFolder) {
    shell::ApplicationState state;
    // The launcher gets nothing but the state, so it has to find the journal by this path. It is
    // the one the fixture has put two pending transfers into.
    ASSERT_TRUE(state.folderPath.assign(folder.string()));
    state.folderOpen = true;
    TransferTemplate record;
    (void)record.setText(TextField::recipientName, "Stadtwerke Musterstadt");
    (void)record.setText(TextField::payerName, "Erika Mustermann");
    ASSERT_TRUE(state.templates.insert(record).ok());
    // Index 0 is the template inserted just above, so the insert has to come first.
    ASSERT_TRUE(state.templates.setSepaAccountsAt(0, {"DE89370400440532013000", "", ""}));
    // This is the payer's IBAN expected below. The account set on the template differs from it, so
    // a mix-up of the two would show.
    state.templates.sepa().setSettings({SepaForm::sepa, "DE75512108001245126199"});

    // The main window over the whole screen: the dialogs open centred on it.
    QWidget owner;
    owner.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    owner.show();
    const QPoint ownerCentre = owner.geometry().center();
    std::vector<QPoint> centres;
    QtPaymentsLauncher launcher(&owner, nullptr, clock);
    // Minus one tells a dialog that was never reached from one with no rows.
    int seenRows = -1;
    QString payer;
    QString iban;
    // Set up before the launcher is called, because runSepaFile comes back only when its modal
    // dialog has closed. Everything needed is read out inside, as the dialog is not reachable
    // afterwards.
    support::ModalScript sepa({[&](QWidget* modal) {
        auto* dialog = dynamic_cast<SepaFileDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        seenRows = dialog->list()->rowCount();
        centres.push_back(dialog->geometry().center());
        payer = qobject_cast<QLineEdit*>(dialog->control(kSepaFilePayerName))->text();
        iban = qobject_cast<QLabel*>(dialog->control(kSepaFilePayerIban))->text();
        // Ends the modal dialog and with it the launcher's call. Without it the test would hang.
        dialog->reject();
        return true;
    }});
    launcher.runSepaFile(state);
    EXPECT_TRUE(sepa.finished());
    EXPECT_EQ(seenRows, 2);
    EXPECT_EQ(payer, QStringLiteral("Erika Mustermann"));
    // Shown in groups of four for reading, while the settings hold it without spaces.
    EXPECT_EQ(iban, QStringLiteral("IBAN des Auftraggebers: DE75 5121 0800 1245 1261 99"));

    int listed = -1;
    support::ModalScript list({[&](QWidget* modal) {
        auto* dialog = dynamic_cast<PaymentListDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        listed = dialog->table()->model()->rowCount();
        centres.push_back(dialog->geometry().center());
        dialog->reject();
        return true;
    }});
    launcher.runPaymentList(state);
    EXPECT_TRUE(list.finished());
    // The list shows the two collected transfers although neither has been sent.
    EXPECT_EQ(listed, 2);
    ASSERT_EQ(centres.size(), 2U);
    for (const QPoint& centre : centres) {
        // A rectangle with an even side has its middle between two pixels and Qt rounds it, so the
        // centres may differ by up to two pixels, x and y added together.
        EXPECT_LE((centre - ownerCentre).manhattanLength(), 2)
            << centre.x() << "," << centre.y() << " against " << ownerCentre.x() << ","
            << ownerCentre.y();
    }
}

} // namespace
} // namespace quor::platform::qt
