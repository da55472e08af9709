// The SEPA fields in the real dialog: typed, left with the Tab key, shown grouped with a note
// beside what looks wrong; reachable by keyboard and named for screen readers.
#include "platform/file_calls.h"
#include "platform/file_replace.h"
#include "platform/qt/giro_code/giro_code_window.h"
#include "qt_editor_test_support.h"
#include "sepa/epc_payload.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace quor::editor::testing {
namespace {

// Each test starts with a folder of one template, Meier with the amount 20, already open in the
// dialog. That template is therefore the current one and sits at index 0, which the tests below
// use directly.
class SepaEditorDialog : public QtEditorFixture {
protected:
    void SetUp() override {
        add({"Meier", "20"});
        open();
    }
};

TEST_F(SepaEditorDialog, TypedIbansAreGroupedWhenTheFieldIsLeft) {
    typeInto(kEditorRecipientIbanEdit, "de89370400440532013000");
    // The field still holds exactly what was typed. Regrouping during input would move the text
    // under the cursor, so it waits for the loss of focus that the Tab key causes next.
    EXPECT_EQ(shown(kEditorRecipientIbanEdit), "de89370400440532013000");
    QTest::keyClick(dialog->control(kEditorRecipientIbanEdit), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->control(kEditorRecipientBicEdit));
    EXPECT_EQ(widget<QLineEdit>(kEditorRecipientIbanEdit)->text(),
              QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_TRUE(widget<QLabel>(kEditorRecipientIbanNote)->text().isEmpty());

    // The last valid IBAN with 88 in place of 89. Its 22 characters are the right length for DE,
    // so the length note cannot apply and only the check digits are wrong: the remainder modulo 97
    // is 0 where a valid IBAN gives 1.
    typeInto(kEditorPayerIbanEdit, "DE88 3704 0044 0532 0130 00");
    QTest::keyClick(dialog->control(kEditorPayerIbanEdit), Qt::Key_Tab);
    EXPECT_EQ(widget<QLabel>(kEditorPayerIbanNote)->text(),
              QStringLiteral("Pr\u00FCfziffer stimmt nicht \u2013 bitte Tippfehler pr\u00FC"
                             "fen"));
}

TEST_F(SepaEditorDialog, AnAccountIsKeptWithItsTemplateWhenLeftOrOnEscape) {
    // A copy, not a reference, so that later changes to the stored template show up in the
    // comparisons. The accounts are read separately through sepaAccountsAt and take no part in
    // this equality, which is why it still holds after an IBAN has been stored.
    const folder::TransferTemplate before = *templates.at(0);
    // Makes the form differ from its template in something other than an account. If leaving the
    // IBAN field stored the whole form, this number would show in the comparison with the copy.
    typeInto(kEditorInvoiceNumberEdit, "R-4711");
    typeInto(kEditorRecipientIbanEdit, "de89370400440532013000");
    // Typing alone does not mark the folder as changed; that happens with the Tab key, when the
    // account is stored.
    EXPECT_TRUE(folderSaved);
    QTest::keyClick(dialog->control(kEditorRecipientIbanEdit), Qt::Key_Tab);
    EXPECT_EQ(templates.sepaAccountsAt(0).recipientIban, "DE89370400440532013000");
    EXPECT_FALSE(folderSaved);
    EXPECT_EQ(*templates.at(0), before); // the invoice stays out of the template

    QTest::keyClicks(dialog->control(kEditorRecipientBicEdit), QStringLiteral("cobadeff"));
    // Escape is pressed while the BIC field still has the focus, so no Tab has stored its text
    // yet. Closing has to store it on the way out, in upper case as after an ordinary loss of
    // focus.
    QTest::keyClick(dialog->control(kEditorRecipientBicEdit), Qt::Key_Escape);
    EXPECT_TRUE(dialog->hasEnded());
    EXPECT_EQ(templates.sepaAccountsAt(0).recipientBic, "COBADEFF");
    EXPECT_EQ(*templates.at(0), before);
}

TEST_F(SepaEditorDialog, TheFieldsCarryTheirLabelsForScreenReaders) {
    EXPECT_EQ(dialog->control(kEditorRecipientIbanEdit)->accessibleName(),
              QStringLiteral("IBAN des Empf\u00E4ngers"));
    EXPECT_EQ(dialog->control(kEditorRecipientBicEdit)->accessibleName(), QStringLiteral("BIC"));
    EXPECT_EQ(dialog->control(kEditorPayerIbanEdit)->accessibleName(),
              QStringLiteral("IBAN des Kontoinhabers"));
}

} // namespace
} // namespace quor::editor::testing

// The GiroCode window: the code read back by an independent decoder (zbarimg of zbar-tools)
// byte for byte, as PNG and as SVG; its size on screen; the message instead of a code.

namespace quor::editor::testing {
namespace {

using platform::qt::GiroCodeWindow;
using platform::qt::QrCodeWidget;

// What zbarimg reads from the picture, as raw bytes.
std::string decoded(const QString& path) {
    // The raw option drops the symbology name in front of the data, and the binary setting keeps
    // zbarimg from converting the bytes to text. Both are needed because the callers compare the
    // result with the payload for equality, UTF-8 sequences and line feeds included.
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                           QStringLiteral("-Sbinary"), path});
    // These checks are EXPECT and not ASSERT because a fatal assertion can only be used in a
    // function returning void. After a failure the function goes on and returns whatever was read,
    // and the caller's comparison then fails too.
    EXPECT_TRUE(zbar.waitForFinished(20000)) << "zbarimg did not finish";
    // The exit code is also nonzero when the picture was readable but no symbol was found in it,
    // so an undecodable code is reported here and not just as an empty string.
    EXPECT_EQ(zbar.exitCode(), 0) << zbar.readAllStandardError().toStdString();
    const QByteArray out = zbar.readAllStandardOutput();
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

// Builds the window's input from a form that must yield a code. The problem text stays empty,
// since a window with a problem shows that message in place of the code.
platform::GiroCodeContent contentOf(const sepa::GiroCodeForm& form) {
    const sepa::GiroCodePayload payload = sepa::buildGiroCode(form);
    EXPECT_TRUE(payload.ok());
    return {payload.bytes, sepa::giroCodeSummary(form, payload), {}, {}};
}

// The texts are single bytes of the Windows code page, as in the form: \xFC is the u umlaut and
// \x80 the euro sign. In the payload they become UTF-8 with two and three bytes, so the length in
// bytes is greater than the number of characters.
sepa::GiroCodeForm sampleForm() {
    return {"Stadtwerke M\xFCnchen GmbH",
            "DE89370400440532013000",
            "COBADEFFXXX",
            values::parseAmount("1234.56").value,
            "Abschlag Strom \x80",
            "Rechnung Nr. R17 vom 1.2.1993"};
}

// Every test gets its own directory, removed with the fixture, so the fixed file names used below
// cannot meet files left by another test.
class GiroCodeWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(GiroCodeWindowTest, PngAndSvgReadBackAsThePayloadByteForByte) {
    ASSERT_TRUE(dir.isValid());
    // A plain form, and one at the limit of 331 bytes with umlauts in name and purpose.
    sepa::GiroCodeForm longest = sampleForm();
    // The lengths are chosen to land exactly on 331 bytes. The name is 58 + 2 * 2 = 62 bytes, the
    // purpose 45 * 3 + 5 * 2 = 145, the reference 60, with one blank between the last two. The
    // fixed lines, BIC, IBAN, amount and line feeds add the other 63. Changing any field of the
    // sample form, such as its BIC or amount, shifts the sum and breaks the size check.
    const std::string name = std::string(58, 'N') + "\xE4\xF6";
    const std::string purpose = std::string(45, '\x80') + std::string(5, '\xFC');
    const std::string reference(60, 'R');
    longest.recipientName = name;
    longest.purposeLine = purpose;
    longest.referenceLine = reference;
    const sepa::GiroCodePayload limit = sepa::buildGiroCode(longest);
    ASSERT_TRUE(limit.ok());
    EXPECT_EQ(limit.bytes.size(), sepa::maxGiroCodePayloadBytes);

    for (const sepa::GiroCodeForm& form : {sampleForm(), longest}) {
        const platform::GiroCodeContent content = contentOf(form);
        GiroCodeWindow window(content, nullptr);
        ASSERT_TRUE(window.hasCode());
        // Version 13 has 17 + 4 * 13 = 69 modules a side. The 331 byte form is the one that tests
        // this bound.
        EXPECT_LE(window.code()->version, 13);
        const QString png = dir.filePath(QStringLiteral("code.png"));
        ASSERT_TRUE(window.savePicture(png));
        EXPECT_EQ(decoded(png), content.payload);

        // The path is the only argument, so its suffix has to select the format. The second form
        // overwrites the files of the first, which also exercises saving over an existing picture.
        const QString svg = dir.filePath(QStringLiteral("code.svg"));
        ASSERT_TRUE(window.savePicture(svg));
        QSvgRenderer renderer(svg);
        ASSERT_TRUE(renderer.isValid());
        // Drawn at whole pixels per module, as a reader gets it from any program.
        QImage image(renderer.viewBox().size(), QImage::Format_RGB32);
        // A new QImage has undefined content. The white ground gives the decoder a defined
        // contrast wherever the SVG itself paints nothing.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved, so that all drawing is
            // finished and the image is no longer in use as a paint device.
            QPainter painter(&image);
            renderer.render(&painter);
        }
        const QString rendered = dir.filePath(QStringLiteral("svg.png"));
        ASSERT_TRUE(image.save(rendered));
        EXPECT_EQ(decoded(rendered), content.payload);
    }
}

TEST_F(GiroCodeWindowTest, TheCodeIsAtLeastSixCentimetresOnScreen) {
    GiroCodeWindow window(contentOf(sampleForm()), nullptr);
    ASSERT_NE(window.codeWidget(), nullptr);
    const int modules = window.code()->size;
    for (const double dpi : {72.0, 96.0, 100.0, 144.0, 300.0}) {
        // The edge includes a quiet zone of 4 modules on either side, hence modules + 8. At 96
        // dpi, 6 cm are 60 / 25.4 * 96 = 226.8 pixels. With 49 modules, for example, 4 pixels each
        // give only 196, so 5 are needed: 245 for the modules and 285 for the edge.
        const int edge = QrCodeWidget::edgePixels(*window.code(), dpi);
        // The integer division in the next check gives the pixels per module, and it is exact only
        // because the remainder is zero. That is why this one is an ASSERT.
        ASSERT_EQ(edge % (modules + 8), 0) << "whole pixels per module";
        // The modules alone, without the quiet zone, measure 6 cm at least.
        EXPECT_GE(edge / (modules + 8) * modules, 60.0 / 25.4 * dpi) << dpi;
    }
    // On screen at the finer of the screen's and the desktop's resolution.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double physical = screen->physicalDotsPerInch();
    const double logical = screen->logicalDotsPerInch();
    // A physical resolution outside 50 to 1200 dpi is disregarded and the logical one taken alone.
    // The expectation has to follow the same choice as the window, or it would ask for a different
    // size on such a screen.
    const double dpi = physical >= 50 && physical <= 1200 ? std::max(physical, logical) : logical;
    // The window is not shown in this test, so the widget must have its final size once it is
    // constructed.
    const int shown = window.codeWidget()->width() / (modules + 8) * modules;
    EXPECT_GE(shown, 60.0 / 25.4 * dpi - 0.5);
    EXPECT_EQ(window.codeWidget()->width(), window.codeWidget()->height());
}

TEST_F(GiroCodeWindowTest, ShowsWhatTheCodeHoldsAndCopiesIt) {
    GiroCodeWindow window(contentOf(sampleForm()), nullptr);
    // Purpose and reference line appear joined by one blank, as they stand in the code, and the
    // code page's \x80 has become the real euro sign.
    EXPECT_EQ(window.text(),
              QStringLiteral("Empf\u00E4nger: Stadtwerke M\u00FCnchen GmbH\n"
                             "IBAN: DE89 3704 0044 0532 0130 00\nBIC: COBADEFFXXX\n"
                             "Betrag: 1234.56 EUR\n"
                             "Verwendungszweck: Abschlag Strom \u20AC Rechnung Nr. R17 vom "
                             "1.2.1993"));
    window.copyText();
    EXPECT_EQ(QApplication::clipboard()->text(), window.text());
    bool saveButton = false;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        // The search is case-sensitive and sees the raw caption with its mnemonic marker. An
        // ampersand placed inside this word would make the button invisible to this test and to
        // the one for a missing field.
        saveButton = saveButton || button->text().contains(QStringLiteral("speichern"));
    }
    EXPECT_TRUE(saveButton);
}

TEST_F(GiroCodeWindowTest, NamesTheMissingFieldInsteadOfACode) {
    // An empty payload with a problem text is how the editor reports a form that gives no code.
    // The window then shows the problem as its whole text, has no code widget, offers no save
    // button and refuses to save.
    const platform::GiroCodeContent content{
        {}, {}, "F\xFCr den GiroCode fehlt die IBAN des Empf\xE4ngers.", {}};
    GiroCodeWindow window(content, nullptr);
    EXPECT_FALSE(window.hasCode());
    EXPECT_EQ(window.codeWidget(), nullptr);
    EXPECT_EQ(window.text(), QStringLiteral("F\u00FCr den GiroCode fehlt die IBAN des "
                                            "Empf\u00E4ngers."));
    EXPECT_FALSE(window.savePicture(dir.filePath(QStringLiteral("none.png"))));
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->text().contains(QStringLiteral("speichern")));
    }
}

// A picture is saved whole or not at all: a save that fails on the way (here the last step)
// keeps the picture that was there and leaves no other file.
TEST_F(GiroCodeWindowTest, AFailedSaveKeepsTheOldPictureAndLeavesNoTemporary) {
    ASSERT_TRUE(dir.isValid());
    GiroCodeWindow window(contentOf(sampleForm()), nullptr);
    ASSERT_TRUE(window.hasCode());
    for (const QString& name : {QStringLiteral("old.png"), QStringLiteral("old.svg")}) {
        const QString path = dir.filePath(name);
        {
            // The block closes the file, so the old content is on disk before the save tries to
            // replace it.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old picture");
        }
        // Replaces the rename call for the whole process, so everything up to the last step really
        // runs: the picture is drawn and written, and only moving it into place fails.
        platform::fileCalls.rename = [](const char*, const char*) {
            errno = EIO;
            return -1;
        };
        const bool saved = window.savePicture(path);
        // Restored before the first check, so that no failing assertion can leave the broken
        // rename in place for later tests.
        platform::fileCalls = platform::kSystemFileCalls;
        EXPECT_FALSE(saved) << name.toStdString();
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old picture"));
        // Asks for the very name the replacement code uses for its temporary file, in the file
        // system's own encoding of the path. A leftover would be found there.
        EXPECT_FALSE(std::filesystem::exists(
            platform::temporaryPathFor(QFile::encodeName(path).toStdString())));
    }
}

// A saved SVG says how large it is meant to be: the code's modules 6 cm, as on the screen.
TEST_F(GiroCodeWindowTest, TheSvgDeclaresTheCodesSize) {
    ASSERT_TRUE(dir.isValid());
    GiroCodeWindow window(contentOf(sampleForm()), nullptr);
    ASSERT_TRUE(window.hasCode());
    const QString path = dir.filePath(QStringLiteral("size.svg"));
    ASSERT_TRUE(window.savePicture(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    // The character class keeps the match inside the opening svg tag, so sizes of inner elements
    // cannot satisfy it. Both lengths must be in millimetres, with height directly after width.
    const QRegularExpression size(QStringLiteral("<svg[^>]* width=\"([0-9.]+)mm\" "
                                                 "height=\"([0-9.]+)mm\""));
    const QRegularExpressionMatch found = size.match(svg);
    ASSERT_TRUE(found.hasMatch()) << svg.left(400).toStdString();
    const int modules = window.code()->size;
    // The declared size includes the quiet zone, so it is larger than 60 mm. With 49 modules it
    // would be 60 * 57 / 49 = 69.8 mm. The tolerance leaves room for rounded decimals.
    const double expected = 60.0 * (modules + 8) / modules;
    EXPECT_NEAR(found.captured(1).toDouble(), expected, 0.1);
    EXPECT_NEAR(found.captured(2).toDouble(), expected, 0.1);
}

// Enter closes the window, wherever the focus stands; saving takes a click, Space or Alt+B.
TEST_F(GiroCodeWindowTest, EnterClosesTheWindow) {
    GiroCodeWindow window(contentOf(sampleForm()), nullptr);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Should a file dialog come up instead, whenever it does, it is cancelled and noted.
    bool asked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            files->reject();
        }
    });
    // The timer must run before the key is sent. A modal file dialog would hold keyClick in its
    // own event loop, and only a timer firing inside that loop could cancel it and let the test go
    // on to fail properly.
    watch.start(20);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_FALSE(asked);
    // Accepted shows that Enter went through the dialog's default action; a plain close or Escape
    // would leave Rejected.
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST(GiroCodeShortcut, CtrlGInTheEditorShowsTheFormsCode) {
    // The collection, flag, layout, printer and clock are declared before the editor, and the
    // editor before its dialog. Destruction runs in reverse, so nothing the editor works with goes
    // away before it.
    folder::TemplateCollection templates;
    const folder::InsertResult inserted = templates.insert(makeTemplate({"Meier", "20", "R17"}));
    ASSERT_TRUE(inserted.ok());
    ASSERT_TRUE(templates.setSepaAccountsAt(inserted.index, {"DE89370400440532013000", "", ""}));
    bool folderSaved = true;
    const folder::PrintLayout layout = folder::defaultPrintLayout();
    PdfPrinters printers(scratchDirectory() / "giro.pdf");
    printing::PrinterDevice printer(printers);
    const values::FixedClock clock({22, 12, 1993});
    RecordingGiroCode giroCode;
    TransferEditor editor(EditorContext{templates, "/home/anna/ORDNER_1.DAT", folderSaved, layout,
                                        printer, clock, &giroCode});
    const std::unique_ptr<platform::qt::QtDialog> dialog =
        platform::qt::makeTransferEditorDialog(editor, nullptr);
    dialog->setup();
    dialog->window().show();
    dialog->window().activateWindow();
    // Qt delivers shortcuts only to the active window, so without this wait the key could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog->window()));
    QTest::keyClick(&dialog->window(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(giroCode.shown.size(), 1U);
    // The template has no BIC, which leaves its line empty but present, since readers find the
    // fields by line position. The amount 20 is written with two decimals.
    EXPECT_EQ(giroCode.shown[0].payload,
              "BCD\n002\n1\nSCT\n\nMeier\nDE89370400440532013000\nEUR20.00\n\n\nR17");
}

TEST(GiroCodeShortcut, TheWindowSaysWhenTheInvoiceNumberIsLeftOut) {
    // 41 characters: with the number and the date the line would have 61.
    const std::string base = "Abschlag " + std::string(27, 'X') + " Nr. ";
    folder::TemplateCollection templates;
    const folder::InsertResult inserted = templates.insert(makeTemplate({"Meier", "20", base}));
    ASSERT_TRUE(inserted.ok());
    ASSERT_TRUE(templates.setSepaAccountsAt(inserted.index, {"DE89370400440532013000", "", ""}));
    bool folderSaved = true;
    const folder::PrintLayout layout = folder::defaultPrintLayout();
    PdfPrinters printers(scratchDirectory() / "giro2.pdf");
    printing::PrinterDevice printer(printers);
    const values::FixedClock clock({22, 12, 1993});
    RecordingGiroCode giroCode;
    TransferEditor editor(EditorContext{templates, "/home/anna/ORDNER_1.DAT", folderSaved, layout,
                                        printer, clock, &giroCode});
    const std::unique_ptr<platform::qt::QtDialog> dialog =
        platform::qt::makeTransferEditorDialog(editor, nullptr);
    dialog->setup();
    dialog->window().show();
    dialog->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog->window()));
    QTest::mouseClick(dialog->control(kEditorInvoiceDateEdit), Qt::LeftButton);
    QTest::keyClicks(dialog->control(kEditorInvoiceDateEdit), QStringLiteral("20.1.2027"));
    QTest::mouseClick(dialog->control(kEditorInvoiceNumberEdit), Qt::LeftButton);
    QTest::keyClicks(dialog->control(kEditorInvoiceNumberEdit), QStringLiteral("R-4800"));
    // Checked before the shortcut, so that a wrong line in the form is not mistaken for a fault of
    // the code. The buffer size of 100 is well above the 55 characters expected, so nothing is
    // cut.
    ASSERT_EQ(dialog->itemText(kEditorReferenceLineEdit, 100), base + " vom 20.1.2027");
    QTest::keyClick(&dialog->window(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(giroCode.shown.size(), 1U);
    const platform::GiroCodeContent& content = giroCode.shown[0];
    // The gap where the number would stand is one blank in the code.
    EXPECT_NE(content.payload.find("\n\n\nAbschlag " + std::string(27, 'X') + " Nr. vom 20.1.2027"),
              std::string::npos);

    GiroCodeWindow window(content, nullptr);
    // A child widget counts as visible only once its window is shown, and the label search below
    // depends on that.
    window.show();
    ASSERT_TRUE(window.hasCode());
    EXPECT_TRUE(window.warnings().startsWith(
        QStringLiteral("Die Rechnungsnummer \u201ER-4800\u201C fehlt im GiroCode")));
    bool warningShown = false;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // One label must meet all three conditions: seen on screen, carrying the full warning, and
        // announcing the same words to a screen reader.
        warningShown = warningShown || (label->isVisible() && label->text() == window.warnings() &&
                                        label->accessibleName() == window.warnings());
    }
    EXPECT_TRUE(warningShown);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("left-out.png"));
    ASSERT_TRUE(window.savePicture(png));
    // The warning is for the user only: the saved picture still decodes to the payload and nothing
    // more.
    EXPECT_EQ(decoded(png), content.payload);
}

} // namespace
} // namespace quor::editor::testing
