/*
 * Plays scripted typing and clicks into the print position and crumpled paper dialogs and checks
 * what reaches the layout and the folder's saved flag. The fixture holds the runner, the layout
 * and the flag; every run gets a new script but works on the same layout and flag, so changes
 * carry over within a test. A run returns the code the dialog ended with, or a still-open value
 * when the script runs out first. The last test plays no script and compares the dialog templates
 * with expected sizes, tab order and texts.
 */
#include "printing/calibration_dialogs.h"
#include "printing_fakes.h"
#include "resources/printing/print_dialogs.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::printing {

using folder::defaultPrintLayout;
namespace {

using testing::ScriptedRunner;
constexpr int kX = PrintPositionDialog::kOffsetXEdit;
constexpr int kY = PrintPositionDialog::kOffsetYEdit;
constexpr int kPark = PaperCrumpledDialog::kParkPositionEdit;

class CalibrationTest : public ::testing::Test {
protected:
    // Replaces the script but resets neither layout nor folderSaved, so a second call in the same
    // test starts from whatever the first one stored.
    int runPosition(std::vector<ScriptedRunner::Action> actions) {
        runner.actions = std::move(actions);
        return runPrintPositionDialog(runner, layout, folderSaved);
    }
    int runPark(std::vector<ScriptedRunner::Action> actions) {
        runner.actions = std::move(actions);
        return runPaperCrumpledDialog(runner, layout, folderSaved);
    }
    // Looks at the dialog of the latest run only, so a loop can expect one message each time. The
    // text is in Windows-1252, where \xDF is the sharp s. A failed count leaves just this helper;
    // the calling test goes on.
    void expectBadNumberMessages(std::size_t count) const {
        ASSERT_EQ(runner.dialog->messages.size(), count);
        for (const testing::ShownMessage& message : runner.dialog->messages) {
            EXPECT_EQ(message.text, "Eingabe zu gro\xDF, zu klein oder keine Zahl.");
            EXPECT_EQ(message.caption, "Fehler !");
            EXPECT_EQ(message.flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
    }

    ScriptedRunner runner;
    folder::PrintLayout layout = defaultPrintLayout();
    // Starts true so that a test can see a confirmed change clear it.
    bool folderSaved = true;
};

// The empty script touches nothing, so the fields still show what the dialog itself wrote from the
// default layout.
TEST_F(CalibrationTest, PositionDialogShowsTheOffsetsSigned) {
    runPosition({});
    EXPECT_EQ(runner.opened, std::vector<std::string>{"DLG_DRUCKPOS"});
    EXPECT_EQ(runner.dialog->text(kX), "-70");
    EXPECT_EQ(runner.dialog->text(kY), "120");
}

TEST_F(CalibrationTest, ConfirmingUnchangedValuesKeepsTheFolderSaved) {
    // Control 1 confirms and control 2 cancels, in both dialogs.
    EXPECT_EQ(runPosition({ScriptedRunner::click(1)}), platform::kDialogOk);
    EXPECT_TRUE(folderSaved);
    EXPECT_EQ(layout, defaultPrintLayout());
    // The same number written differently is the same value.
    EXPECT_EQ(runPosition({ScriptedRunner::retype(kX, " -70"), ScriptedRunner::click(1)}),
              platform::kDialogOk);
    EXPECT_TRUE(folderSaved);
}

TEST_F(CalibrationTest, ChangedOffsetIsStoredAndMarksTheFolderUnsaved) {
    EXPECT_EQ(runPosition({ScriptedRunner::retype(kX, "-60"), ScriptedRunner::click(1)}),
              platform::kDialogOk);
    EXPECT_FALSE(folderSaved);
    EXPECT_EQ(layout.offsetX, -60);
    EXPECT_EQ(layout.offsetY, 120);
    EXPECT_TRUE(runner.dialog->messages.empty());

    // A later unchanged confirmation never marks it saved again.
    runPosition({ScriptedRunner::click(1)});
    EXPECT_FALSE(folderSaved);
}

TEST_F(CalibrationTest, BadNumberStoresNothingAndKeepsTheDialogOpen) {
    // 32768 and -32769 lie one outside the signed 16-bit range. The others are no number, an empty
    // field, a fraction and a double sign. The valid -60 typed into X shows that both fields must
    // be read before either is stored.
    const char* badTexts[] = {"abc", "", "32768", "-32769", "1.5", "+-3"};
    for (const char* bad : badTexts) {
        SCOPED_TRACE(std::string("Y |") + bad + "|");
        const int result = runPosition({ScriptedRunner::retype(kX, "-60"),
                                        ScriptedRunner::retype(kY, bad), ScriptedRunner::click(1)});
        EXPECT_EQ(result, ScriptedRunner::kStillOpen);
        EXPECT_FALSE(runner.dialog->ended.has_value());
        expectBadNumberMessages(1);
        EXPECT_EQ(layout, defaultPrintLayout()) << "not even the valid X is stored";
        EXPECT_TRUE(folderSaved);
        EXPECT_EQ(runner.dialog->text(kY), bad) << "the texts stay as the user left them";
    }
}

// One script covers both attempts because the refused click leaves the dialog open. The corrected
// value is the lowest that is accepted, and the count of one shows that the second click brought
// no further message.
TEST_F(CalibrationTest, CorrectedInputIsTakenAfterTheMessage) {
    const int result =
        runPosition({ScriptedRunner::retype(kY, "abc"), ScriptedRunner::click(1),
                     ScriptedRunner::retype(kY, "-32768"), ScriptedRunner::click(1)});
    EXPECT_EQ(result, platform::kDialogOk);
    expectBadNumberMessages(1);
    EXPECT_EQ(layout.offsetY, -32768);
    EXPECT_FALSE(folderSaved);
}

// Cancelling must not read the fields at all: the abc in Y would otherwise bring up a message.
TEST_F(CalibrationTest, CancelChangesNothing) {
    EXPECT_EQ(runPosition({ScriptedRunner::retype(kX, "5"), ScriptedRunner::retype(kY, "abc"),
                           ScriptedRunner::click(2)}),
              platform::kDialogCancel);
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(folderSaved);
    EXPECT_TRUE(runner.dialog->messages.empty());

    EXPECT_EQ(runPark({ScriptedRunner::retype(kPark, "400"), ScriptedRunner::click(2)}),
              platform::kDialogCancel);
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(folderSaved);
}

// A notification carries the control's number whatever happened to it. A handler that went by the
// number alone would cancel when the focus reaches control 2, so it has to check for a click as
// well.
TEST_F(CalibrationTest, OnlyClicksOnTheTwoButtonsAct) {
    // Focus changes, typing and leaving for a button notify, but end nothing.
    runner.actions = {ScriptedRunner::focus(kX), ScriptedRunner::type(kX, "5"),
                      ScriptedRunner::focus(2), ScriptedRunner::focus(kY)};
    EXPECT_EQ(runPrintPositionDialog(runner, layout, folderSaved), ScriptedRunner::kStillOpen);
    EXPECT_FALSE(runner.dialog->ended.has_value());
}

// The last member is the expected saved flag, which is true only where the typed number equals the
// starting value of 500.
struct ParkCase {
    const char* typed;
    std::int16_t stored;
    bool saved;
};

TEST_F(CalibrationTest, ParkDialogTakesAnySignedValue) {
    layout.parkPosition = 500;
    runPark({});
    EXPECT_EQ(runner.opened, std::vector<std::string>{"DLG_KNITTERT"});
    EXPECT_EQ(runner.dialog->text(kPark), "500");

    const ParkCase cases[] = {
        {"500", 500, true}, {"-250", -250, false}, {"0", 0, false}, // switches the head move off
    };
    for (const ParkCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both values are reset for each case. Without that, 0 would be compared with the -250
        // stored before it, and the flag would already be false from that case and prove nothing.
        layout.parkPosition = 500;
        folderSaved = true;
        EXPECT_EQ(runPark({ScriptedRunner::retype(kPark, c.typed), ScriptedRunner::click(1)}),
                  platform::kDialogOk);
        EXPECT_EQ(layout.parkPosition, c.stored);
        EXPECT_EQ(folderSaved, c.saved);
    }
}

// Both clicks are refused in the same dialog, so it collects two messages and the script ends with
// the dialog still open, which gives 0.
TEST_F(CalibrationTest, ParkDialogRefusesBadNumbers) {
    layout.parkPosition = 500;
    EXPECT_EQ(runPark({ScriptedRunner::retype(kPark, ""), ScriptedRunner::click(1),
                       ScriptedRunner::retype(kPark, "x1"), ScriptedRunner::click(1)}),
              0);
    expectBadNumberMessages(2);
    EXPECT_EQ(layout.parkPosition, 500);
    EXPECT_TRUE(folderSaved);
}

TEST(CalibrationDialogTables, ButtonsEditsAndTexts) {
    struct TableCase {
        const resources::DialogTemplate& dialog;
        const char* caption;
        int width;
        int height;
        std::vector<int> tabOrder;
        std::size_t explanationLines;
    };
    const TableCase cases[] = {
        {resources::printPositionDialog(),
         "Druckpositionen einstellen",
         210,
         170,
         {311, 312, 1, 2},
         4},
        {resources::paperCrumpledDialog(), "Falls Papier zerknittert", 190, 160, {351, 1, 2}, 3},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(std::string(c.dialog.name));
        EXPECT_EQ(c.dialog.caption, c.caption);
        EXPECT_EQ(c.dialog.x, 18);
        EXPECT_EQ(c.dialog.y, 18);
        EXPECT_EQ(c.dialog.width, c.width);
        EXPECT_EQ(c.dialog.height, c.height);
        EXPECT_TRUE(c.dialog.systemMenu);

        // The order of the controls in a dialog template is its tab order, so the numbers of the
        // tab stops, collected in sequence, can be compared directly.
        std::vector<int> tabOrder;
        std::size_t longest = 0;
        std::size_t lines = 0;
        for (const resources::ControlTemplate& control : c.dialog.controls) {
            if (control.tabStop) {
                tabOrder.push_back(control.id);
            }
            if (control.id == 1) {
                EXPECT_EQ(control.kind, resources::ControlKind::defaultPushButton);
            }
            if (control.id == 1 || control.id == 2) {
                EXPECT_EQ(control.text, "Schalter");
            }
            // The explanation is found as the longest static text, without relying on its number.
            // Its lines are the line breaks plus one, so three breaks make the four lines of the
            // first dialog. Without any static text the count stays 0 and the comparison fails.
            if (control.kind == resources::ControlKind::staticText &&
                control.text.size() > longest) {
                longest = control.text.size();
                lines = 1 + static_cast<std::size_t>(
                                std::count(control.text.begin(), control.text.end(), '\n'));
            }
        }
        EXPECT_EQ(tabOrder, c.tabOrder);
        EXPECT_EQ(lines, c.explanationLines);
    }
}

} // namespace
} // namespace quor::printing
