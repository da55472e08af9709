// Payments in the real editor dialog: a form printed into a PDF file and entered in the
// journal, the question before paying an invoice twice answered in the real message box, the
// GiroCode window's "Als bezahlt eintragen" and "In SEPA-Datei..." by their mnemonics.
#include "../printing/pdf_readback.h"
#include "payments/journal.h"
#include "platform/qt/giro_code/giro_code_window.h"
#include "platform/qt/payments/payment_list_dialog.h"
#include "platform/qt/payments/sepa_file_dialog.h"
#include "platform/windows1252.h"
#include "program/qt_editor_launcher.h"
#include "program/qt_payments_launcher.h"
#include "qt_editor_test_support.h"
#include "shell/application_state.h"
#include "tests/qt/qt_test_support.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quor::editor::testing {
namespace {

using payments::PaymentRecord;
using payments::PaymentWay;
using values::parseAmount;

// The same name is defined for the other payment tests; the unnamed namespace keeps the two apart
// when they are linked into one program.
constexpr std::string_view kIban = "DE89370400440532013000";

// SetUp prepares the payee and the path of a journal without creating the file, and
// openWithJournal then builds the editor and shows its dialog. A test that needs an earlier or a
// damaged journal writes it between the two.
class PaymentsEditorDialog : public QtEditorFixture {
protected:
    void SetUp() override {
        add({"Meier", "20", "Rechnung Nr. ", 0, {}, {}, {}, "Heiz\xF6l", "Erika"});
        ASSERT_TRUE(
            templates.setSepaAccountsAt(0, {std::string(kIban), "", "DE02120300000000202051"}));
        // The counter gives each test in this process its own directory, payments1, payments2 and
        // so on, so that no test finds the entries of another and is asked about them.
        static int number = 0;
        directory = scratchDirectory() / ("payments" + std::to_string(++number));
        std::filesystem::create_directories(directory);
        journal = directory / "ORDNER_1.journal.csv";
    }

    void openWithJournal() {
        // The printer is opened and checked first, because the editor turns a print away before
        // anything else when there is no printer.
        printer.openPrinterDevice();
        ASSERT_NE(printer.deviceHandle(), nullptr);
        EditorContext context{templates, folderPath, folderSaved, layout,
                              printer,   clock,      &giroCode};
        context.journal = journal;
        editor = std::make_unique<TransferEditor>(context);
        dialog = platform::qt::makeTransferEditorDialog(*editor, nullptr);
        // The GiroCode viewer needs the editor's window as its owner, so this can come only once
        // the dialog has been made.
        giroCode.setOwner(&dialog->window());
        dialog->setup();
        dialog->window().show();
        dialog->window().activateWindow();
        // Shortcuts such as Ctrl+G and Alt+S work only in the active window, so the tests must not
        // send keys before the window has become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog->window()));
    }

    void fillInvoice() {
        typeInto(kEditorInvoiceDateEdit, "1.12.1993");
        typeInto(kEditorInvoiceNumberEdit, "R-17");
        typeInto(kEditorInvoiceAmountEdit, "84.20");
    }

    // Stricter than a plain read: a damaged line fails the test here. The test with the damaged
    // journal therefore reads the bytes itself.
    [[nodiscard]] std::vector<PaymentRecord> entries() const {
        const payments::JournalFile file = payments::loadJournal(journal);
        EXPECT_TRUE(file.error.empty()) << file.error;
        const payments::JournalContent content = payments::readJournalBytes(file.bytes);
        EXPECT_TRUE(content.problems.empty());
        return content.entries;
    }

    [[nodiscard]] QString label(int id) { return widget<QLabel>(id)->text(); }

    platform::qt::QtGiroCodeViewer giroCode;
    std::filesystem::path directory;
    std::filesystem::path journal;
};

TEST_F(PaymentsEditorDialog, APrintedFormIsEnteredInTheJournal) {
    ASSERT_TRUE(printing::testing::popplerAvailable()) << "pdftotext (poppler-utils) needed";
    openWithJournal();
    fillInvoice();
    // The watcher has to be in place before the click, since a message box holds up the click
    // until it is answered. Here it is expected to have seen nothing.
    MessageBoxWatcher boxes;
    clickInto(kEditorPrintButton);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(label(kEditorPrintedCountText), QStringLiteral("1"));

    const std::optional<std::vector<printing::testing::PdfWord>> words =
        printing::testing::pdfWords(pdf);
    ASSERT_TRUE(words.has_value());
    // Compares whole words as they stand in the PDF, so "84.20" is not found as a part of a longer
    // number.
    const auto printed = [&](const char* text) {
        return std::any_of(words->begin(), words->end(),
                           [&](const printing::testing::PdfWord& w) { return w.text == text; });
    };
    EXPECT_TRUE(printed("Meier"));
    EXPECT_TRUE(printed("84.20"));

    const std::vector<PaymentRecord> journaled = entries();
    ASSERT_EQ(journaled.size(), 1U);
    EXPECT_EQ(journaled[0].way, PaymentWay::form);
    EXPECT_EQ(journaled[0].recipientName, "Meier");
    EXPECT_EQ(journaled[0].iban, kIban);
    EXPECT_EQ(journaled[0].amount, parseAmount("84.20").value);
    EXPECT_EQ(journaled[0].invoiceNumber, "R-17");
    EXPECT_EQ(journaled[0].invoiceDate, 19931201);
    EXPECT_EQ(journaled[0].dueDate, 19931222);
    // The number was typed without blanks, so "Rechnung Nr. " and "R-17" and " vom 1.12.1993" join
    // with single ones.
    EXPECT_EQ(journaled[0].referenceLine, "Rechnung Nr. R-17 vom 1.12.1993");
    EXPECT_EQ(journaled[0].purpose, "Heiz\xF6l");
}

TEST_F(PaymentsEditorDialog, APaidInvoiceIsAskedAboutWithNeinAsTheDefault) {
    // The way is left at its default. The "(Formular)" in the expected question shows that this
    // default is the printed form.
    PaymentRecord earlier;
    earlier.time = {{3, 12, 1993}, 9, 30, 0};
    earlier.recipientName = "Meier";
    earlier.iban = kIban;
    earlier.amount = parseAmount("84.20").value;
    earlier.invoiceNumber = "R-17";
    ASSERT_TRUE(payments::appendToJournal(journal, std::span(&earlier, 1)).ok());
    openWithJournal();
    fillInvoice();
    {
        // The block ends this watcher before the second one is made, so each answers and counts
        // only the boxes of its own click.
        MessageBoxWatcher boxes; // answers with the default
        clickInto(kEditorPrintButton);
        ASSERT_EQ(boxes.shown.size(), 1U);
        EXPECT_EQ(boxes.shown[0].text,
                  QStringLiteral("Die Rechnung R-17 von \u201EMeier\u201C \u00FC"
                                 "ber 84,20 EUR wurde am 03.12.1993 bereits bezahlt (Formular). "
                                 "Trotzdem noch einmal bezahlen?"));
        // The button's text includes the ampersand that marks its mnemonic.
        EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("&Nein"));
    }
    // Three traces have to agree that the refusal changed nothing: there is no PDF, the label is
    // at 0 and the journal holds just the earlier entry.
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "nothing printed";
    EXPECT_EQ(label(kEditorPrintedCountText), QStringLiteral("0"));
    EXPECT_EQ(entries().size(), 1U);
    {
        MessageBoxWatcher boxes;
        boxes.answers = {QStringLiteral("Ja")};
        // The form is still filled in after the "Nein", so a second click asks the same question
        // about the same invoice without any typing.
        clickInto(kEditorPrintButton);
        EXPECT_EQ(boxes.shown.size(), 1U);
    }
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(label(kEditorPrintedCountText), QStringLiteral("1"));
    // The earlier payment and the one just confirmed; paying twice adds an entry and does not
    // replace the first.
    EXPECT_EQ(entries().size(), 2U);
}

TEST_F(PaymentsEditorDialog, ADamagedJournalIsToldAndTheFormStillPrints) {
    {
        std::ofstream out(journal, std::ios::binary);
        out << "\xEF\xBB\xBF" << payments::journalHeader() << "\r\nkaputt\r\n";
    }
    openWithJournal();
    fillInvoice();
    MessageBoxWatcher boxes;
    clickInto(kEditorPrintButton);
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Achtung!"));
    EXPECT_TRUE(boxes.shown[0].text.startsWith(
        QStringLiteral("Das Zahlungsjournal %1 ist besch\u00E4digt: Zeile 2")
            .arg(QString::fromStdString(journal.string()))))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(label(kEditorPrintedCountText), QStringLiteral("1"));
    // Does not go through entries(), which would fail on the bad line that is still in the file.
    // The new entry is read correctly after it.
    const payments::JournalContent content =
        payments::readJournalBytes(payments::loadJournal(journal).bytes);
    ASSERT_EQ(content.entries.size(), 1U);
    EXPECT_EQ(content.entries[0].invoiceNumber, "R-17");
}

TEST_F(PaymentsEditorDialog, TheGiroCodeWindowEntersThePaymentWhenTold) {
    openWithJournal();
    fillInvoice();
    // "Als bezahlt eintragen" in the window; the first time it is closed instead.
    for (const bool paid : {false, true}) {
        // The editor is active again once the window is gone, as the desktop makes it.
        dialog->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog->window()));
        bool offered = false;
        // The key press below does not return until the GiroCode window is closed, so the answer
        // has to come from a timer that runs inside the window's own event loop.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* window =
                dynamic_cast<platform::qt::GiroCodeWindow*>(QApplication::activeModalWidget());
            // Until the window is up, the active modal widget is missing, of another type or not
            // yet visible. Returning leaves the timer running for another look 10 ms later.
            if (window == nullptr || !window->isVisible()) {
                return;
            }
            // Stopped before the window is answered, so that a later tick cannot answer it a
            // second time.
            answer.stop();
            QPushButton* button = window->paidButton();
            // With autoDefault off, pressing Enter elsewhere in the window does not fall to this
            // button and enter a payment by accident.
            offered = button != nullptr &&
                      button->text() == QStringLiteral("Als bezahlt &eintragen") &&
                      !button->autoDefault();
            // A missing button also closes the window. The test then fails on the offer below
            // instead of waiting forever for a window nobody closes.
            if (!paid || button == nullptr) {
                window->reject();
                return;
            }
            // Its mnemonic, Alt+E, is the window's own.
            for (const QPushButton* other : window->findChildren<QPushButton*>()) {
                // Two buttons with the same mnemonic would make the key ambiguous, and Qt then
                // moves the focus between them instead of clicking one.
                EXPECT_TRUE(other == button || QKeySequence::mnemonic(other->text()) !=
                                                   QKeySequence::mnemonic(button->text()))
                    << other->text().toStdString();
            }
            EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | Qt::Key_E));
            button->click();
        });
        answer.start();
        QTest::keyClick(&dialog->window(), Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(offered);
        // After the first pass nothing has been written and the file may not exist, so an empty
        // list stands in for it.
        const std::vector<PaymentRecord> journaled =
            std::filesystem::exists(journal) ? entries() : std::vector<PaymentRecord>{};
        // The first pass closes the window and leaves nothing; the second confirms it and leaves
        // one entry. No question comes between them, as the first showing was not entered.
        ASSERT_EQ(journaled.size(), paid ? 1U : 0U);
        if (paid) {
            EXPECT_EQ(journaled[0].way, PaymentWay::giroCode);
            EXPECT_EQ(journaled[0].invoiceNumber, "R-17");
        }
    }
    EXPECT_EQ(label(kEditorPrintedCountText), QStringLiteral("0"));
}

TEST_F(PaymentsEditorDialog, InSepaFileCollectsByItsMnemonicAndCountsBesidePrinting) {
    openWithJournal();
    auto* button = widget<QPushButton>(kEditorSepaFileButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("In &SEPA-Datei..."));
    // The accessible name is the text without the ampersand, which would otherwise be read out.
    EXPECT_EQ(button->accessibleName(), QStringLiteral("In SEPA-Datei..."));
    // Beside "drucken", in the column to its right.
    const QRect print = dialog->control(kEditorPrintButton)->geometry();
    EXPECT_EQ(button->geometry().top(), print.top());
    // QRect::right() is the last column inside the rectangle, left plus width minus 1. For a
    // button at 10 that is 80 wide it is 89, so a neighbour starting at 90 passes and an
    // overlapping one fails.
    EXPECT_GT(button->geometry().left(), print.right());
    EXPECT_LE(button->geometry().right(), dialog->window().width());
    EXPECT_EQ(label(kEditorCollectedCountText), QStringLiteral("0"));

    fillInvoice();
    MessageBoxWatcher boxes;
    // A mnemonic clicks the button a moment later, as a click shows it pressed.
    QTest::keyClick(&dialog->window(), Qt::Key_S, Qt::AltModifier);
    // Runs the event loop until the count is reached or the time is up; a plain comparison right
    // after the key press would come too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->collectedCount() == 1; }));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(label(kEditorCollectedCountText), QStringLiteral("1"));
    EXPECT_EQ(label(kEditorPrintedCountText), QStringLiteral("0"));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    const std::vector<PaymentRecord> journaled = entries();
    ASSERT_EQ(journaled.size(), 1U);
    EXPECT_EQ(journaled[0].way, PaymentWay::sepaFile);
    EXPECT_TRUE(journaled[0].sepaFile.empty());

    // The same invoice again: asked, and "Nein" collects nothing.
    QTest::keyClick(&dialog->window(), Qt::Key_S, Qt::AltModifier);
    // The watcher is the one from before the first transfer, which showed no box, so the single
    // box now belongs to this second attempt. It is answered with its default, "Nein".
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }));
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Die Rechnung R-17")));
    EXPECT_EQ(label(kEditorCollectedCountText), QStringLiteral("1"));
    EXPECT_EQ(entries().size(), 1U);
}

// The menu's launchers work on one journal: what the editor puts aside is what the SEPA file
// dialog and the payment list show, for a folder whose name the file system spells otherwise
// than the program and for one opened by a relative name from another directory.
TEST(PaymentLaunchers, TheEditorAndThePaymentDialogsShareTheFoldersJournal) {
    struct Case {
        const char* what;
        std::string_view fileName;   // UTF-8
        std::string_view folderPath; // Windows-1252; empty: the whole path
        bool identified;             // read from a file, which the state remembers
    };
    // The Ü is the two bytes C3 9C in the file's name and a single byte in the program's
    // Windows-1252 path, so the launchers must convert it to find the same journal. With the
    // relative name, the path alone would lead into the working directory; the full one comes from
    // the remembered file.
    const Case cases[] = {
        {"an umlaut in the name", "B\xC3\x9CRO.DAT", {}, false},
        {"a relative name", "ORDNER.DAT", "ORDNER.DAT", true},
    };
    static int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path directory =
            scratchDirectory() / ("launchers" + std::to_string(++number));
        std::filesystem::create_directories(directory);
        // Just a path: the test does not create the folder file itself, and the journal's place
        // follows from the name.
        const std::filesystem::path file = directory / c.fileName;
        shell::ApplicationState state;
        // value() throws if the path cannot be written in Windows-1252, so a scratch directory
        // with such a name fails here and not later in the launchers.
        ASSERT_TRUE(state.folderPath.assign(
            c.folderPath.empty() ? platform::utf8ToWindows1252(file.string()).bytes.value()
                                 : std::string(c.folderPath)));
        if (c.identified) {
            state.folderFile = folder::FolderFileIdentity{file, {}, {}, 0};
        }
        state.folderOpen = true;
        ASSERT_TRUE(state.templates.insert(makeTemplate({"Meier", "20"})).ok());
        ASSERT_TRUE(state.templates.setSepaAccountsAt(
            0, {std::string(kIban), "", "DE02120300000000202051"}));
        PdfPrinters printers(directory / "unused.pdf");
        printing::PrinterDevice printer(printers);
        printer.openPrinterDevice();
        const values::FixedClock clock({22, 12, 1993});

        // Finds a control by the id stored as a property on the widget. Children without the
        // property read as 0, which is no id to search for. The null result also serves to tell
        // whether a dialog is the editor at all.
        const auto control = [](QWidget* window, int id) -> QWidget* {
            for (QWidget* child : window->findChildren<QWidget*>()) {
                if (child->property(platform::qt::kControlIdProperty).toInt() == id) {
                    return child;
                }
            }
            return nullptr;
        };
        // Starts at -1, so that a script that was never run can be told from a dialog that showed
        // 0. The two counts further down do the same.
        int collected = -1;
        // The script must be set up before the launcher is called, since that call returns only
        // after the dialog is closed. Returning false means this is not the dialog waited for;
        // true ends the step.
        platform::qt::support::ModalScript editorScript({[&](QWidget* modal) {
            if (control(modal, kEditorSepaFileButton) == nullptr) {
                return false;
            }
            for (const auto& [id, text] : {std::pair{kEditorInvoiceDateEdit, "1.12.1993"},
                                           std::pair{kEditorInvoiceNumberEdit, "R-17"},
                                           std::pair{kEditorInvoiceAmountEdit, "84.20"}}) {
                QWidget* edit = control(modal, id);
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClicks(edit, text);
            }
            // click() acts at once, unlike a mnemonic, so the label can be read on the next line
            // without waiting.
            qobject_cast<QPushButton*>(control(modal, kEditorSepaFileButton))->click();
            collected =
                qobject_cast<QLabel*>(control(modal, kEditorCollectedCountText))->text().toInt();
            // Closes the editor, which lets runTransferEditor return.
            QTest::keyClick(modal, Qt::Key_Escape);
            return true;
        }});
        platform::qt::QtEditorLauncher editorLauncher(nullptr, printer, clock);
        editorLauncher.runTransferEditor(state);
        ASSERT_TRUE(editorScript.finished());
        ASSERT_EQ(collected, 1);
        // The journal must lie beside the real file in both cases; the checks below would
        // otherwise compare dialogs that agree on a wrong place.
        ASSERT_TRUE(std::filesystem::exists(payments::journalPathFor(file)));

        QWidget owner;
        platform::qt::QtPaymentsLauncher launcher(&owner, nullptr, clock);
        int pending = -1;
        platform::qt::support::ModalScript sepaScript({[&](QWidget* modal) {
            auto* sepa = dynamic_cast<platform::qt::SepaFileDialog*>(modal);
            if (sepa == nullptr) {
                return false;
            }
            // One row, the transfer the editor has just put aside and that is not yet in any SEPA
            // file.
            pending = sepa->list()->rowCount();
            // Leaves without writing a file, so the payment list that follows reads the same
            // journal entry unchanged.
            sepa->reject();
            return true;
        }});
        launcher.runSepaFile(state);
        EXPECT_TRUE(sepaScript.finished());
        EXPECT_EQ(pending, 1);
        int listed = -1;
        platform::qt::support::ModalScript listScript({[&](QWidget* modal) {
            auto* list = dynamic_cast<platform::qt::PaymentListDialog*>(modal);
            if (list == nullptr) {
                return false;
            }
            listed = list->table()->model()->rowCount();
            list->reject();
            return true;
        }});
        launcher.runPaymentList(state);
        EXPECT_TRUE(listScript.finished());
        EXPECT_EQ(listed, 1);
    }
}

} // namespace
} // namespace quor::editor::testing
