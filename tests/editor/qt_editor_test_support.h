#pragma once

#include "editor/transfer_editor.h"
#include "editor_test_support.h"
#include "platform/qt/dialog/qt_dialog.h"
#include "platform/qt/editor/transfer_editor_dialog.h"
#include "platform/qt/printing/qt_printer.h"
#include "program/qt_editor_launcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quor::editor::testing {

// A private temporary directory of the test program.
[[nodiscard]] const std::filesystem::path& scratchDirectory();

// The desktop's printer as a PDF file at a given path.
class PdfPrinters final : public platform::PrinterSystem {
public:
    explicit PdfPrinters(std::filesystem::path file) : file_(std::move(file)) {}

    [[nodiscard]] std::string defaultPrinterEntry() override {
        return "Formular,PDF," + file_.string();
    }
    [[nodiscard]] std::unique_ptr<platform::PrinterContext>
    createDevice(std::string_view driver, std::string_view device, std::string_view port) override {
        return desktop_.createDevice(driver, device, port);
    }

private:
    std::filesystem::path file_;
    platform::qt::QtPrinterSystem desktop_;
};

// Answers every message box that shows while it lives with its default button and writes down
// what it said, so that no test waits on a box forever.
class MessageBoxWatcher {
public:
    MessageBoxWatcher() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            shown.push_back(
                {box->windowTitle(), box->text(),
                 box->defaultButton() != nullptr ? box->defaultButton()->text() : QString()});
            QAbstractButton* button = box->defaultButton();
            if (!answers.empty()) {
                for (QAbstractButton* candidate : box->buttons()) {
                    if (QString(candidate->text()).remove(QLatin1Char('&')) == answers.front()) {
                        button = candidate;
                    }
                }
                answers.pop_front();
            }
            if (button == nullptr && !box->buttons().isEmpty()) {
                button = box->buttons().front();
            }
            if (button != nullptr) {
                button->click();
            } else {
                box->done(0);
            }
        });
        timer_.start();
    }

    struct Box {
        QString caption;
        QString text;
        QString defaultButton;
    };
    std::vector<Box> shown;
    // The buttons to press, by their text without the mnemonic ("Ja"); the default button
    // once none is left.
    std::deque<QString> answers;

private:
    QTimer timer_;
};

// The real dialog of the editor over a folder in memory, printing into a PDF file.
class QtEditorFixture : public ::testing::Test {
protected:
    static constexpr values::CalendarDay kToday{22, 12, 1993};

    // Short: the whole printer entry must fit the 79 characters the program reads of it.
    static std::filesystem::path nextPdf() {
        static int number = 0;
        return scratchDirectory() / ("f" + std::to_string(++number) + ".pdf");
    }

    void TearDown() override { dialog.reset(); }

    void add(const TemplateFields& fields) {
        ASSERT_TRUE(templates.insert(makeTemplate(fields)).ok());
    }

    void open() {
        printer.openPrinterDevice();
        ASSERT_NE(printer.deviceHandle(), nullptr);
        editor = std::make_unique<TransferEditor>(
            EditorContext{templates, folderPath, folderSaved, layout, printer, clock});
        dialog = platform::qt::makeTransferEditorDialog(*editor, nullptr);
        dialog->setup();
        dialog->window().show();
        dialog->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog->window()));
    }

    template <class Widget>
    Widget* widget(int id) {
        auto* found = qobject_cast<Widget*>(dialog->control(id));
        EXPECT_NE(found, nullptr) << "control " << id;
        return found;
    }

    // What a control shows, in Windows-1252 bytes.
    [[nodiscard]] std::string shown(int id) const { return dialog->itemText(id, 256); }

    void clickInto(int id) {
        QWidget* control = dialog->control(id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton);
    }

    void typeInto(int id, const char* text) {
        clickInto(id);
        QTest::keyClicks(dialog->control(id), QString::fromLatin1(text));
    }

    // Each character as a key press with its text, as a keyboard layout delivers it; QTest's own
    // typing knows only ASCII.
    void typeCharacters(int id, const QString& text) {
        QWidget* control = dialog->control(id);
        ASSERT_NE(control, nullptr) << id;
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(control, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                              QString(character));
            QApplication::sendEvent(control, &release);
        }
    }

    folder::TemplateCollection templates;
    std::string folderPath = "/home/anna/ORDNER_1.DAT";
    bool folderSaved = true;
    folder::PrintLayout layout = folder::defaultPrintLayout();
    std::filesystem::path pdf = nextPdf();
    PdfPrinters printers{pdf};
    printing::PrinterDevice printer{printers};
    values::FixedClock clock{kToday};
    std::unique_ptr<TransferEditor> editor;
    std::unique_ptr<platform::qt::QtDialog> dialog;
};

} // namespace quor::editor::testing
