// The transfer editor in its real dialog, driven by keys and mouse clicks.
#include "../printing/pdf_readback.h"
#include "platform/windows1252.h"
#include "qt_editor_test_support.h"
#include "shell/application_state.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quor::editor::testing {
namespace {

using printing::testing::PdfWord;

// Opens the dialog over three templates whose names sort as Adler, Meier, Nagel, so that Meier is
// at position 2. Only Meier has all fields filled, which is why the form and print tests jump to
// it. Its reference ends in a space because the editor puts the invoice number directly behind it.
class EditorDialog : public QtEditorFixture {
protected:
    void SetUp() override {
        add({"Adler", "10", "Beitrag "});
        add({"Meier", "20", "Rechnung Nr. ", 0, "1234567", "37050198", "Stadtsparkasse",
             "Heiz\xF6l", "Erika Mustermann", "7654321"});
        add({"Nagel", "30"});
        open();
    }

    // A word of a printed line, `column` characters from its start, at (x, y) in dots.
    void expectWordAt(const std::vector<PdfWord>& words, const std::string& text, double x,
                      double y) {
        // The expected text is Windows-1252 and the PDF's words are UTF-8, so the text is
        // converted before comparing. Positions are converted to dots at 300 per inch and may
        // differ by 1.5 dots each way. A word printed more than once passes if one of its places
        // fits.
        for (const PdfWord& word : words) {
            if (word.text == platform::windows1252ToUtf8(text) &&
                std::abs(printing::testing::toDots(word.xMin, 300) - x) <= 1.5 &&
                std::abs(printing::testing::toDots(word.yMin, 300) - y) <= 1.5) {
                return;
            }
        }
        ADD_FAILURE() << "\"" << text << "\" not printed at (" << x << ", " << y << ")";
    }

    // The controls that Tab reaches from 211 on, until it comes back there.
    std::vector<int> tabChain() {
        dialog->control(kEditorRecipientJumpEdit)->setFocus();
        std::vector<int> reached;
        // The limit ends the walk if Tab never returns to the first control, for instance when it
        // circles among later ones. It must stay above the 32 stops of the expected chain.
        for (int i = 0; i < 40; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr) {
                ADD_FAILURE() << "the focus got lost after " << reached.size() << " controls";
                break;
            }
            // A widget without this property yields 0, so a stray tab stop shows up in the chain
            // as 0 instead of being passed over.
            const int id = focus->property("quorControl").toInt();
            // The start is recorded once: on the second visit the loop ends before adding it
            // again.
            if (!reached.empty() && id == reached.front()) {
                break;
            }
            reached.push_back(id);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return reached;
    }
};

TEST_F(EditorDialog, PictureButtonsShowTheirPicturesAndKeepTheirNames) {
    const std::vector<std::pair<int, QString>> buttons = {
        {111, QStringLiteral("Ersetzen")},     {112, QStringLiteral("Radieren")},
        {113, QStringLiteral("L\u00F6schen")}, {114, QStringLiteral("Einf\u00FCgen")},
        {119, QStringLiteral("Suche")},        {120, QStringLiteral("drucken")},
    };
    // The picture replaces the caption on the button, so the caption survives only as the
    // accessible name. The button must also take the focus by Tab and by click.
    for (const auto& [id, caption] : buttons) {
        auto* button = widget<QPushButton>(id);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull()) << id;
        EXPECT_TRUE(button->text().isEmpty()) << id;
        EXPECT_EQ(button->accessibleName(), caption);
        EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
    }
    EXPECT_EQ(dialog->control(kEditorRecipientNameEdit)->accessibleName(),
              QStringLiteral("Empf\u00E4nger"));
    EXPECT_EQ(dialog->control(kEditorRecipientJumpEdit)->accessibleName(),
              QStringLiteral("Empf\u00E4ng."));
    EXPECT_EQ(dialog->control(kEditorScrollBar)->accessibleName(),
              QStringLiteral("Vordrucke bl\u00E4ttern"));
    EXPECT_EQ(dialog->window().windowTitle(), QString::fromStdString(folderPath));
}

TEST_F(EditorDialog, TypingTheStartOfANameFindsThePayee) {
    // The jump field ignores case: "mei" finds "Meier".
    typeInto(kEditorRecipientJumpEdit, "mei");
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Meier");
    EXPECT_EQ(shown(kEditorBankNameEdit), "Stadtsparkasse");
    EXPECT_EQ(shown(kEditorPositionText), "2");
    EXPECT_EQ(shown(kEditorTemplateCountText), "3");
    // The scroll bar counts from 0 and the position text from 1, so the second template is value 1
    // and text "2".
    EXPECT_EQ(widget<QScrollBar>(kEditorScrollBar)->value(), 1);
    EXPECT_EQ(widget<QLabel>(kEditorPositionText)->text(), QStringLiteral("2"));
}

TEST_F(EditorDialog, TheScrollBarBrowsesTheFolder) {
    auto* bar = widget<QScrollBar>(kEditorScrollBar);
    // triggerAction moves the bar as a user's step would, so the editor has to follow the bar and
    // not the other way round.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Meier");
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Nagel");
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(shown(kEditorPositionText), "3");
}

TEST_F(EditorDialog, AnInvoiceWithDiscountAndTermFillsTheForm) {
    typeInto(kEditorRecipientJumpEdit, "mei");
    // The steps build on each other: the amount of 100 less 2 percent gives 98.00, and 30 days
    // from 1 February 1993, a month of 28 days, end on 3 March. Date and number are also appended
    // to the template's reference text.
    typeInto(kEditorInvoiceDateEdit, "01.02.1993");
    typeInto(kEditorInvoiceNumberEdit, "R17");
    typeInto(kEditorInvoiceAmountEdit, "100");
    EXPECT_EQ(shown(kEditorAmountEdit), "100.00");
    clickInto(kEditorDiscount2Radio);
    EXPECT_TRUE(widget<QRadioButton>(kEditorDiscount2Radio)->isChecked());
    EXPECT_EQ(shown(kEditorAmountEdit), "98.00");
    clickInto(kEditorTerm30Radio);
    EXPECT_EQ(shown(kEditorFormDateEdit), "3.3.1993");
    EXPECT_EQ(shown(kEditorReferenceLineEdit), "Rechnung Nr. R17 vom 1.2.1993");

    // A custom percentage clears the discount buttons.
    typeInto(kEditorCustomDiscountEdit, "5");
    // The percentage applies to the invoice amount of 100, not to the 98.00 already reduced: 100
    // less 5 percent is 95.00.
    EXPECT_EQ(shown(kEditorAmountEdit), "95.00");
    for (const int radio : {240, 241, 242}) {
        EXPECT_FALSE(widget<QRadioButton>(radio)->isChecked()) << radio;
    }
    // Immediate payment takes the date of the fixed clock, 22 December 1993, and not the invoice
    // date.
    clickInto(kEditorTermImmediateRadio);
    EXPECT_EQ(shown(kEditorFormDateEdit), "22.12.1993");
}

TEST_F(EditorDialog, PrintingSendsTheFormToThePdfDeviceAndCountsIt) {
    // The printed page is read back with pdftotext, so without that tool the test stops here
    // instead of failing at each word.
    ASSERT_TRUE(printing::testing::popplerAvailable()) << "pdftotext (poppler-utils) needed";
    typeInto(kEditorRecipientJumpEdit, "mei");
    typeInto(kEditorInvoiceDateEdit, "01.02.1993");
    typeInto(kEditorInvoiceNumberEdit, "R17");
    typeInto(kEditorInvoiceAmountEdit, "100");
    clickInto(kEditorDiscount2Radio);
    // 14 days after 1 February is the 15.2.1993 expected on the paper.
    clickInto(kEditorTerm14Radio);

    // The watcher must exist before the click, since a message box would otherwise block the test
    // in its modal loop.
    MessageBoxWatcher boxes;
    clickInto(kEditorPrintButton);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(shown(kEditorPrintedCountText), "1");
    EXPECT_EQ(shown(kEditorPrintedSumText), "98.00");

    const std::optional<std::vector<PdfWord>> words = printing::testing::pdfWords(pdf);
    ASSERT_TRUE(words.has_value());
    // Dots at 300 dots per inch for the default layout; one character is 30 dots wide.
    expectWordAt(*words, "15.2.1993", 956, 260);
    expectWordAt(*words, "Meier", 189, 449);
    expectWordAt(*words, "1234567", 189, 544);
    expectWordAt(*words, "37050198", 1311, 544);
    expectWordAt(*words, "Stadtsparkasse", 189, 650);
    expectWordAt(*words, "98.00", 1086, 744);
    expectWordAt(*words, "Heiz\xF6l", 189, 851);
    expectWordAt(*words, "Rechnung", 189, 945);
    // "Rechnung Nr. " has 13 characters, so the number starts at 189 + 13 * 30 = 579 dots. With
    // "R17 vom " behind it the date starts after 21 characters, at 819 dots.
    expectWordAt(*words, "R17", 189 + 13 * 30, 945);
    expectWordAt(*words, "1.2.1993", 189 + 21 * 30, 945);
    expectWordAt(*words, "Erika", 189, 1040);
    expectWordAt(*words, "7654321", 200, 1134);
    // The exact count catches text that should not be on the form. It includes three words not
    // looked up above: "Nr.", "vom" and "Mustermann".
    EXPECT_EQ(words->size(), 15U);

    // A second form: the totals grow by what it showed.
    clickInto(kEditorNoDiscountRadio);
    // Without discount the form shows 100.00 again, so the sum is 98.00 + 100.00 = 198.00.
    // Printing changes no template, hence the folder still counts as saved afterwards.
    clickInto(kEditorPrintButton);
    EXPECT_EQ(shown(kEditorPrintedCountText), "2");
    EXPECT_EQ(shown(kEditorPrintedSumText), "198.00");
    EXPECT_TRUE(folderSaved);
}

TEST_F(EditorDialog, EnterInAnEditPressesNoButtonButEnterOnAButtonPressesIt) {
    MessageBoxWatcher boxes;
    typeInto(kEditorInvoiceAmountEdit, "100");
    // Return and the keypad's Enter are separate keys in Qt, so both are tried. Unchanged counts
    // and an open dialog show that neither printed, inserted nor closed anything.
    QTest::keyClick(dialog->control(kEditorInvoiceAmountEdit), Qt::Key_Return);
    QTest::keyClick(dialog->control(kEditorRecipientNameEdit), Qt::Key_Enter);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(dialog->hasEnded());
    EXPECT_EQ(templates.count(), 3);
    EXPECT_EQ(shown(kEditorPrintedCountText), "0");

    // The button needs the focus first, as Enter acts on the focused button. Erasing clears the
    // form and sets the amount to 0.00 but leaves the dialog open.
    dialog->control(kEditorEraseButton)->setFocus();
    QTest::keyClick(dialog->control(kEditorEraseButton), Qt::Key_Return);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "");
    EXPECT_EQ(shown(kEditorAmountEdit), "0.00");
    EXPECT_FALSE(dialog->hasEnded());
}

TEST_F(EditorDialog, EscapeClosesTheEditor) {
    QTest::keyClick(dialog->control(kEditorInvoiceDateEdit), Qt::Key_Escape);
    EXPECT_TRUE(dialog->hasEnded());
    // The dialog ends with result 1 on Escape.
    EXPECT_EQ(dialog->result(), 1);
}

TEST_F(EditorDialog, InsertAsksNothingAndTellsInAMessageBox) {
    MessageBoxWatcher boxes;
    clickInto(kEditorRecipientNameEdit);
    dialog->control(kEditorRecipientNameEdit)->setFocus();
    // The field still shows the first template's name; selecting it lets the typed name replace it
    // instead of being added to it.
    widget<QLineEdit>(kEditorRecipientNameEdit)->selectAll();
    QTest::keyClicks(dialog->control(kEditorRecipientNameEdit), QStringLiteral("Zander"));
    // The box is modal; the watcher answers it from its event loop.
    clickInto(kEditorInsertButton);
    ASSERT_EQ(boxes.shown.size(), 1U);
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Vordruck in Ordner eingef\u00FCgt."));
    EXPECT_EQ(shown(kEditorTemplateCountText), "4");
    // The new template becomes the current one. "Zander" sorts behind the other three names, so
    // position and count are both 4.
    EXPECT_EQ(shown(kEditorPositionText), "4");
    EXPECT_FALSE(folderSaved);
}

TEST_F(EditorDialog, CharactersTheFolderCannotHoldTakeTheNearestLetterOrAreRefused) {
    // One input, entered either by typing or by pasting, with the Windows-1252 text that must end
    // up in the field. The note is only a part of the tooltip, so the rest of its wording may
    // change.
    struct Case {
        const char16_t* input;
        bool pasted;
        std::string_view shown; // Windows-1252
        const char16_t* note;   // part of the note at the field; none when nullptr
    };
    const Case cases[] = {
        {u"K\u0142\u00F6\u20AC", false, "Kl\xF6\x80", u"\u201E\u0142\u201C durch \u201El\u201C"},
        {u"\u0141ukasz", true, "Lukasz", u"\u201E\u0141\u201C durch \u201EL\u201C ersetzt"},
        {u"Erd\u0151s Pa\u0107", true, "Erdos Pac", u"\u201E\u0151\u201C durch \u201Eo\u201C"},
        // Decomposed, as some programs paste it: composed where the code page has the letter.
        {u"Mu\u0308ller", true, "M\xFCller", nullptr},
        {u"M\u2192X", false, "MX", u"Das Zeichen \u201E\u2192\u201C (U+2192) kann"},
        {u"\u5317\u4EAC", true, "", u"(U+5317)"},
    };
    for (const Case& c : cases) {
        const QString input = QString::fromUtf16(c.input);
        SCOPED_TRACE(input.toStdString());
        // A tooltip left over from the case before would make the case without a note fail, and
        // could hide a missing one in the others.
        QToolTip::hideText();
        clickInto(kEditorBankNameEdit);
        auto* edit = widget<QLineEdit>(kEditorBankNameEdit);
        edit->clear();
        if (c.pasted) {
            QApplication::clipboard()->setText(input);
            edit->paste();
        } else {
            // Typing and pasting reach the line edit by different routes, so the table has cases
            // for both.
            typeCharacters(kEditorBankNameEdit, input);
        }
        EXPECT_EQ(shown(kEditorBankNameEdit), c.shown);
        if (c.note != nullptr) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf16(c.note)))
                << QToolTip::text().toStdString();
        } else {
            EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        }
    }
}

TEST_F(EditorDialog, TheFormsFieldsTakeNoMoreThanTheirTemplateHolds) {
    // The name is longer than its field and pasted in one go. It is cut to 60 characters, and the
    // account below from 18 digits to 14, instead of the paste being refused.
    const QString name(77, QLatin1Char('N'));
    QApplication::clipboard()->setText(name);
    clickInto(kEditorRecipientNameEdit);
    widget<QLineEdit>(kEditorRecipientNameEdit)->selectAll();
    widget<QLineEdit>(kEditorRecipientNameEdit)->paste();
    EXPECT_EQ(shown(kEditorRecipientNameEdit), std::string(60, 'N'));
    QApplication::clipboard()->setText(QStringLiteral("123456789012345678"));
    clickInto(kEditorRecipientAccountEdit);
    widget<QLineEdit>(kEditorRecipientAccountEdit)->selectAll();
    widget<QLineEdit>(kEditorRecipientAccountEdit)->paste();
    EXPECT_EQ(shown(kEditorRecipientAccountEdit), "12345678901234");
}

TEST_F(EditorDialog, TheKeyboardReachesTheControlsInTheTablesOrder) {
    // Radio groups take one tab stop for the checked button; the arrows move within them. The
    // SEPA accounts follow the form's fields; the second column of buttons comes last.
    const std::vector<int> expected = {211, 220, 222, 221, 230, 240, 250, 251, 252, 253, 254,
                                       255, 256, 257, 258, 259, 260, 261, 262, 120, 210, 2,
                                       113, 114, 111, 212, 119, 243, 112, 121, 123, 125};
    // The walk starts at 211 and must return to it, so the list is compared as a full circle,
    // including its length.
    EXPECT_EQ(tabChain(), expected);
    // The scroll bar shows that it has the focus (it draws none of its own): a rim around it.
    QWidget* bar = dialog->control(kEditorScrollBar);
    // The rim is a widget of its own, found by object name in the dialog's window. It must enclose
    // the whole scroll bar while the bar has the focus and vanish when the focus moves on.
    const auto* rim =
        dialog->window().findChild<QWidget*>(QString::fromLatin1(platform::qt::kFocusRimName));
    ASSERT_NE(rim, nullptr);
    bar->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(rim->isVisible());
    EXPECT_TRUE(rim->geometry().contains(bar->geometry()));
    dialog->control(kEditorPrintButton)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(rim->isVisible());
    // A custom percentage leaves no discount button checked; the group keeps its tab stop.
    typeInto(kEditorInvoiceAmountEdit, "100");
    typeInto(kEditorCustomDiscountEdit, "5");
    // Checks the starting point of the second walk: were a discount button still checked, the
    // comparison would prove nothing about a group without one.
    ASSERT_FALSE(widget<QRadioButton>(kEditorNoDiscountRadio)->isChecked());
    EXPECT_EQ(tabChain(), expected);
}

// Each mnemonic leads to one control: no two buttons or labels share a letter.
TEST_F(EditorDialog, NoTwoControlsShareAMnemonic) {
    // Keyed by the key combination that Qt derives from the text, with the text of the first
    // control that claimed it.
    std::map<int, QString> seen;
    const auto take = [&seen](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty()) {
            return;
        }
        // emplace leaves an existing entry alone, so on a clash `at` points to the earlier control
        // and the failure names both texts.
        const auto [at, fresh] = seen.emplace(key[0].toCombined(), text);
        EXPECT_TRUE(fresh) << text.toStdString() << " and " << at->second.toStdString();
    };
    for (const QAbstractButton* button : dialog->window().findChildren<QAbstractButton*>()) {
        take(button->text());
    }
    for (const QLabel* label : dialog->window().findChildren<QLabel*>()) {
        // A label's mnemonic moves the focus to its buddy. Without one it leads nowhere and cannot
        // clash.
        if (label->buddy() != nullptr) {
            take(label->text());
        }
    }
    // The lower bound keeps the test from passing merely because no mnemonic was found.
    EXPECT_GE(seen.size(), 6U); // IBAN, BIC, Kontoinhaber, GiroCode, Ansicht, SEPA-Datei
}

TEST_F(EditorDialog, EveryControlThatTakesInputHasANameForScreenReaders) {
    // The list comes from the dialog's own table, so a control added there as a tab stop is
    // checked without a change here. Each needs a widget, a name and a way to take the focus.
    for (const resources::ControlTemplate& item : transferEditorDialog().controls) {
        if (!item.tabStop) {
            continue;
        }
        QWidget* control = dialog->control(item.id);
        ASSERT_NE(control, nullptr) << item.id;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << item.id;
        EXPECT_NE(control->focusPolicy(), Qt::NoFocus) << item.id;
    }
}

} // namespace
} // namespace quor::editor::testing

namespace quor::editor::testing {
namespace {

// Command 201 through the launcher: the editor runs modally over the open folder.
TEST(QtEditorLauncher, RunsTheEditorModallyOnTheApplicationsFolder) {
    // The state is filled by hand with one template and an open folder, so that the launcher finds
    // what it would have after a folder was opened.
    shell::ApplicationState state;
    ASSERT_TRUE(state.templates.insert(makeTemplate({"Adler", "12.5"})).ok());
    ASSERT_TRUE(state.folderPath.assign("/home/anna/ORDNER_1.DAT"));
    state.folderOpen = true;
    PdfPrinters printers(scratchDirectory() / "launcher.pdf");
    printing::PrinterDevice printer(printers);
    printer.openPrinterDevice();
    const values::FixedClock clock({22, 12, 1993});

    QString title;
    QString recipient;
    bool pictures = false;
    QTimer timer;
    timer.setInterval(10);
    // runTransferEditor does not return until the dialog closes, so the checks must run from
    // within its event loop. The timer tries again every 10 ms until the modal window is visible,
    // which is why it is started before the launcher.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible()) {
            return;
        }
        // Stopped before anything else, so that no further tick handles the same window again.
        timer.stop();
        // Title, recipient and picture are copied out here, because the window is no longer there
        // to ask once the launcher has returned.
        title = window->windowTitle();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            const int id = child->property("quorControl").toInt();
            if (id == kEditorRecipientNameEdit) {
                recipient = qobject_cast<QLineEdit*>(child)->text();
            } else if (id == kEditorPrintButton) {
                pictures = !qobject_cast<QPushButton*>(child)->icon().isNull();
            }
        }
        // Escape closes the editor and with it ends the modal loop; without it the test would
        // hang.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    timer.start();

    platform::qt::QtEditorLauncher launcher(nullptr, printer, clock);
    launcher.runTransferEditor(state);
    EXPECT_EQ(title, QStringLiteral("/home/anna/ORDNER_1.DAT"));
    EXPECT_EQ(recipient, QStringLiteral("Adler"));
    EXPECT_TRUE(pictures);
    // Opening and closing the editor alone must neither change the folder nor mark it as unsaved.
    EXPECT_EQ(state.templates.count(), 1);
    EXPECT_TRUE(state.folderSaved);
}

} // namespace
} // namespace quor::editor::testing
