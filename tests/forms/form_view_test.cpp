// The form view on the desktop: the print drawn by the printer's own code, fields dragged and
// moved with the keys, undo, cancel; the test page read back from its PDF; the added menu items.
#include "forms/builtin_forms.h"
#include "platform/qt/editor/transfer_editor_dialog.h"
#include "platform/qt/formview/form_view_dialog.h"
#include "platform/qt/printing/print_painting.h"
#include "platform/qt/printing/qt_printer.h"
#include "platform/qt/qt_main_window.h"
#include "printing/print_job.h"
#include "printing/printer_device.h"
#include "printing/sepa_print.h"
#include "printing/test_page.h"
#include "program/qt_editor_launcher.h"
#include "program/qt_form_view.h"
#include "resources/editor/editor_dialog.h"
#include "resources/menu/form_menu_items.h"
#include "tests/printing/pdf_readback.h"
#include "tests/printing/printing_fakes.h"
#include "tests/printing/qt_test_environment.h"
#include "tests/printing/sample_form.h"
#include "tests/qt/qt_test_support.h"
#include "values/amount_text.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace quor::platform::qt {

using folder::defaultPrintLayout;
using folder::FormField;
using folder::LayoutPosition;
using folder::PrintLayout;
using folder::SepaAccounts;
using folder::TransferTemplate;
namespace {

namespace fs = std::filesystem;
using printing::testing::PdfWord;

// A PDF printer at a path of the test's own, as desktop.ini would name it.
class PdfPrinters final : public platform::PrinterSystem {
public:
    explicit PdfPrinters(fs::path file) : file_(std::move(file)) {}
    [[nodiscard]] std::string defaultPrinterEntry() override {
        return "Datei,PDF," + file_.string();
    }
    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
    createDevice(std::string_view driver, std::string_view device, std::string_view port) override {
        return qt_.createDevice(driver, device, port);
    }

private:
    fs::path file_;
    QtPrinterSystem qt_;
};

fs::path scratchFile(const std::string& name) {
    static int number = 0;
    const fs::path directory =
        printing::testing::scratchDirectory() / ("v" + std::to_string(++number));
    fs::create_directories(directory);
    return directory / name;
}

std::vector<PdfWord> wordsOf(const fs::path& pdf) {
    std::optional<std::vector<PdfWord>> words = printing::testing::pdfWords(pdf);
    EXPECT_TRUE(words.has_value()) << pdf;
    return words.value_or(std::vector<PdfWord>{});
}

// The view's drawing of the print put on a PDF page of its own, one unit per printer dot; on
// the classic form and on the SEPA form, whose IBANs go one character per box.
void expectViewEqualsPrint(const SepaAccounts* sepa) {
    ASSERT_TRUE(printing::testing::popplerAvailable());
    const fs::path printed = scratchFile("printed.pdf");
    PdfPrinters printers(printed);
    printing::PrinterDevice printer(printers);
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    PrintLayout layout = defaultPrintLayout();
    layout.offsetX = -33; // not the default, so that nothing matches by chance
    layout.amountPos = {1001, 517};
    const TransferTemplate record = printing::testing::fullRecord();
    const printing::PrintJobResult job =
        printing::printOnePage(printer, [&](platform::PrinterContext& device) {
            return printing::printFields(device, printer, layout,
                                         printing::computeDevicePositions(layout, printer), record,
                                         sepa);
        });
    ASSERT_TRUE(job.reachedDevice);

    const fs::path viewed = scratchFile("viewed.pdf");
    {
        QPdfWriter writer(QString::fromStdString(viewed.string()));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        paintPrint(painter, printer, layout, record, sepa);
    }
    const std::vector<PdfWord> fromPrinter = wordsOf(printed);
    const std::vector<PdfWord> fromView = wordsOf(viewed);
    ASSERT_EQ(fromPrinter.size(), fromView.size());
    ASSERT_GE(fromPrinter.size(), 9U);
    for (std::size_t i = 0; i < fromPrinter.size(); ++i) {
        EXPECT_EQ(fromPrinter[i].text, fromView[i].text);
        // The same dot: a 300-dpi dot is 0.24 points.
        EXPECT_NEAR(fromPrinter[i].xMin, fromView[i].xMin, 0.12) << fromPrinter[i].text;
        EXPECT_NEAR(fromPrinter[i].yMin, fromView[i].yMin, 0.12) << fromPrinter[i].text;
    }
}

TEST(FormView, ViewAndPdfPrinterPutEveryFieldAtTheSameDot) {
    expectViewEqualsPrint(nullptr);
}

TEST(FormView, ViewAndPdfPrinterAgreeOnTheSepaForm) {
    const SepaAccounts accounts = printing::sampleSepaAccounts();
    expectViewEqualsPrint(&accounts);
}

class FormViewDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        printer.openPrinterDevice();
        ASSERT_NE(printer.deviceHandle(), nullptr);
        view = std::make_unique<FormViewDialog>(layout, saved, printer, forms::classicForm(),
                                                printing::testing::fullRecord());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Shortcuts answer in the active window only, on a real X server too.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->canvas().setZoom(1.0);
    }
    void TearDown() override { view.reset(); }

    // Tenths of a millimetre that a drag of `pixels` on the canvas stands for.
    int tenthsFor(int pixels) const {
        return static_cast<int>(
            std::lround(pixels / view->canvas().pixelsPerDotAtFullSize() * 254.0 / 300.0));
    }

    PdfPrinters printers{scratchFile("dialog.pdf")};
    printing::PrinterDevice printer{printers};
    PrintLayout layout = defaultPrintLayout();
    bool saved = true;
    std::unique_ptr<FormViewDialog> view;
};

// On the SEPA form the view outlines the amount where the print puts it: right-aligned in its
// twelve boxes, the seven characters of "1209,87" from the sixth box on.
TEST(FormView, TheSepaAmountIsOutlinedWhereItIsPrinted) {
    PdfPrinters printers(scratchFile("sepa-view.pdf"));
    printing::PrinterDevice printer(printers);
    printer.openPrinterDevice();
    ASSERT_NE(printer.deviceHandle(), nullptr);
    PrintLayout layout = printing::layoutForForm(forms::sepaForm(), defaultPrintLayout());
    bool saved = true;
    TransferTemplate record = printing::sampleFormRecord();
    record.setAmount(values::parseAmount("1209.87").value);
    const SepaAccounts accounts = printing::sampleSepaAccounts();
    FormViewDialog view(layout, saved, printer, forms::sepaForm(), record, &accounts);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.canvas().setZoom(1.0);
    const double pixels = view.canvas().pixelsPerDotAtFullSize();
    const QRectF iban = view.canvas().fieldRect(FormField::recipientAccount);
    const QRectF amount = view.canvas().fieldRect(FormField::amount);
    // The boxes of IBAN and amount start 50.8 mm apart; the amount's text five boxes later.
    EXPECT_NEAR(amount.left() - iban.left(), ((635 - 127) * 300.0 / 254.0 + 5 * 30) * pixels, 2);
    EXPECT_NEAR(amount.width(), 7 * 30 * pixels, 2);
}

TEST_F(FormViewDialogTest, DraggingAFieldMovesItInTheLayoutAndUndoPutsItBack) {
    FormCanvas& canvas = view->canvas();
    const QPoint start = canvas.fieldRect(FormField::recipientName).center().toPoint();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, start);
    QTest::mouseMove(&canvas, start + QPoint(20, 5));
    QTest::mouseMove(&canvas, start + QPoint(40, 10));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, start + QPoint(40, 10));
    EXPECT_EQ(canvas.selectedField(), FormField::recipientName);
    EXPECT_NEAR(layout.recipientNamePos.x, 230 + tenthsFor(40), 1);
    EXPECT_NEAR(layout.recipientNamePos.y, 260 + tenthsFor(10), 1);
    EXPECT_NE(layout.recipientNamePos, defaultPrintLayout().recipientNamePos);
    EXPECT_FALSE(saved);
    // The text is drawn where the layout now puts it.
    EXPECT_NEAR(canvas.fieldRect(FormField::recipientName).center().x(), start.x() + 40, 2);

    // One drag is one step.
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(saved);
    QTest::keyClick(view.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NE(layout, defaultPrintLayout());
}

// The field chooser can take the choice away while the mouse still drags a field: the rest of
// the drag then moves nothing, neither that field nor another.
TEST_F(FormViewDialogTest, ADragWhoseFieldIsNoLongerChosenMovesNothing) {
    FormCanvas& canvas = view->canvas();
    const QPoint start = canvas.fieldRect(FormField::recipientName).center().toPoint();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, start);
    ASSERT_EQ(canvas.selectedField(), FormField::recipientName);
    canvas.selectField(std::nullopt);
    QTest::mouseMove(&canvas, start + QPoint(40, 10));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, start + QPoint(40, 10));
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(saved);
}

TEST_F(FormViewDialogTest, DraggingTheFormMovesTheWholePrint) {
    FormCanvas& canvas = view->canvas();
    const QPoint start =
        canvas.fieldRect(FormField::bankCode).bottomRight().toPoint() + QPoint(30, 30);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, start);
    QTest::mouseMove(&canvas, start + QPoint(-30, 0));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, start + QPoint(-30, 0));
    EXPECT_EQ(canvas.selectedField(), std::nullopt);
    EXPECT_NEAR(layout.offsetX, -70 - tenthsFor(30), 1);
    EXPECT_EQ(layout.offsetY, 120);
    EXPECT_EQ(layout.bankCodePos, defaultPrintLayout().bankCodePos);
}

TEST_F(FormViewDialogTest, KeysMoveTheChosenFieldAndTabChoosesTheNext) {
    FormCanvas& canvas = view->canvas();
    canvas.setFocus(Qt::OtherFocusReason);
    canvas.selectField(FormField::bankCode);
    QTest::keyClick(&canvas, Qt::Key_Right);
    QTest::keyClick(&canvas, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(layout.bankCodePos, (LayoutPosition{1181, 350}));
    QTest::keyClick(&canvas, Qt::Key_Tab);
    EXPECT_EQ(canvas.selectedField(), FormField::bankName);
    QTest::keyClick(&canvas, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(layout.bankNamePos, (LayoutPosition{220, 430}));
    // "Abbrechen" leaves the layout as it was when the view opened.
    view->reject();
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(saved);
}

TEST_F(FormViewDialogTest, TypedPositionsMoveTheChosenFieldAndEnterKeepsTheViewOpen) {
    auto* x = view->findChild<QDoubleSpinBox*>();
    ASSERT_NE(x, nullptr);
    view->canvas().selectField(FormField::amount);
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "101,5");
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(layout.amountPos.x, 1015);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(saved);
}

TEST_F(FormViewDialogTest, MovesStopAtTheEdgeOfTheSixteenBits) {
    view->session().setFieldPosition(FormField::date, 32766, 0);
    view->canvas().layoutChanged();
    view->canvas().selectField(FormField::date);
    QTest::keyClick(&view->canvas(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(layout.datePos.x, 32767);
}

TEST_F(FormViewDialogTest, OverflowingTextsAreFound) {
    const auto& checks = view->canvas().checks();
    EXPECT_FALSE(checks[FormField::recipientName].overflows());
    FormViewDialog longer(layout, saved, printer, forms::classicForm(), [] {
        TransferTemplate record = printing::testing::fullRecord();
        record.setText(folder::TextField::recipientName,
                       "Stadtwerke M\xFCnchen Versorgung GmbH & Co");
        return record;
    }());
    EXPECT_TRUE(longer.canvas().checks()[FormField::recipientName].overflows());
    EXPECT_EQ(longer.canvas().checks()[FormField::recipientName].pastBox, 39 - 27);
}

// No printer is set up: the view has to stand one in.
class FormViewWithoutPrinter : public ::testing::Test {
protected:
    FormViewWithoutPrinter() { printer.openPrinterDevice(); }

    class NoPrinters final : public platform::PrinterSystem {
    public:
        [[nodiscard]] std::string defaultPrinterEntry() override { return {}; }
        [[nodiscard]] std::unique_ptr<platform::PrinterContext>
        createDevice(std::string_view, std::string_view, std::string_view) override {
            return nullptr;
        }
    } printers;
    printing::PrinterDevice printer{printers};
    PrintLayout layout = defaultPrintLayout();
    bool saved = true;
};

// Without a printer the view stands in one at 300 dots per inch on A4 and still edits.
TEST_F(FormViewWithoutPrinter, ShowsAndMovesTheFields) {
    FormViewDialog view(layout, saved, printer, forms::sepaForm(), printing::sampleFormRecord(),
                        nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.canvas().setZoom(1.0);
    EXPECT_FALSE(view.canvas().fieldRect(FormField::recipientName).isEmpty());
    view.canvas().selectField(FormField::payerAccount);
    QTest::keyClick(&view.canvas(), Qt::Key_Up);
    EXPECT_EQ(layout.payerAccountPos, (LayoutPosition{240, 839}));
    EXPECT_FALSE(saved);
    EXPECT_EQ(printer.deviceHandle(), nullptr);
    // The form and its texts are drawn on the stand-in's sheet: dark pixels inside it.
    const QImage shown = view.canvas().grab().toImage();
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            dark += qGray(shown.pixel(x, y)) < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 1000) << "the sheet shows no form and no text";
    // The user is told what the view assumes in place of a printer.
    const auto* notice = view.findChild<QLabel*>(QStringLiteral("noPrinterNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Kein Drucker eingerichtet")));
}

// The buttons of the view's message boxes and file dialogs, answered from a timer.
void answerNextBox(QMessageBox::StandardButton answer) {
    QTimer::singleShot(0, [answer] {
        support::waitUntil(
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); });
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(answer)->click();
        }
    });
}

QPushButton* buttonNamed(const QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// "Standard" puts every field into its box of the view's form, on the SEPA form too, as one
// step of undo.
TEST_F(FormViewWithoutPrinter, StandardPutsEveryFieldIntoItsBoxOfTheForm) {
    for (const forms::FormDescription* form : {&forms::classicForm(), &forms::sepaForm()}) {
        SCOPED_TRACE(form->name);
        layout = defaultPrintLayout();
        layout.datePos = {5, 5};
        layout.offsetX = 33;
        saved = true;
        FormViewDialog view(layout, saved, printer, *form, printing::sampleFormRecord(), nullptr);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        answerNextBox(QMessageBox::Yes);
        QPushButton* standard = buttonNamed(view, QStringLiteral("&Standard"));
        ASSERT_NE(standard, nullptr);
        standard->click();
        EXPECT_EQ(layout, printing::layoutForForm(*form, defaultPrintLayout()));
        EXPECT_FALSE(saved);
        buttonNamed(view, QStringLiteral("&R\u00FCckg\u00E4ngig"))->click();
        EXPECT_EQ(layout.datePos, (LayoutPosition{5, 5}));
    }
    // On the SEPA form the date stands in the box "Datum", not where the classic form has it.
    EXPECT_NE(printing::layoutForForm(forms::sepaForm(), defaultPrintLayout()).datePos,
              defaultPrintLayout().datePos);
}

// The list of fields names what the form prints, by the captions of its boxes.
TEST_F(FormViewWithoutPrinter, TheFieldListOffersOnlyTheFormsBoxes) {
    FormViewDialog view(layout, saved, printer, forms::sepaForm(), printing::sampleFormRecord(),
                        nullptr);
    auto* choice = view.findChild<QComboBox*>();
    ASSERT_NE(choice, nullptr);
    QStringList captions;
    for (const forms::FormBox& box : forms::sepaForm().boxes) {
        captions << QString::fromLatin1(box.caption.c_str());
    }
    ASSERT_EQ(choice->count(), 10); // the whole print and nine fields: no bank name
    for (int i = 1; i < choice->count(); ++i) {
        EXPECT_TRUE(captions.contains(choice->itemText(i))) << choice->itemText(i).toStdString();
        EXPECT_NE(choice->itemText(i), QStringLiteral("bankName"));
    }
    // Choosing an entry chooses its field, and the canvas's choice shows in the list.
    choice->setCurrentIndex(choice->findText(QStringLiteral("BIC des Kreditinstituts")));
    EXPECT_EQ(view.canvas().selectedField(), FormField::bankCode);
    view.canvas().selectField(FormField::amount);
    EXPECT_EQ(choice->currentText(), QStringLiteral("Betrag: Euro, Cent"));
    // Tab passes the field the form has no box for.
    view.canvas().selectField(FormField::bankCode);
    QTest::keyClick(&view.canvas(), Qt::Key_Tab);
    EXPECT_EQ(view.canvas().selectedField(), FormField::amount);
}

// The view opens as large as the screen allows, from the menu and from the editor alike, keeps
// its size, and "Einpassen" shows the whole sheet in the middle without a scroll bar.
TEST_F(FormViewWithoutPrinter, OpensLargeAndFitsTheSheetInItsMiddle) {
    QWidget editor;
    editor.resize(460, 360);
    editor.show();
    FormViewDialog view(layout, saved, printer, forms::classicForm(), printing::sampleFormRecord(),
                        nullptr, {}, &editor);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRect free = view.screen()->availableGeometry();
    EXPECT_GE(view.height(), free.height() * 8 / 10);
    EXPECT_EQ(view.minimumSize(), view.maximumSize());
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const auto expectFitted = [&](const char* when) {
        QApplication::processEvents();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << when;
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << when;
        const QPoint offset =
            view.canvas().geometry().center() - scroll->viewport()->rect().center();
        EXPECT_LE(offset.manhattanLength(), 2) << when;
    };
    expectFitted("on opening");
    view.canvas().setZoom(1.0);
    QPushButton* fit = buttonNamed(view, QStringLiteral("&Einpassen"));
    ASSERT_NE(fit, nullptr);
    fit->click();
    expectFitted("after Einpassen");
}

// Undo and redo answer also while a position field has the focus; the mnemonics of the view
// are one each.
TEST_F(FormViewDialogTest, UndoAndRedoAnswerInThePositionFieldsAndMnemonicsAreDistinct) {
    auto* x = view->findChild<QDoubleSpinBox*>();
    ASSERT_NE(x, nullptr);
    view->canvas().selectField(FormField::amount);
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "101,5");
    QTest::keyClick(x, Qt::Key_Return);
    ASSERT_EQ(layout.amountPos.x, 1015);
    ASSERT_TRUE(x->hasFocus());
    QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(layout.amountPos, defaultPrintLayout().amountPos);
    QTest::keyClick(x, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(layout.amountPos.x, 1015);

    QString letters;
    const auto mnemonic = [](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? QString(text.at(at + 1).toLower()) : QString();
    };
    for (const QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
        letters += mnemonic(button->text());
    }
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (label->buddy() != nullptr) {
            letters += mnemonic(label->text());
        }
    }
    for (const QString& shown : {QStringLiteral("&Gr\u00F6\u00DFer"), QStringLiteral("&Kleiner")}) {
        EXPECT_NE(buttonNamed(*view, shown), nullptr);
    }
    for (const QChar letter : letters) {
        EXPECT_EQ(letters.count(letter), 1) << QString(letter).toStdString();
    }
}

// A scan's thin lines stay visible however far the view shrinks the picture.
TEST_F(FormViewWithoutPrinter, ThinLinesOfAScanStayVisible) {
    QImage scan(900, 600, QImage::Format_RGB32);
    scan.fill(Qt::white);
    QList<int> lines;
    for (int x = 20; x < 880; x += 23) {
        lines << x;
        for (int y = 0; y < scan.height(); ++y) {
            scan.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    FormViewDialog view(layout, saved, printer, forms::classicForm(), TransferTemplate{}, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.canvas().setPicture(FormPicture{scan, 150.0, 0, 0, QStringLiteral("scan.png")});
    for (const double zoom : {view.canvas().zoom(), 1.0, 0.5}) {
        view.canvas().setZoom(zoom);
        const QImage shown = view.canvas().grab().toImage();
        const double scale = zoom * view.canvas().pixelsPerDotAtFullSize();
        // Widget pixels of the picture's pixels: two stand-in dots each, 16 pixels of margin.
        const auto at = [&](double picturePixel) { return 16 + picturePixel * 2 * scale; };
        const int row = static_cast<int>(at(scan.height() / 2.0));
        for (const int line : lines) {
            int darkest = 255;
            for (int x = static_cast<int>(at(line)) - 1; x <= static_cast<int>(at(line + 1)) + 1;
                 ++x) {
                darkest = std::min(darkest, qGray(shown.pixel(x, row)));
            }
            EXPECT_LT(darkest, 235) << "line " << line << " at " << zoom * 100 << " %";
        }
    }
}

// The picture has a place and a resolution of its own, moves with the mouse in its mode without
// Alt, can be removed, and is kept only when the view is confirmed.
TEST_F(FormViewWithoutPrinter, ThePictureIsPlacedRemovedAndKeptOnlyByOK) {
    QImage scan(300, 200, QImage::Format_RGB32);
    scan.fill(Qt::white);
    const FormPicture remembered{scan, 300.0, 5, -3, QStringLiteral("alt.png")};
    std::vector<std::optional<FormPicture>> kept;
    FormViewActions actions;
    actions.loadPicture = [&] { return std::optional<FormPicture>(remembered); };
    actions.savePicture = [&](const std::optional<FormPicture>& picture) {
        kept.push_back(picture);
    };
    const auto edits = [](const QWidget& window) {
        std::map<QString, QDoubleSpinBox*> named;
        for (QDoubleSpinBox* edit : window.findChildren<QDoubleSpinBox*>()) {
            named[edit->accessibleName()] = edit;
        }
        return named;
    };
    {
        FormViewDialog view(layout, saved, printer, forms::classicForm(),
                            printing::sampleFormRecord(), nullptr, actions);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        auto named = edits(view);
        QDoubleSpinBox* pictureX = named[QStringLiteral("Bild von links in mm")];
        QDoubleSpinBox* dpi = named[QStringLiteral("Aufl\u00F6sung des Bildes in dpi")];
        ASSERT_NE(pictureX, nullptr);
        ASSERT_NE(dpi, nullptr);
        EXPECT_DOUBLE_EQ(pictureX->value(), 0.5);
        EXPECT_DOUBLE_EQ(dpi->value(), 300.0);
        pictureX->setValue(12.5);
        dpi->setValue(150.0);
        EXPECT_EQ(view.canvas().picture()->x, 125);
        EXPECT_DOUBLE_EQ(view.canvas().picture()->dotsPerInch, 150.0);
        // Dragged in the picture mode: the picture moves, the print stays.
        QPushButton* move = buttonNamed(view, QStringLiteral("Bild &verschieben"));
        ASSERT_NE(move, nullptr);
        move->click();
        view.canvas().setZoom(1.0);
        const QPoint start(200, 200);
        QTest::mousePress(&view.canvas(), Qt::LeftButton, {}, start);
        QTest::mouseMove(&view.canvas(), start + QPoint(30, 0));
        QTest::mouseRelease(&view.canvas(), Qt::LeftButton, {}, start + QPoint(30, 0));
        EXPECT_GT(view.canvas().picture()->x, 125);
        EXPECT_DOUBLE_EQ(pictureX->value(), view.canvas().picture()->x / 10.0);
        EXPECT_EQ(layout, defaultPrintLayout());
        view.reject();
        EXPECT_TRUE(view.canvas().picture()->samePlace(remembered));
    }
    EXPECT_TRUE(kept.empty()) << "Abbrechen kept a picture";
    {
        FormViewDialog view(layout, saved, printer, forms::classicForm(),
                            printing::sampleFormRecord(), nullptr, actions);
        buttonNamed(view, QStringLiteral("Bild en&tfernen"))->click();
        EXPECT_FALSE(view.canvas().picture().has_value());
        EXPECT_FALSE(edits(view)[QStringLiteral("Bild von links in mm")]->isEnabled());
        view.accept();
    }
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_FALSE(kept[0].has_value());
}

// Answers the file dialog of "Eigenes Formular..." with `file`, and the resolution question,
// should one come, with `dotsPerInch`, from a timer while the view's button runs.
class PictureChooser {
public:
    PictureChooser(const fs::path& file, int dotsPerInch) {
        timer_.setInterval(30);
        QObject::connect(&timer_, &QTimer::timeout, [this, file, dotsPerInch] {
            // Only once the dialog runs its own event loop: answered while it is still being
            // shown, it would close before exec() waits, and exec() would then wait forever.
            if (QThread::currentThread()->loopLevel() == 0) {
                return;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal); files && files->isVisible()) {
                // Typed as a user would: the dialog may not have read the directory yet.
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    name->setText(QString::fromStdString(file.string()));
                }
                QMetaObject::invokeMethod(files, "accept");
            } else if (auto* question = qobject_cast<QInputDialog*>(modal);
                       question && question->isVisible()) {
                askedFixed = question->minimumSize() == question->maximumSize();
                asked = true;
                question->setIntValue(dotsPerInch);
                question->accept();
            }
        });
        timer_.start();
    }

    bool asked = false;
    bool askedFixed = false;

private:
    QTimer timer_;
};

// A picture chosen anew and then cancelled is not kept: the folder keeps the one it had.
TEST_F(FormViewWithoutPrinter, CancelUndoesANewlyChosenPicture) {
    const fs::path file = scratchFile("neu.png");
    QImage scan(300, 200, QImage::Format_RGB32);
    scan.fill(Qt::white);
    scan.setDotsPerMeterX(5906); // 150 dpi
    scan.setDotsPerMeterY(5906);
    ASSERT_TRUE(scan.save(QString::fromStdString(file.string())));
    std::vector<std::optional<FormPicture>> kept;
    FormViewActions actions;
    actions.loadPicture = [] { return std::optional<FormPicture>(); };
    actions.savePicture = [&](const std::optional<FormPicture>& picture) {
        kept.push_back(picture);
    };
    FormViewDialog view(layout, saved, printer, forms::classicForm(), printing::sampleFormRecord(),
                        nullptr, actions);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PictureChooser chooser(file, 300);
    buttonNamed(view, QStringLiteral("Eigenes For&mular..."))->click();
    ASSERT_TRUE(view.canvas().picture().has_value());
    EXPECT_NEAR(view.canvas().picture()->dotsPerInch, 150.0, 0.1);
    view.reject();
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(view.canvas().picture().has_value());
}

// A picture that does not say its resolution is asked for it, in a box that keeps its size
// (no resize grip).
TEST_F(FormViewWithoutPrinter, TheResolutionQuestionKeepsItsSize) {
    const fs::path file = scratchFile("ohne.png");
    QImage scan(300, 200, QImage::Format_RGB32);
    scan.fill(Qt::white);
    ASSERT_TRUE(scan.save(QString::fromStdString(file.string())));
    FormViewDialog view(layout, saved, printer, forms::classicForm(), printing::sampleFormRecord(),
                        nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PictureChooser chooser(file, 200);
    buttonNamed(view, QStringLiteral("Eigenes For&mular..."))->click();
    EXPECT_TRUE(chooser.asked);
    EXPECT_TRUE(chooser.askedFixed);
    ASSERT_TRUE(view.canvas().picture().has_value());
    EXPECT_DOUBLE_EQ(view.canvas().picture()->dotsPerInch, 200.0);
}

// 300 dots per inch: tenths of a millimetre to points on the page.
double points(int tenths) {
    return tenths / 254.0 * 72.0;
}

TEST(TestPage, RulersScalesAndNumbersStandWhereTheyBelong) {
    ASSERT_TRUE(printing::testing::popplerAvailable());
    const fs::path pdf = scratchFile("test-page.pdf");
    PdfPrinters printers(pdf);
    printing::PrinterDevice printer(printers);
    printer.openPrinterDevice();
    printing::testing::RecordingMessageBoxes owner;
    const forms::FormDescription& form = forms::classicForm();
    const printing::PrintJobResult job = printing::runTestPrint(
        printer, defaultPrintLayout(), form, printing::testing::fullRecord(), nullptr, owner);
    ASSERT_TRUE(job.reachedDevice);
    EXPECT_TRUE(owner.shown.empty());
    const std::vector<PdfWord> words = wordsOf(pdf);

    // A word centred at x (tenths), its top near y.
    const auto findAt = [&](const std::string& text, int x, int y, double tolerance) {
        for (const PdfWord& word : words) {
            if (word.text == text &&
                std::abs((word.xMin + word.xMax) / 2 - points(x)) < points(tolerance) &&
                std::abs(word.yMin - points(y)) < points(15)) {
                return true;
            }
        }
        return false;
    };
    // The ruler along the top edge: 10, 20, ... mm, just below the edge, but for 70 and 80,
    // where the top-left Y scale stands.
    for (int mm = 10; mm <= 140; mm += 10) {
        EXPECT_EQ(findAt(std::to_string(mm), mm * 10, 45, 5), mm != 70 && mm != 80)
            << "ruler " << mm;
    }
    // The top-left X scale reads the left edge of the column of boxes (x 147) just above the
    // recipient's box, its line at y 32.5 mm with the numbers above: odd millimetres nearer
    // the line, even ones above them, each centred on its tick. The Y scale reads the top
    // edge of the date box (y 184) left of it, its line at x 77 mm with the numbers to the
    // left, odd ones nearer, each ending a little before the line.
    const printing::TestPageMarks marks = printing::testPageMarks(form);
    ASSERT_EQ(marks.topLeft, (LayoutPosition{147, 184}));
    ASSERT_EQ(marks.bottomRight, (LayoutPosition{1480, 1050}));
    const int left = 147;
    const int top = 184;
    const int across = 325;
    const int down = 770;
    for (int mm = 1; mm <= 9; mm += 2) {
        EXPECT_TRUE(findAt(std::to_string(mm), left - mm * 10, across - 32 - 14, 3)) << "X -" << mm;
        EXPECT_TRUE(findAt(std::to_string(mm), down - 32 - 4, top - mm * 10 - 7, 3)) << "Y -" << mm;
    }
    for (int mm = 2; mm <= 8; mm += 2) {
        EXPECT_TRUE(findAt(std::to_string(mm), left - mm * 10, across - 50 - 14, 3)) << "X -" << mm;
        EXPECT_TRUE(findAt(std::to_string(mm), down - 54 - 4, top - mm * 10 - 7, 3)) << "Y -" << mm;
    }
    // The bottom-right scales, 20 mm from the corner: for X around the right edge, for Y
    // around the bottom edge with the numbers to the right.
    EXPECT_TRUE(findAt("3", form.width - 30, form.height - 200 + 32, 3));
    EXPECT_TRUE(findAt("3", form.width + 30, form.height - 200 + 32, 3));
    EXPECT_TRUE(findAt("3", form.width - 200 + 32 + 4, form.height - 30 - 7, 3));
    // Around that corner no number is drawn over another.
    std::vector<PdfWord> corner;
    for (const PdfWord& word : words) {
        if (word.xMin > points(form.width - 400) && word.yMin > points(form.height - 400)) {
            corner.push_back(word);
        }
    }
    EXPECT_GE(corner.size(), 40u);
    for (std::size_t i = 0; i < corner.size(); ++i) {
        for (std::size_t j = i + 1; j < corner.size(); ++j) {
            const PdfWord& a = corner[i];
            const PdfWord& b = corner[j];
            EXPECT_FALSE(a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax)
                << "\"" << a.text << "\" and \"" << b.text << "\" overlap";
        }
    }
    // The field texts print where a form's do.
    EXPECT_TRUE(findAt("70050000", 1311 * 254 / 300 + 4 * 25, 544 * 254 / 300, 8));

    // The ticks: render the page and look for ink at the 0.5 mm ticks of the X scale.
    const fs::path png = pdf.parent_path() / "page";
    ASSERT_EQ(printing::testing::runCommand("pdftoppm -r 300 -gray -png -singlefile " +
                                            printing::testing::shellQuoted(pdf.string()) + " " +
                                            printing::testing::shellQuoted(png.string()))
                  .status,
              0);
    const QImage page(QString::fromStdString(png.string() + ".png"));
    ASSERT_FALSE(page.isNull());
    const auto dots = [](double tenths) {
        return static_cast<int>(std::lround(tenths * 300 / 254.0));
    };
    const auto inkNear = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (qGray(page.pixel(x + dx, y)) < 128) {
                return true;
            }
        }
        return false;
    };
    const int row = dots(across + 5); // below the scale's line, where only ticks reach
    for (int half = 1; half <= 20; ++half) {
        EXPECT_TRUE(inkNear(dots(left - half * 5), row)) << "tick at -" << half * 0.5 << " mm";
    }
    // Between two ticks, where only the longest one at 0 reaches, there is paper.
    EXPECT_FALSE(inkNear(dots(left - 7.5), dots(across + 25)));
    EXPECT_TRUE(inkNear(dots(left), dots(across + 25)));
}

TEST(FormPictures, AreRememberedPerFolderOutsideTheFolder) {
    const fs::path image = scratchFile("scan.png");
    QImage scan(400, 300, QImage::Format_RGB32);
    scan.fill(Qt::white);
    ASSERT_TRUE(scan.save(QString::fromStdString(image.string())));
    const fs::path settings = scratchFile("forms.ini");
    const FormPicture picture{scan, 299.6, 5, -3, QString::fromStdString(image.string())};
    EXPECT_TRUE(saveFormPicture(settings, "C:\\QUOR\\DEMO.DAT", picture));
    EXPECT_TRUE(saveFormPicture(settings, "/home/anna/B\xDCRO.DAT", std::nullopt));
    const std::optional<FormPicture> read = loadFormPicture(settings, "C:\\QUOR\\DEMO.DAT");
    ASSERT_TRUE(read.has_value());
    EXPECT_DOUBLE_EQ(read->dotsPerInch, 299.6);
    EXPECT_EQ(read->x, 5);
    EXPECT_EQ(read->y, -3);
    EXPECT_EQ(read->image.size(), scan.size());
    EXPECT_FALSE(loadFormPicture(settings, "/home/anna/B\xDCRO.DAT").has_value());
    // A folder without a path is not remembered; a picture that went away is forgotten.
    EXPECT_FALSE(saveFormPicture(settings, "", picture));
    fs::remove(image);
    EXPECT_FALSE(loadFormPicture(settings, "C:\\QUOR\\DEMO.DAT").has_value());
}

// A window manager that minimizes the view anyway (openbox offers it to every dialog) does not
// hide the program: the view comes back at once.
TEST_F(FormViewWithoutPrinter, AMinimizedViewComesBack) {
    QWidget owner;
    owner.show();
    FormViewDialog view(layout, saved, printer, forms::classicForm(), printing::sampleFormRecord(),
                        nullptr, {}, &owner);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setWindowState(view.windowState() | Qt::WindowMinimized);
    owner.setWindowState(owner.windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isMinimized() && !owner.isMinimized(); }));
}

// Two folders of one relative name are two folders; one folder under two spellings is one.
TEST(FormPictures, AreKeyedByTheFileTheFolderWasReadFrom) {
    shell::ApplicationState state;
    ASSERT_TRUE(state.folderPath.assign("DEMO.DAT"));
    EXPECT_EQ(formPictureKey(state), "DEMO.DAT");
    state.folderFile = folder::FolderFileIdentity{};
    state.folderFile->path = "/home/anna/Quor/DEMO.DAT";
    EXPECT_EQ(formPictureKey(state), "/home/anna/Quor/DEMO.DAT");
    ASSERT_TRUE(state.folderPath.assign("/home/anna/Quor/DEMO.DAT"));
    EXPECT_EQ(formPictureKey(state), "/home/anna/Quor/DEMO.DAT");
    state.folderFile->path = "/home/anna/anders/DEMO.DAT";
    ASSERT_TRUE(state.folderPath.assign("DEMO.DAT"));
    EXPECT_EQ(formPictureKey(state), "/home/anna/anders/DEMO.DAT");
}

// The editor's "Ansicht" stands beside the table: clicked or F5, it reaches the editor's logic
// as control 122; it has its name for screen readers and stays out of the table's Tab order.
TEST(EditorAnsicht, ButtonAndF5ReachTheEditorsLogic) {
    class Recording final : public platform::DialogHandler {
    public:
        void setup(platform::DialogControls&) override {}
        void notify(platform::DialogControls&, const platform::ControlEvent& event) override {
            if (event.code == platform::Notification::clicked) {
                clicked.push_back(event.control);
            }
        }
        std::vector<int> clicked;
    } handler;
    const std::unique_ptr<QtDialog> dialog = makeTransferEditorDialog(handler, nullptr);
    dialog->setup();
    QDialog& window = dialog->window();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QPushButton* button = nullptr;
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->property(kControlIdProperty).toInt() == resources::kEditorFormViewButton) {
            button = candidate;
        }
    }
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Ansicht"));
    EXPECT_EQ(button->text(), QStringLiteral("&Ansicht"));
    EXPECT_EQ(button->focusPolicy(), Qt::ClickFocus);
    // It takes the free place between the position display and the recipient jump.
    EXPECT_FALSE(button->geometry().intersects(dialog->control(116)->geometry()));
    EXPECT_FALSE(button->geometry().intersects(dialog->control(211)->geometry()));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(handler.clicked, (std::vector<int>{122, 122}));
    window.hide();
}

TEST(FormMenu, TheAddedItemsFollowTheTablesOwnItemsOfDruckposition) {
    QtMainWindow window;
    window.addMenuItems(resources::printPositionMenuAdditions());
    QMenu* menu = window.menus().at(2);
    std::vector<int> commands;
    for (QAction* action : menu->actions()) {
        commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
    }
    EXPECT_EQ(commands, (std::vector<int>{301, 302, 0, 303, 304, 305, 306, 307}));
    EXPECT_EQ(menu->actions().at(3)->text(), QStringLiteral("&Formularansicht..."));
    EXPECT_EQ(menu->actions().at(6)->text(), QStringLiteral("Drucker&korrektur..."));
}

} // namespace
} // namespace quor::platform::qt
