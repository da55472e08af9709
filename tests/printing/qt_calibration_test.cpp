// The two calibration dialogs under the real dialog runner, driven by posted key presses and
// clicks as a user would drive them, and their effect on the next print.
#include "pdf_readback.h"
#include "platform/qt/dialog/qt_dialog.h"
#include "platform/qt/printing/qt_printer.h"
#include "printing/calibration_dialogs.h"
#include "printing/print_job.h"
#include "printing/printer_device.h"
#include "printing_fakes.h"
#include "qt_test_environment.h"
#include "sample_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quor::printing {

using folder::defaultPrintLayout;
namespace {

namespace fs = std::filesystem;

// Matching the title keeps a step from acting on the wrong window: a message box is a QDialog too,
// and while it is open it is the active modal widget. With no modal widget the cast gives null, so
// the caller tries again later.
QDialog* modalDialog(const QString& title) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->isVisible() && dialog->windowTitle() == title ? dialog
                                                                                      : nullptr;
}

// Finds a child by the number in its dynamic property quorControl. The search goes through nested
// children as well. A child without the property reads as 0, so 0 is no usable id here. The type
// narrows the search: asking for a QLineEdit skips a label with the same number.
template <typename Widget>
Widget* control(QWidget* dialog, int id) {
    for (Widget* child : dialog->findChildren<Widget*>()) {
        if (child->property("quorControl").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

// Delivered later by the event loop, so that a message box it opens does not block the script.
void postKey(QWidget* target, Qt::Key key) {
    // The event queue takes ownership of posted events, so they must come from new and must not be
    // deleted here. The pair keeps its order: press, then release.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Queued for the same reason as the keys: click() called directly could open a message box inside
// the step and return only after it was closed.
void postClick(QAbstractButton* button) {
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// Runs steps from a timer while a dialog is modal; a step returns false to be tried again.
class UiScript {
public:
    using Step = std::function<bool()>;

    // The timer fires only while an event loop runs, which is what the modal dialog provides. The
    // connection captures this, so the script must stay where it was built; it ends with the
    // timer, which is a member.
    explicit UiScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(10);
    }

    [[nodiscard]] bool finished() const { return next_ == steps_.size(); }
    // Also the zero-based index of the step that is still waiting, which is what a failure message
    // reports.
    [[nodiscard]] std::size_t stepsDone() const { return next_; }

private:
    void tick() {
        if (finished()) {
            timer_.stop();
            return;
        }
        // The 20 seconds count from the construction of the script and cover all steps together,
        // not each one.
        if (std::chrono::steady_clock::now() - started_ > std::chrono::seconds(20)) {
            // Something waits for ever: end every dialog so the test can report it.
            timer_.stop();
            // A message box may stand on top of the calibration dialog, each in its own nested
            // loop. Both must be ended, or the runner would not return to the test. next_ stays
            // short of the end, so finished() reports the failure.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
                    dialog->done(0);
                }
            }
            return;
        }
        // On false next_ stays, and the same step runs again at the next tick, about 10 ms later.
        // A step must therefore change nothing before it returns false.
        if (steps_[next_]()) {
            ++next_;
        }
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

const QString kPositionTitle = QStringLiteral("Druckpositionen einstellen");
const QString kParkTitle = QStringLiteral("Falls Papier zerknittert");

class QtCalibration : public ::testing::Test {
protected:
    // Waits for the dialog, then does something to it.
    static UiScript::Step with(const QString& title, std::function<void(QDialog&)> action) {
        // Title and action are captured by value because the step runs long after this call has
        // returned.
        return [title, action] {
            QDialog* dialog = modalDialog(title);
            if (dialog == nullptr) {
                return false;
            }
            // An ASSERT inside the action leaves only the action. The step still counts as done
            // and the script goes on, with the test already marked as failed.
            action(*dialog);
            return true;
        };
    }
    static UiScript::Step type(const QString& title, int id, const QString& text) {
        return with(title, [id, text](QDialog& dialog) {
            QLineEdit* edit = control<QLineEdit>(&dialog, id);
            ASSERT_NE(edit, nullptr) << "no edit " << id;
            edit->setFocus();
            // Replaces the whole content at once, without key events, so nothing has to be
            // selected or deleted first.
            edit->setText(text);
        });
    }
    static UiScript::Step press(const QString& title, int id, Qt::Key key) {
        return with(title, [id, key](QDialog& dialog) {
            QWidget* target = control<QWidget>(&dialog, id);
            ASSERT_NE(target, nullptr) << "no control " << id;
            // The key goes to this control whether or not it has the focus; what Enter or Escape
            // then does is left to the dialog.
            postKey(target, key);
        });
    }
    static UiScript::Step click(const QString& title, int id) {
        return with(title, [id](QDialog& dialog) {
            auto* button = control<QAbstractButton>(&dialog, id);
            ASSERT_NE(button, nullptr) << "no button " << id;
            postClick(button);
        });
    }
    // Waits for the error message, remembers it and confirms it.
    UiScript::Step answerMessage() {
        // Not static like the other steps, because it stores into the fixture. Title and text are
        // joined with a bar so that a test compares both in one string.
        return [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return false;
            }
            messages.push_back(box->windowTitle() + QStringLiteral(" | ") + box->text());
            // The box closes only when the queued click is delivered. Until then it remains the
            // active modal widget, and a following step that waits for the dialog keeps trying.
            postClick(box->button(QMessageBox::Ok));
            return true;
        };
    }
    // The dialog is open (again, after a message box) and the edit shows the text.
    static UiScript::Step shows(const QString& title, int id, const QString& text) {
        return with(title, [id, text](QDialog& dialog) {
            QLineEdit* edit = control<QLineEdit>(&dialog, id);
            ASSERT_NE(edit, nullptr) << "no edit " << id;
            // Waiting applies to the dialog, not to the text: the text is compared once, at the
            // first tick that finds the dialog active.
            EXPECT_EQ(edit->text(), text);
        });
    }

    int runPosition(std::vector<UiScript::Step> steps) {
        // The script must exist before the dialog runs, since the call below returns only when the
        // dialog has ended. A dialog that ends early leaves steps over, which the check after it
        // reports.
        UiScript script(std::move(steps));
        const int result = runPrintPositionDialog(runner, layout, folderSaved);
        EXPECT_TRUE(script.finished()) << "stopped at step " << script.stepsDone();
        return result;
    }
    int runPark(std::vector<UiScript::Step> steps) {
        UiScript script(std::move(steps));
        const int result = runPaperCrumpledDialog(runner, layout, folderSaved);
        EXPECT_TRUE(script.finished()) << "stopped at step " << script.stepsDone();
        return result;
    }

    // Prints the sample form on a PDF printer named by desktop.ini, as the program would.
    std::vector<testing::PdfWord> printSample() {
        const fs::path pdf = testing::scratchDirectory() / "calibrated.pdf";
        testing::nameDefaultPdfPrinter(pdf);
        platform::qt::QtPrinterSystem printers;
        PrinterDevice printer(printers);
        printer.openPrinterDevice();
        // The entry has served its purpose once the device is open. Removing it keeps a later test
        // from finding a default printer it did not set up.
        fs::remove(testing::desktopIni());
        testing::CallLog log;
        testing::FakeForm form(log);
        testing::RecordingMessageBoxes owner;
        form.shown = testing::fullRecord();
        EXPECT_TRUE(runPrintJob(printer, layout, form, owner).reachedDevice);
        // A PDF that cannot be read becomes an empty word list, so the comparison of the fields
        // fails instead of the access to the value.
        return testing::pdfWords(pdf).value_or(std::vector<testing::PdfWord>{});
    }

    platform::qt::QtDialogRunner runner;
    folder::PrintLayout layout = defaultPrintLayout();
    // Starts as saved, so that a test can see a dialog clear it.
    bool folderSaved = true;
    std::vector<QString> messages;
};

// OK alone does not make the folder unsaved; the values must differ. The texts expected first are
// the default offsets, X -70 and Y 120.
TEST_F(QtCalibration, UnchangedValuesKeepTheFolderSaved) {
    const int result = runPosition({
        shows(kPositionTitle, 311, QStringLiteral("-70")),
        shows(kPositionTitle, 312, QStringLiteral("120")),
        press(kPositionTitle, 311, Qt::Key_Return), // Enter acts as button 1
    });
    EXPECT_EQ(result, platform::kDialogOk);
    EXPECT_TRUE(folderSaved);
    EXPECT_EQ(layout, defaultPrintLayout());
}

TEST_F(QtCalibration, ChangedXMarksUnsavedAndMovesTheNextPrint) {
    ASSERT_TRUE(testing::popplerAvailable()) << "pdftotext (poppler-utils) needed";
    const int result = runPosition({
        type(kPositionTitle, 311, QStringLiteral("-60")),
        click(kPositionTitle, 1),
    });
    EXPECT_EQ(result, platform::kDialogOk);
    EXPECT_FALSE(folderSaved);
    EXPECT_EQ(layout.offsetX, -60);
    EXPECT_EQ(layout.offsetY, 120);
    // -60 tenths are 71 dots at 300 dots per inch, -70 were 83: every field moves 12 dots
    // (about 1 mm) to the right.
    testing::expectPrintedFields(printSample(), testing::fullRecordAt300(12, 0), 300);
}

// X holds a valid -60 while Y is no number. The unchanged layout at the end shows that X is not
// stored on its own, and the two checks after the message show that the typed texts survive it.
TEST_F(QtCalibration, NoNumberInYStoresNothingAndKeepsTheDialogOpen) {
    const int result = runPosition({
        type(kPositionTitle, 311, QStringLiteral("-60")),
        type(kPositionTitle, 312, QStringLiteral("abc")),
        press(kPositionTitle, 312, Qt::Key_Return), answerMessage(),
        shows(kPositionTitle, 312, QStringLiteral("abc")),
        shows(kPositionTitle, 311, QStringLiteral("-60")),
        press(kPositionTitle, 312, Qt::Key_Escape), // Escape acts as button 2
    });
    EXPECT_EQ(result, platform::kDialogCancel);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0],
              QStringLiteral("Fehler ! | Eingabe zu gro\u00DF, zu klein oder keine Zahl."));
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(folderSaved);
}

// Covers two ways out, button 2 in one dialog and the window's close button in the other. The
// typed values differ from the stored ones, so a value taken over by mistake would show in the
// layout.
TEST_F(QtCalibration, CancelChangesNothing) {
    EXPECT_EQ(runPosition({
                  type(kPositionTitle, 311, QStringLiteral("5")),
                  type(kPositionTitle, 312, QStringLiteral("7")),
                  click(kPositionTitle, 2),
              }),
              platform::kDialogCancel);
    EXPECT_EQ(runPark({
                  type(kParkTitle, 351, QStringLiteral("400")),
                  with(kParkTitle, [](QDialog& dialog) { dialog.close(); }), // the close button
              }),
              platform::kDialogCancel);
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(folderSaved);
    EXPECT_TRUE(messages.empty());
}

// One run goes through refusal and success: the empty field brings the message, the dialog stays
// open, and -250 is then accepted. A single message at the end shows that the minus sign was not
// refused.
TEST_F(QtCalibration, ParkPositionTakesNegativeValues) {
    const int result = runPark({
        shows(kParkTitle, 351, QStringLiteral("0")),
        type(kParkTitle, 351, QStringLiteral("")),
        press(kParkTitle, 351, Qt::Key_Return),
        answerMessage(), // an empty field is no number
        type(kParkTitle, 351, QStringLiteral("-250")),
        press(kParkTitle, 351, Qt::Key_Return),
    });
    EXPECT_EQ(result, platform::kDialogOk);
    EXPECT_EQ(messages.size(), 1U);
    EXPECT_EQ(layout.parkPosition, -250);
    EXPECT_FALSE(folderSaved);
}

} // namespace
} // namespace quor::printing
