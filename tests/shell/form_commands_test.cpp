// Commands 303 to 306, added beside the calibration dialogs: the form view, the test print,
// the readings of a test print and the printer correction.
#include "forms/builtin_forms.h"
#include "forms/printer_correction.h"
#include "shell/calibration_commands.h"
#include "shell/main_window.h"
#include "shell_test_support.h"
#include "tests/printing/printing_fakes.h"

#include <fstream>
#include <gtest/gtest.h>

namespace quor::shell::testing {
namespace {

using printing::testing::FakePrinterSystem;
using printing::testing::ScriptedRunner;

// Stands in for the form view and keeps the address of the form it was given, not a copy, so a
// test can check that it is the very object classicForm() returns.
class RecordingFormView final : public FormViewRunner {
public:
    void runFormView(ApplicationState& /*state*/, const forms::FormDescription& form) override {
        shown.push_back(&form);
    }
    std::vector<const forms::FormDescription*> shown;
};

class FormCommandsTest : public ShellTest {
protected:
    // The printer entry is set before the device is opened, and the form services are handed over
    // before the window starts, so the commands find them ready. An empty entry stands for a
    // system without a printer; otherwise the printer is Buero, the name its correction is stored
    // under.
    MainWindow& start(bool withPrinter) {
        printers.entry = withPrinter ? "Buero,CUPS,Buero" : "";
        printer.openPrinterDevice();
        calibration.setFormServices({&printer, &boxes, dir / "quor" / "printers.ini", &view});
        window = std::make_unique<MainWindow>(ShellPlatform{host, boxes, help, fileDialogs, runner},
                                              ShellHooks{&editor, &calibration});
        window->start();
        return *window;
    }

    // Members are initialised in this order: printer is built from printers and calibration from
    // runner, so those two must come first.
    FakePrinterSystem printers;
    printing::PrinterDevice printer{printers};
    ScriptedRunner runner;
    RecordingFormView view;
    CalibrationCommands calibration{runner};
};

TEST_F(FormCommandsTest, EveryAddedCommandHasItsHelpTopic) {
    MainWindow& main = start(true);
    for (const int command : kAddedHelpContexts) {
        EXPECT_TRUE(hasHelpTopic(command)) << command;
        help.calls.clear();
        // Shift+F1 turns the next command into a request for its help topic: the command must
        // reach the help with its own number as context and must not run.
        host.shiftDown = true;
        main.onKeyDown(platform::VirtualKey::F1);
        main.onCommand(command);
        EXPECT_EQ(help.calls, (std::vector<HelpCall>{{"Quor.HLP", platform::HELP_CONTEXT,
                                                      static_cast<std::uint32_t>(command)}}));
    }
    // Neither a form view nor a dialog may have opened for any of the commands above.
    EXPECT_TRUE(view.shown.empty());
    EXPECT_TRUE(runner.opened.empty());
}

TEST_F(FormCommandsTest, FormViewOpensOnTheClassicForm) {
    MainWindow& main = start(false);
    main.onCommand(cmdFormView);
    ASSERT_EQ(view.shown.size(), 1U);
    EXPECT_EQ(view.shown[0], &forms::classicForm());
}

TEST_F(FormCommandsTest, WithoutAPrinterTheCorrectionIsNotOffered) {
    MainWindow& main = start(false);
    main.onCommand(cmdPrinterCorrection);
    main.onCommand(cmdCorrectFromTestPrint);
    EXPECT_TRUE(runner.opened.empty());
    // Both commands answer with a box of their own instead of a dialog.
    ASSERT_EQ(boxes.calls.size(), 2U);
    EXPECT_EQ(boxes.calls[0].caption, "Druckerkorrektur");
    EXPECT_NE(boxes.calls[0].text.find("Kein Drucker"), std::string::npos);
}

TEST_F(FormCommandsTest, ConfirmedCorrectionHoldsAtOnceAndIsKeptForThePrinter) {
    MainWindow& main = start(true);
    // The script fills the first and the fourth field and confirms with button 1; the two fields
    // between stay untouched and come out as 0.
    runner.actions = {ScriptedRunner::retype(411, "12"), ScriptedRunner::retype(414, "-40"),
                      ScriptedRunner::click(1)};
    main.onCommand(cmdPrinterCorrection);
    EXPECT_EQ(runner.opened, std::vector<std::string>{"DLG_DRUCKERKORREKTUR"});
    EXPECT_EQ(printer.correction(), (forms::PrinterCorrection{12, 0, 0, -40}));
    // Read back from the file, so the value is known to be stored and not just held by the device.
    EXPECT_EQ(forms::loadPrinterCorrection(dir / "quor" / "printers.ini", "Buero"),
              printer.correction());
    // The correction belongs to the printer, so the open folder must not count as changed.
    EXPECT_TRUE(state().folderSaved);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(FormCommandsTest, ACorrectionThatCannotBeKeptHoldsForTheRunAndSaysSo) {
    MainWindow& main = start(true);
    // A file where the directory of printers.ini should be.
    std::ofstream(dir / "quor") << "x";
    runner.actions = {ScriptedRunner::retype(412, "-7"), ScriptedRunner::click(1)};
    main.onCommand(cmdPrinterCorrection);
    // The failed write does not undo the correction: the device keeps -7 for this run, and the box
    // tells that it was not stored.
    EXPECT_EQ(printer.correction(), (forms::PrinterCorrection{0, -7, 0, 0}));
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].caption, "Fehler !");
    EXPECT_NE(boxes.calls[0].text.find("nicht gespeichert"), std::string::npos);
}

TEST_F(FormCommandsTest, ReadingsGoIntoTheFolderOffsets) {
    MainWindow& main = start(true);
    // Without a click on 432 the readings go into the print layout of the folder; the next test
    // makes that click and sends the same readings to the printer.
    runner.actions = {ScriptedRunner::retype(421, "1,0"), ScriptedRunner::retype(422, "-0,5"),
                      ScriptedRunner::click(1)};
    main.onCommand(cmdCorrectFromTestPrint);
    EXPECT_EQ(runner.opened, std::vector<std::string>{"DLG_PROBEDRUCK_ABLESEN"});
    EXPECT_EQ(state().printLayout.offsetX, -60);
    EXPECT_EQ(state().printLayout.offsetY, 115);
    // The offsets are part of the folder, so it now has something to save, while the printer
    // correction stays empty.
    EXPECT_FALSE(state().folderSaved);
    EXPECT_TRUE(printer.correction().isNone());
}

// Readings that go into the printer correction change printers.ini, which the user does not
// see: a note says what changed.
TEST_F(FormCommandsTest, ReadingsIntoThePrinterSayWhatTheyChanged) {
    MainWindow& main = start(true);
    runner.actions = {ScriptedRunner::retype(421, "1,0"), ScriptedRunner::retype(422, "-0,5"),
                      ScriptedRunner::click(432), ScriptedRunner::click(1)};
    main.onCommand(cmdCorrectFromTestPrint);
    // Corrections count in tenths of a millimetre: the reading 1,0 becomes 10 and -0,5 becomes -5.
    // The note turns them back into millimetres with a decimal comma.
    EXPECT_EQ(printer.correction(), (forms::PrinterCorrection{10, -5, 0, 0}));
    EXPECT_EQ(forms::loadPrinterCorrection(dir / "quor" / "printers.ini", "Buero"),
              printer.correction());
    // The note is the only box; storing went well, so no error joins it.
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].caption, "Hinweis");
    EXPECT_NE(boxes.calls[0].text.find("Verschiebung X von 0,0 mm auf 1,0 mm, Verschiebung Y von "
                                       "0,0 mm auf -0,5 mm"),
              std::string::npos)
        << boxes.calls[0].text;
    EXPECT_NE(boxes.calls[0].text.find("printers.ini"), std::string::npos);
}

TEST_F(FormCommandsTest, TestPrintGoesThroughThePrinterWithTheFormsMessages) {
    MainWindow& main = start(true);
    main.onCommand(cmdTestPrint);
    // The recording printer draws texts only: the job is refused with its reason, as a form's.
    ASSERT_FALSE(printers.log.empty());
    EXPECT_EQ(printers.log.front(), "start Quor");
    // A refused job is still closed: the log has to end with endDocument, or the printer would be
    // left with an open document.
    EXPECT_EQ(printers.log.back(), "endDocument");
    ASSERT_EQ(boxes.calls.size(), 1U);
    EXPECT_EQ(boxes.calls[0].caption, "Drucken");
    EXPECT_NE(boxes.calls[0].text.find("keine Linien"), std::string::npos);
}

} // namespace
} // namespace quor::shell::testing
