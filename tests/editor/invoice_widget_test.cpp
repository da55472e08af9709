// Reading an invoice into the real editor: button, Ctrl+R, a dropped file and command 202 open
// the real review dialog, which shows what was read and fills the form only on "Übernehmen".
#include "editor/invoice_review.h"
#include "platform/qt/editor/invoice_dialogs.h"
#include "program/qt_invoice_import.h"
#include "qt_editor_test_support.h"
#include "resources/editor/invoice_review_dialog.h"
#include "shell/application_state.h"
#include "tests/support/ubl_namespaces.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>
#include <fstream>
#include <functional>
#include <map>

namespace quor::editor::testing {
namespace {

using namespace resources;

// A small UBL invoice of "Müller Bau GmbH & Co. KG"; the parts in braces vary per test.
std::string ublInvoice(std::string_view iban, std::string_view means = "58",
                       std::string_view terms = "#SKONTO#TAGE=14#PROZENT=2.00#\n") {
    // The invoice names the seller "Müller Bau GmbH & Co. KG" but the account holder "Müller Bau
    // GmbH", so a test can tell which name was used. Issue and due date lie 30 days apart.
    std::string out =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
        quor::test::ublPrefixedInvoiceStart() +
        "\n"
        " <cbc:ID>R-2026-0815</cbc:ID>\n"
        " <cbc:IssueDate>2026-12-14</cbc:IssueDate>\n"
        " <cbc:DueDate>2027-01-13</cbc:DueDate>\n"
        " <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>\n"
        " <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>\n"
        " <cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity><cbc:RegistrationName>"
        "M\xC3\xBCller Bau GmbH &amp; Co. KG</cbc:RegistrationName></cac:PartyLegalEntity>"
        "</cac:Party></cac:AccountingSupplierParty>\n"
        " <cac:PaymentMeans><cbc:PaymentMeansCode>{means}</cbc:PaymentMeansCode>"
        "<cbc:PaymentID>Kunde 4711</cbc:PaymentID>"
        "<cac:PayeeFinancialAccount><cbc:ID>{iban}</cbc:ID>"
        "<cbc:Name>M\xC3\xBCller Bau GmbH</cbc:Name></cac:PayeeFinancialAccount>"
        "</cac:PaymentMeans>\n"
        " <cac:PaymentTerms><cbc:Note>{terms}</cbc:Note></cac:PaymentTerms>\n"
        " <cac:LegalMonetaryTotal><cbc:PayableAmount currencyID=\"EUR\">2594.20"
        "</cbc:PayableAmount></cac:LegalMonetaryTotal>\n"
        "</ubl:Invoice>\n";
    // Replaces the first occurrence of a marker. The marker must be in the text, since replacing
    // at npos throws, and the value goes in unescaped, so it has to be valid XML content already.
    const auto put = [&out](std::string_view key, std::string_view value) {
        out.replace(out.find(key), key.size(), value);
    };
    put("{means}", means);
    put("{iban}", iban);
    put("{terms}", terms);
    return out;
}

// Written without blanks, as the invoice and the folder hold it. The dialogs show it in groups of
// four, which is why the expectations below spell it differently.
constexpr std::string_view kIban = "DE89370400440532013000";

// Binary mode keeps the bytes exactly as given. The stream is a temporary and closes at the end of
// its statement, so the file is complete when the path is returned. An existing file of the same
// name is overwritten.
std::filesystem::path writeInvoice(const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = scratchDirectory() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// The review as the program runs it, with a script standing for the user once it shows.
class ScriptedImport final : public InvoiceImport {
public:
    // Answers with the file the test has set, without showing a dialog. The counter lets a test
    // prove that a dropped file does not ask again.
    std::optional<std::filesystem::path> chooseInvoiceFile() override {
        ++fileDialogs;
        return file;
    }
    // Runs the real review dialog modally and returns its result, so the click or key that started
    // the import does not return until the script has ended the review.
    int runInvoiceReview(platform::DialogHandler& review) override {
        ++reviews;
        const std::unique_ptr<platform::qt::QtDialog> dialog =
            platform::qt::makeInvoiceReviewDialog(review, owner, [this] { ++helps; });
        dialog->setup();
        // The timer fires once exec() has started its event loop, with the dialog already showing.
        // The local dialog is captured by reference, which holds because exec() returns before it
        // is destroyed.
        QTimer::singleShot(0, &dialog->window(), [this, &dialog] {
            // Keys go to the active window, as they would for the user; the user acts anyway,
            // so that the review ends and the test reports instead of hanging.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog->window()));
            if (user) {
                user(*dialog);
            }
        });
        return dialog->exec();
    }

    // Set before the import is started. The path need not exist, which one test uses.
    std::optional<std::filesystem::path> file;
    // Plays the user while the review is open. It has to end the review itself, by take over,
    // cancel or a key, or exec() keeps waiting.
    std::function<void(platform::qt::QtDialog&)> user;
    // The editor's window, known once the editor's dialog has been built. The review is opened on
    // it and has to be centred over it.
    QWidget* owner = nullptr;
    int fileDialogs = 0;
    int reviews = 0;
    int helps = 0;
};

// A missing control or one of another kind gives an empty text, so a comparison fails with a
// message instead of the test crashing on a null pointer.
QString labelText(platform::qt::QtDialog& dialog, int id) {
    auto* label = qobject_cast<QLabel*>(dialog.control(id));
    return label != nullptr ? label->text() : QString();
}

QString editText(platform::qt::QtDialog& dialog, int id) {
    auto* edit = qobject_cast<QLineEdit*>(dialog.control(id));
    return edit != nullptr ? edit->text() : QString();
}

// Sends a real mouse click instead of calling the button's slot. The assertion leaves just this
// helper, so the calling test goes on after a missing button.
void click(platform::qt::QtDialog& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(dialog.control(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs the import from the real editor window through to the filled form, with ScriptedImport
// answering the two dialogs in between.
class InvoiceImportTest : public QtEditorFixture {
protected:
    // Lies after the invoice date, 14.12.2026, so "sofort", which takes this day, can be told from
    // a date counted from the invoice.
    static constexpr values::CalendarDay kReadOn{20, 12, 2026};

    void openWithImport() {
        printer.openPrinterDevice();
        EditorContext context{templates, folderPath, folderSaved, layout, printer, readClock};
        // The context is copied or read when the editor is built, so the import has to be entered
        // before that.
        context.invoiceImport = &invoices;
        editor = std::make_unique<TransferEditor>(context);
        dialog = platform::qt::makeTransferEditorDialog(*editor, nullptr);
        // Dropped files skip the choice of a file and enter the import one step later, with the
        // path already known.
        platform::qt::acceptDroppedFiles(dialog->window(), [this](const std::filesystem::path& f) {
            editor->readInvoiceFrom(f);
        });
        dialog->setup();
        invoices.owner = &dialog->window();
        dialog->window().show();
        dialog->window().activateWindow();
        // Keys go to the active window, so the tests that press Ctrl+R or type must not start
        // earlier.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog->window()));
    }

    // Adds a template and then gives it its IBAN. The index is looked up by name because the
    // position of the new template in the collection is not taken for granted.
    void addPayee(std::string_view name, std::string_view iban) {
        add({name, "1"});
        const int index = indexOfName(name);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(
            templates.setSepaAccountsAt(index, folder::SepaAccounts{std::string(iban), "", ""}));
    }

    // Returns the first template with exactly this name, or -1. Names are in the single-byte code
    // page, so an "ü" has to be passed as \xFC and not as UTF-8.
    [[nodiscard]] int indexOfName(std::string_view name) const {
        for (int i = 0; i < templates.count(); ++i) {
            if (templates.at(i)->recipientName() == name) {
                return i;
            }
        }
        return -1;
    }

    // Every edit of the editor, to see that nothing changed.
    std::vector<std::string> formTexts() {
        // Covers the line edits but not the radio buttons. The order follows the window's child
        // widgets, so two lists from the same window can be compared entry by entry.
        std::vector<std::string> out;
        for (QLineEdit* edit : dialog->window().findChildren<QLineEdit*>()) {
            out.push_back(edit->text().toStdString());
        }
        return out;
    }

    values::FixedClock readClock{kReadOn};
    ScriptedImport invoices;
};

TEST_F(InvoiceImportTest, ShowsTheInvoiceAndTakesOverACorrection) {
    // Comes first so that the matching template is not the one the editor starts on. The check for
    // index 1 then proves that the editor has moved.
    addPayee("Adler", "DE02120300000000202051");
    addPayee("Mueller Bau", kIban);
    openWithImport();
    invoices.file = writeInvoice("matched.xml", ublInvoice(kIban));
    QString template_;
    QString iban;
    bool fourteenDays = false;
    // The script runs inside the click on the invoice button below, while this function is still
    // active, so capturing its locals by reference is sound.
    invoices.user = [&](platform::qt::QtDialog& review) {
        iban = labelText(review, kReviewInvoiceIban);
        template_ = labelText(review, kReviewTemplateText);
        fourteenDays = qobject_cast<QRadioButton*>(review.control(kReviewTerm14Radio))->isChecked();
        EXPECT_EQ(editText(review, kReviewDiscountEdit), QStringLiteral("2"));
        // The name comes from the matched template, not from the invoice, which writes "Müller".
        EXPECT_EQ(editText(review, kReviewNameEdit), QStringLiteral("Mueller Bau"));
        auto* number = qobject_cast<QLineEdit*>(review.control(kReviewNumberEdit));
        number->selectAll();
        // With the text selected, the first key replaces it. Without that the correction would be
        // added to the number that was read.
        QTest::keyClicks(number, QStringLiteral("R-0815"));
        click(review, kReviewTakeOverButton);
    };
    click(*dialog, kEditorInvoiceButton);
    EXPECT_EQ(invoices.reviews, 1);
    EXPECT_EQ(iban, QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_TRUE(template_.contains(QStringLiteral("nach IBAN"))) << template_.toStdString();
    EXPECT_TRUE(fourteenDays);

    EXPECT_EQ(editor->currentIndex(), 1);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Mueller Bau");
    EXPECT_EQ(shown(kEditorInvoiceNumberEdit), "R-0815");
    EXPECT_EQ(shown(kEditorInvoiceDateEdit), "14.12.2026");
    EXPECT_EQ(shown(kEditorInvoiceAmountEdit), "2594.20");
    EXPECT_TRUE(dialog->isButtonChecked(kEditorTerm14Radio));
    EXPECT_TRUE(dialog->isButtonChecked(kEditorDiscount2Radio));
    // The 14 days count from the invoice date: 14.12. plus 14 is 28.12., not the due date the
    // invoice states.
    EXPECT_EQ(shown(kEditorFormDateEdit), "28.12.2026");
    // 2594.20 less 2 percent is 2542.316, shown as 2542.32.
    EXPECT_EQ(shown(kEditorAmountEdit), "2542.32");
    EXPECT_EQ(shown(kEditorPurposeLine1Edit), "Kunde 4711");
    // The corrected number has to reach the reference line as well, not just the number field.
    EXPECT_NE(shown(kEditorReferenceLineEdit).find("R-0815"), std::string::npos);
    // Nothing in the folder changed.
    EXPECT_EQ(templates.count(), 2);
    EXPECT_TRUE(folderSaved);
}

TEST_F(InvoiceImportTest, CancelLeavesTheFormAsItWas) {
    addPayee("Mueller Bau", kIban);
    openWithImport();
    // The check digits are wrong: the review says so.
    invoices.file = writeInvoice("wrong.xml", ublInvoice("DE89370400440532013001"));
    // Taken once the editor is open, so it holds the form as the user saw it before the import.
    const std::vector<std::string> before = formTexts();
    QString warnings;
    invoices.user = [&](platform::qt::QtDialog& review) {
        warnings = labelText(review, kReviewWarnings);
        auto* amount = qobject_cast<QLineEdit*>(review.control(kReviewAmountEdit));
        amount->selectAll();
        // A change made in the review before cancelling, to show that edits there do not reach the
        // form on their own.
        QTest::keyClicks(amount, QStringLiteral("1.00"));
        click(review, kReviewCancelButton);
    };
    click(*dialog, kEditorInvoiceButton);
    EXPECT_EQ(invoices.reviews, 1);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Pr\u00FCfziffernprobe")))
        << warnings.toStdString();
    EXPECT_EQ(formTexts(), before);
    EXPECT_TRUE(folderSaved);
}

// Enter in a field takes the invoice over as "Übernehmen" does; Escape is "Abbrechen".
TEST_F(InvoiceImportTest, EnterTakesOverAndEscapeCancels) {
    addPayee("Mueller Bau", kIban);
    openWithImport();
    invoices.file = writeInvoice("keys.xml", ublInvoice(kIban));
    const std::vector<std::string> before = formTexts();
    // Escape comes first because it must leave the form as it was in the list taken above. Return
    // fills the form, after which that list no longer fits.
    for (const auto& [key, takenOver] :
         {std::pair{Qt::Key_Escape, false}, std::pair{Qt::Key_Return, true}}) {
        // The key is copied under its own name because C++17 does not let a lambda capture a
        // structured binding directly.
        invoices.user = [key = key](platform::qt::QtDialog& review) {
            auto* number = qobject_cast<QLineEdit*>(review.control(kReviewNumberEdit));
            number->setFocus();
            number->selectAll();
            QTest::keyClicks(number, QStringLiteral("R-77"));
            QTest::keyClick(number, key);
            // If the key did nothing, the review would keep its event loop running and the test
            // would hang. It is reported and cancelled instead.
            if (review.window().isVisible()) {
                ADD_FAILURE() << "the key left the review open";
                click(review, kReviewCancelButton);
            }
        };
        click(*dialog, kEditorInvoiceButton);
        if (takenOver) {
            EXPECT_EQ(shown(kEditorInvoiceNumberEdit), "R-77");
            EXPECT_EQ(shown(kEditorInvoiceAmountEdit), "2594.20");
        } else {
            EXPECT_EQ(formTexts(), before);
        }
    }
    EXPECT_EQ(invoices.reviews, 2);
}

// The pattern of invoice fraud: the payee's template, found by its name, has another IBAN.
TEST_F(InvoiceImportTest, WarnsOfAChangedIban) {
    // The name equals the account holder's on the invoice, here in the code page and there in
    // UTF-8, so the comparison has to work across both. The IBAN differs, which leaves the name as
    // the sole way to find this template.
    addPayee("M\xFCller Bau GmbH", "DE02120300000000202051");
    openWithImport();
    invoices.file = writeInvoice("changed.xml", ublInvoice(kIban));
    QString warnings;
    QString template_;
    invoices.user = [&](platform::qt::QtDialog& review) {
        warnings = labelText(review, kReviewWarnings);
        template_ = labelText(review, kReviewTemplateText);
        click(review, kReviewCancelButton);
    };
    click(*dialog, kEditorInvoiceButton);
    EXPECT_TRUE(template_.contains(QStringLiteral("nach Name"))) << template_.toStdString();
    // The warning names the old and the new IBAN in full, so the user can compare them without
    // opening the template.
    EXPECT_TRUE(warnings.contains(QStringLiteral(
        "weicht vom Vordruck ab (bisher DE02 1203 0000 0000 2020 51, jetzt DE89 3704 0044 0532 "
        "0130 00)")))
        << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("auf bekanntem Weg nachfragen")));
}

TEST_F(InvoiceImportTest, ADirectDebitFillsNothing) {
    addPayee("Mueller Bau", kIban);
    openWithImport();
    // Payment means 59 stands for a direct debit here, where the other invoices carry 58. The rest
    // of the invoice is unchanged, so the refusal can come from nothing else.
    invoices.file = writeInvoice("debit.xml", ublInvoice(kIban, "59"));
    const std::vector<std::string> before = formTexts();
    QString warnings;
    // Has to exist before the click, since the message box appears and is answered while the
    // review's script is running.
    MessageBoxWatcher boxes;
    invoices.user = [&](platform::qt::QtDialog& review) {
        warnings = labelText(review, kReviewWarnings);
        click(review, kReviewTakeOverButton);
        // The review stays; the user can only cancel.
        EXPECT_FALSE(review.hasEnded());
        // Taking over was refused, so this click is what ends the review.
        click(review, kReviewCancelButton);
    };
    click(*dialog, kEditorInvoiceButton);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Der Betrag wird abgebucht")));
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Der Betrag wird abgebucht \u2013 nicht \u00FCberweisen."));
    EXPECT_EQ(formTexts(), before);
}

TEST_F(InvoiceImportTest, NewTemplateAddsThePayeeToTheFolderInMemory) {
    // Neither the name nor an IBAN of this template fits the invoice, so the review has no match
    // to propose.
    add({"Adler", "1"});
    openWithImport();
    invoices.file = writeInvoice("new.xml", ublInvoice(kIban));
    QString template_;
    MessageBoxWatcher boxes;
    invoices.user = [&](platform::qt::QtDialog& review) {
        // The account holder's name, exactly as the invoice has it.
        EXPECT_EQ(editText(review, kReviewNameEdit), QStringLiteral("M\u00FCller Bau GmbH"));
        // Choosing a new template keeps the review open and changes what it proposes. The template
        // is added when the invoice is taken over.
        click(review, kReviewNewTemplateButton);
        template_ = labelText(review, kReviewTemplateText);
        click(review, kReviewTakeOverButton);
    };
    click(*dialog, kEditorInvoiceButton);
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("genau so lauten")));
    EXPECT_TRUE(template_.startsWith(QStringLiteral("Neuer Vordruck"))) << template_.toStdString();
    // The folder now has the new template in memory but is marked as unsaved, so nothing has been
    // written to its file yet.
    ASSERT_EQ(templates.count(), 2);
    EXPECT_FALSE(folderSaved);
    const int index = indexOfName("M\xFCller Bau GmbH");
    ASSERT_GE(index, 0);
    // The folder keeps the IBAN without blanks, although the review shows it in groups.
    EXPECT_EQ(templates.sepaAccountsAt(index).recipientIban, kIban);
    EXPECT_EQ(editor->currentIndex(), index);
    EXPECT_EQ(editor->templateCount(), 2);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "M\xFCller Bau GmbH");
    EXPECT_EQ(shown(kEditorInvoiceAmountEdit), "2594.20");
}

TEST_F(InvoiceImportTest, WithoutAMatchOnlyTheFormIsFilled) {
    add({"Adler", "1"});
    openWithImport();
    // The terms are plain text without a discount line, so no discount may be proposed and the
    // transfer amount stays the full 2594.20.
    invoices.file = writeInvoice("unmatched.xml", ublInvoice(kIban, "58", "Zahlbar netto."));
    invoices.user = [](platform::qt::QtDialog& review) { click(review, kReviewTakeOverButton); };
    click(*dialog, kEditorInvoiceButton);
    // Taking over without asking for a new template fills the form and leaves the folder untouched
    // and saved.
    EXPECT_EQ(templates.count(), 1);
    EXPECT_TRUE(folderSaved);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "M\xFCller Bau GmbH");
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), "DE89 3704 0044 0532 0130 00");
    EXPECT_TRUE(dialog->isButtonChecked(kEditorNoDiscountRadio));
    // Net until the due date, 30 days after the invoice.
    EXPECT_TRUE(dialog->isButtonChecked(kEditorTerm30Radio));
    EXPECT_EQ(shown(kEditorAmountEdit), "2594.20");
}

TEST_F(InvoiceImportTest, CtrlRAndADroppedFileOpenTheReview) {
    addPayee("Mueller Bau", kIban);
    openWithImport();
    invoices.file = writeInvoice("keys.xml", ublInvoice(kIban));
    // The first review is cancelled, so the form is still without the invoice when the drop is
    // tried.
    invoices.user = [](platform::qt::QtDialog& review) { click(review, kReviewCancelButton); };
    QTest::keyClick(&dialog->window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(invoices.fileDialogs, 1);
    EXPECT_EQ(invoices.reviews, 1);

    invoices.user = [](platform::qt::QtDialog& review) { click(review, kReviewTakeOverButton); };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(invoices.file->string()))});
    // The drop goes onto an edit on purpose: a line edit would take the dropped path as text if
    // the window did not step in first.
    QWidget* target = dialog->control(kEditorRecipientNameEdit);
    const QPointF where(target->width() / 2.0, target->height() / 2.0);
    // A drop is preceded by a drag that enters the target, and its acceptance is checked by
    // itself. sendEvent delivers at once, so the review has come and gone by the time the drop
    // returns.
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // No file dialog for a dropped file; the form has the invoice, not the path as text.
    EXPECT_EQ(invoices.fileDialogs, 1);
    EXPECT_EQ(invoices.reviews, 2);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Mueller Bau");
    EXPECT_EQ(shown(kEditorInvoiceNumberEdit), "R-2026-0815");
}

TEST_F(InvoiceImportTest, AFileWithoutInvoiceIsNamedAndNoReviewOpens) {
    add({"Adler", "1"});
    openWithImport();
    // Well-formed XML that is no invoice, so the refusal comes from the content and not from a
    // parse error.
    invoices.file = writeInvoice("leer.xml", "<?xml version=\"1.0\"?><Bestellung/>");
    MessageBoxWatcher boxes;
    click(*dialog, kEditorInvoiceButton);
    // No script is set in this test. A review that opened here would find nobody to close it.
    EXPECT_EQ(invoices.reviews, 0);
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("leer.xml: ")))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Rechnung einlesen"));

    // The path is put together but no file is written, so this is the case of a missing file. The
    // message gives the bare file name and not the whole path.
    invoices.file = scratchDirectory() / "gibt-es-nicht.pdf";
    click(*dialog, kEditorInvoiceButton);
    ASSERT_EQ(boxes.shown.size(), 2U);
    EXPECT_EQ(boxes.shown[1].text,
              QStringLiteral("gibt-es-nicht.pdf: Die Datei kann nicht gelesen werden: die Datei "
                             "gibt es nicht."));
}

// Terms the editor cannot say: seven days and 1.50 % become "sofort" and 1 %, and the review
// says why.
TEST_F(InvoiceImportTest, ProposesTheNearestTermsAndSaysSo) {
    addPayee("Mueller Bau", kIban);
    openWithImport();
    invoices.file =
        writeInvoice("terms.xml", ublInvoice(kIban, "58", "#SKONTO#TAGE=7#PROZENT=1.50#\n"));
    QString note;
    bool immediate = false;
    QString percent;
    invoices.user = [&](platform::qt::QtDialog& review) {
        note = labelText(review, kReviewTermNote);
        immediate =
            qobject_cast<QRadioButton*>(review.control(kReviewTermImmediateRadio))->isChecked();
        percent = editText(review, kReviewDiscountEdit);
        click(review, kReviewTakeOverButton);
    };
    click(*dialog, kEditorInvoiceButton);
    // The note gives the terms as the invoice has them, with a German decimal comma, while the
    // fields hold the nearest terms the editor can express.
    EXPECT_TRUE(note.contains(QStringLiteral("1,50 % Skonto bei Zahlung binnen 7 Tagen")))
        << note.toStdString();
    EXPECT_TRUE(immediate);
    EXPECT_EQ(percent, QStringLiteral("1"));
    EXPECT_TRUE(dialog->isButtonChecked(kEditorTermImmediateRadio));
    // There is no button for 1 percent, so the discount goes into the custom field and the three
    // discount buttons stay off.
    EXPECT_EQ(shown(kEditorCustomDiscountEdit), "1");
    EXPECT_FALSE(dialog->isButtonChecked(kEditorNoDiscountRadio));
    // "sofort" takes the day of reading, 20.12.2026, and not the invoice date. The amount below is
    // 2594.20 less 1 percent, 2568.258, shown as 2568.26.
    EXPECT_EQ(shown(kEditorFormDateEdit), "20.12.2026");
    EXPECT_EQ(shown(kEditorAmountEdit), "2568.26");
}

// An invoice with two accounts: both are listed, the first is proposed, "Anderes Konto" takes
// the second.
TEST_F(InvoiceImportTest, TheUserPicksOneOfSeveralAccounts) {
    addPayee("Mueller Bau", kIban);
    openWithImport();
    std::string xml = ublInvoice(kIban);
    // The second account carries no holder name and has the same means code as the first, so the
    // two differ in the IBAN alone as far as payment goes.
    const std::string second = " <cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode>"
                               "<cac:PayeeFinancialAccount><cbc:ID>DE02120300000000202051</cbc:ID>"
                               "</cac:PayeeFinancialAccount></cac:PaymentMeans>\n";
    // Put directly before the terms, so both payment means stand together and the first stays
    // first.
    xml.insert(xml.find(" <cac:PaymentTerms>"), second);
    invoices.file = writeInvoice("accounts.xml", xml);
    QString first;
    QString other;
    QString warnings;
    invoices.user = [&](platform::qt::QtDialog& review) {
        first = editText(review, kReviewIbanEdit);
        warnings = labelText(review, kReviewWarnings);
        // Switches the proposal to the next account. The edit is read before and after the click
        // to show that it changes while the review is open.
        click(review, kReviewOtherAccountButton);
        other = editText(review, kReviewIbanEdit);
        click(review, kReviewTakeOverButton);
    };
    click(*dialog, kEditorInvoiceButton);
    EXPECT_EQ(first, QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_TRUE(warnings.contains(QStringLiteral("Die Rechnung nennt 2 Konten: 1. DE89 3704 0044 "
                                                 "0532 0130 00, 2. DE02 1203 0000 0000 2020 51")))
        << warnings.toStdString();
    EXPECT_EQ(other, QStringLiteral("DE02 1203 0000 0000 2020 51"));
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), "DE02 1203 0000 0000 2020 51");
}

// Nothing to pay in euro: a credit note and an amount in francs leave the amount to the user.
TEST_F(InvoiceImportTest, ACreditNoteOrAnotherCurrencyLeavesTheAmountOpen) {
    addPayee("Mueller Bau", kIban);
    openWithImport();
    struct Case {
        const char* name;
        std::string from, to;
        const char* warning;
    };
    const Case cases[] = {
        {"francs.xml", "<cbc:DocumentCurrencyCode>EUR", "<cbc:DocumentCurrencyCode>CHF",
         "nicht in Euro"},
        {"credit.xml", "<cbc:InvoiceTypeCode>380", "<cbc:InvoiceTypeCode>381", "Gutschrift"},
    };
    for (const Case& c : cases) {
        std::string xml = ublInvoice(kIban);
        // Replaces one value by searching for it together with its opening tag, since "EUR" alone
        // also occurs at the payable amount, which keeps its currency here.
        xml.replace(xml.find(c.from), c.from.size(), c.to);
        invoices.file = writeInvoice(c.name, xml);
        // Starts with a text that is not expected, so the check for an empty field cannot pass if
        // the script did not run.
        QString amount = QStringLiteral("?");
        QString shownAmount;
        QString warnings;
        invoices.user = [&](platform::qt::QtDialog& review) {
            amount = editText(review, kReviewAmountEdit);
            shownAmount = labelText(review, kReviewInvoiceAmount);
            warnings = labelText(review, kReviewWarnings);
            click(review, kReviewCancelButton);
        };
        click(*dialog, kEditorInvoiceButton);
        EXPECT_EQ(amount, QString()) << c.name;
        // The amount is still shown among the invoice's own data. It is just not proposed in the
        // field that would fill the form.
        EXPECT_TRUE(shownAmount.startsWith(QStringLiteral("2594.20"))) << c.name;
        EXPECT_TRUE(warnings.contains(QString::fromUtf8(c.warning))) << warnings.toStdString();
    }
}

// Real invoices from the shared samples: a GiroCode on a raster PDF page and an XRechnung paid
// by direct debit. The review shows what they hold and the warning the debit carries.
TEST_F(InvoiceImportTest, ReviewsTheSharedSamples) {
    const std::filesystem::path shared(QUOR_SHARED_INVOICES);
    const std::filesystem::path giroCode = shared / "girocode" / "stadtwerke-raster.pdf";
    const std::filesystem::path debit = shared / "xrechnung" / "04.02a-INVOICE_ubl.xml";
    // The samples lie outside the checkout, so their absence skips the test instead of failing it.
    // The check comes before any window is opened.
    if (!std::filesystem::exists(giroCode) || !std::filesystem::exists(debit)) {
        GTEST_SKIP() << "the shared sample invoices are not beside the checkout: " << shared;
    }
    addPayee("Stadtwerke", kIban);
    openWithImport();
    // Collects the texts in a fixed order, and the indexes below rely on it: name, IBAN, BIC,
    // amount, purpose, template.
    std::vector<QString> seen;
    invoices.user = [&seen](platform::qt::QtDialog& review) {
        seen.push_back(labelText(review, kReviewInvoiceName));
        seen.push_back(editText(review, kReviewIbanEdit));
        seen.push_back(editText(review, kReviewBicEdit));
        seen.push_back(labelText(review, kReviewInvoiceAmount));
        seen.push_back(editText(review, kReviewPurposeEdit));
        seen.push_back(labelText(review, kReviewTemplateText));
        click(review, kReviewTakeOverButton);
    };
    invoices.file = giroCode;
    click(*dialog, kEditorInvoiceButton);
    // Stops the test here if the script did not run, before the list is read by index.
    ASSERT_EQ(seen.size(), 6U);
    EXPECT_EQ(seen[0], QStringLiteral("Stadtwerke K\u00F6ln GmbH"));
    EXPECT_EQ(seen[1], QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(seen[2], QStringLiteral("COBADEFFXXX"));
    EXPECT_TRUE(seen[3].startsWith(QStringLiteral("118.40"))) << seen[3].toStdString();
    EXPECT_EQ(seen[4], QStringLiteral("Kundennr. 4711 Abschlag Jan 2027"));
    EXPECT_TRUE(seen[5].contains(QStringLiteral("nach IBAN"))) << seen[5].toStdString();
    // The matched template's name wins over the longer one on the invoice, as its IBAN is the
    // same.
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Stadtwerke");
    EXPECT_EQ(shown(kEditorInvoiceAmountEdit), "118.40");
    EXPECT_EQ(shown(kEditorPurposeLine1Edit), "Kundennr. 4711 Abschlag Jan 2027");

    QString warnings;
    invoices.user = [&warnings](platform::qt::QtDialog& review) {
        warnings = labelText(review, kReviewWarnings);
        click(review, kReviewCancelButton);
    };
    invoices.file = debit;
    click(*dialog, kEditorInvoiceButton);
    EXPECT_EQ(invoices.reviews, 2);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Der Betrag wird abgebucht")))
        << warnings.toStdString();
}

// The look of the review: every control reachable by Tab in reading order, each with a
// mnemonic or a label that names it, F1 for help, centred on the editor.
TEST_F(InvoiceImportTest, ReviewIsReachableByKeyboardInReadingOrder) {
    addPayee("Mueller Bau", kIban);
    openWithImport();
    invoices.file = writeInvoice("keyboard.xml", ublInvoice(kIban));
    std::vector<int> order;
    std::vector<int> unnamed;
    QPoint centre;
    invoices.user = [&](platform::qt::QtDialog& review) {
        // Follows the focus chain from the first field round to the start again. The limit of 40
        // ends the walk if the chain does not lead back.
        QWidget* start = review.control(kReviewNameEdit);
        QWidget* at = start;
        do {
            const int id = at->property(platform::qt::kControlIdProperty).toInt();
            // The chain also holds labels and hidden widgets, which Tab does not stop at, so they
            // are filtered out before the order is recorded.
            if ((at->focusPolicy() & Qt::TabFocus) != 0 && at->isVisible()) {
                order.push_back(id);
                // A control without an accessible name would be read out with nothing to tell it
                // by. The id is kept so that the failure can be traced.
                if (at->accessibleName().isEmpty()) {
                    unnamed.push_back(id);
                }
            }
            at = at->nextInFocusChain();
        } while (at != start && order.size() < 40);
        // Every row's label has its letter and leads to its row; no two controls share one.
        std::map<int, QString> letters;
        // Notes the mnemonic of a text and fails if another control has it already, naming both
        // texts. Texts without a mnemonic are passed over.
        const auto take = [&letters](const QString& text) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (!key.isEmpty()) {
                const auto [was, fresh] = letters.emplace(key[0].toCombined(), text);
                EXPECT_TRUE(fresh) << text.toStdString() << " and " << was->second.toStdString();
            }
        };
        std::map<QString, int> rowBuddies;
        for (const QLabel* label : review.window().findChildren<QLabel*>()) {
            // A doubled "&&" is a literal ampersand and no mnemonic, so such a label needs no
            // control to lead to.
            if (label->text().contains(QLatin1Char('&')) && !label->text().contains("&&")) {
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
            }
            // The row labels are found by their place: left of the column with the invoice's data
            // and above the note on the terms. Moving these two controls changes which labels are
            // checked.
            if (label->x() < review.control(kReviewInvoiceName)->x() && !label->text().isEmpty() &&
                label->y() < review.control(kReviewTermNote)->y()) {
                EXPECT_FALSE(QKeySequence::mnemonic(label->text()).isEmpty())
                    << label->text().toStdString();
                // A label that leads nowhere is entered as -1, so the comparison with the expected
                // control fails instead of a null pointer being followed.
                rowBuddies[label->text()] =
                    label->buddy() != nullptr
                        ? label->buddy()->property(platform::qt::kControlIdProperty).toInt()
                        : -1;
            }
            // A label's letter works through the control it leads to, so labels without one cannot
            // clash and are left out.
            if (label->buddy() != nullptr) {
                take(label->text());
            }
        }
        for (const QAbstractButton* button : review.window().findChildren<QAbstractButton*>()) {
            take(button->text());
        }
        EXPECT_EQ(rowBuddies.size(), 10U);
        // The account row has no edit of its own to lead to, so its letter goes to the button for
        // the other account.
        EXPECT_EQ(rowBuddies[QStringLiteral("K&onto")], kReviewOtherAccountButton);
        EXPECT_EQ(rowBuddies[QStringLiteral("Zahlun&gsziel")], kReviewTermImmediateRadio);
        // Measured while the review is open. The dialog is gone by the time the two centres are
        // compared.
        centre = review.window().geometry().center();
        // The window manager makes the modal review the active window; offscreen the test does.
        QApplication::setActiveWindow(&review.window());
        // F1 must reach the help callback that ScriptedImport counts, and the count is checked
        // once the review has closed.
        QTest::keyClick(&review.window(), Qt::Key_F1);
        click(review, kReviewCancelButton);
    };
    click(*dialog, kEditorInvoiceButton);
    // The reading order runs down the fields, through the four term buttons from left to right in
    // rising length, and ends with the three action buttons, cancel last.
    const std::vector<int> expected = {
        kReviewNameEdit,           kReviewIbanEdit,           kReviewBicEdit,
        kReviewOtherAccountButton, kReviewAmountEdit,         kReviewNumberEdit,
        kReviewDateEdit,           kReviewTermImmediateRadio, kReviewTerm10Radio,
        kReviewTerm14Radio,        kReviewTerm30Radio,        kReviewDiscountEdit,
        kReviewPurposeEdit,        kReviewNewTemplateButton,  kReviewTakeOverButton,
        kReviewCancelButton,
    };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(unnamed.empty());
    const QPoint editorCentre = dialog->window().geometry().center();
    // Centring in whole pixels can be off by one in each direction, so a total distance of two is
    // accepted.
    EXPECT_LE((centre - editorCentre).manhattanLength(), 2)
        << centre.x() << "," << centre.y() << " vs " << editorCentre.x() << "," << editorCentre.y();
    EXPECT_EQ(invoices.helps, 1);
}

// Command 202 through the launcher: the editor opens, the German file dialog asks for the
// file, the review shows it, and the form has it once taken over.
TEST(QtEditorLauncher, ReadsAnInvoiceThroughTheFileDialogAndTheReview) {
    shell::ApplicationState state;
    ASSERT_TRUE(state.templates.insert(makeTemplate({"Mueller Bau", "1"})).ok());
    ASSERT_TRUE(
        state.templates.setSepaAccountsAt(0, folder::SepaAccounts{std::string(kIban), "", ""}));
    // The path is just assigned and never read. The folder's content is the one template added
    // above, and folderOpen tells the program that it counts as open.
    ASSERT_TRUE(state.folderPath.assign("/home/anna/ORDNER_1.DAT"));
    state.folderOpen = true;
    PdfPrinters printers(scratchDirectory() / "menu.pdf");
    printing::PrinterDevice printer(printers);
    printer.openPrinterDevice();
    const values::FixedClock clock({20, 12, 2026});
    const std::filesystem::path file = writeInvoice("menu.xml", ublInvoice(kIban));

    QStringList filters;
    QString fileCaption;
    QString amount;
    bool reviewed = false;
    // The launcher blocks in one modal dialog after another, so the user is played by a timer that
    // looks every 10 ms at which dialog is on top and acts on it.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        // Has to be tested before the window title, because the file dialog carries the same
        // caption as the review.
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            fileCaption = files->windowTitle();
            filters = files->nameFilters();
            files->selectFile(QString::fromStdString(file.string()));
            // QFileDialog keeps its accept protected. Called through QDialog it is public, and the
            // virtual call still ends up in the file dialog's own version.
            static_cast<QDialog*>(files)->accept();
            return;
        }
        if (modal->windowTitle() == QStringLiteral("Rechnung einlesen")) {
            reviewed = true;
            for (auto* button : modal->findChildren<QPushButton*>()) {
                if (button->property(platform::qt::kControlIdProperty).toInt() ==
                    kReviewTakeOverButton) {
                    button->click();
                    return;
                }
            }
            return;
        }
        // What remains is the editor. It can also be on top before the review has run, so it is
        // left alone until then.
        if (reviewed) {
            for (auto* edit : modal->findChildren<QLineEdit*>()) {
                if (edit->property(platform::qt::kControlIdProperty).toInt() ==
                    kEditorInvoiceAmountEdit) {
                    amount = edit->text();
                }
            }
            // The timer stops before the key is sent, so no later tick reads the editor again.
            // Escape closes it and lets the launcher return.
            timer.stop();
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    // Started before the launcher is called, because that call does not return until the editor
    // has been closed.
    timer.start();
    platform::qt::QtEditorLauncher launcher(nullptr, printer, clock);
    launcher.readInvoice(state);
    EXPECT_EQ(fileCaption, QStringLiteral("Rechnung einlesen"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Rechnungen (*.xml *.pdf *.png *.jpg *.jpeg)")});
    EXPECT_TRUE(reviewed);
    // Read from the editor's own field after the review was taken over, so it covers the whole way
    // from the menu command to the filled form.
    EXPECT_EQ(amount, QStringLiteral("2594.20"));
}

} // namespace
} // namespace quor::editor::testing
