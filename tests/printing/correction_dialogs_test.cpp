// The printer-correction dialog and the readings of a test print, driven like a user would.
#include "printing/correction_dialogs.h"
#include "printing_fakes.h"
#include "resources/forms/form_dialogs.h"

#include <gtest/gtest.h>
#include <string_view>
#include <utility>

namespace quor::printing {

using folder::defaultPrintLayout;
namespace {

using testing::ScriptedRunner;
namespace res = resources;

// The dialog object lives only for this call. What it accepted is left in correction, and the
// texts, messages and focus can still be read from runner.dialog afterwards.
int runCorrection(ScriptedRunner& runner, forms::PrinterCorrection& correction,
                  std::vector<ScriptedRunner::Action> actions) {
    PrinterCorrectionDialog dialog("Buero", correction);
    runner.actions = std::move(actions);
    return runner.runModal(res::printerCorrectionDialog(), dialog);
}

TEST(PrinterCorrectionDialog, ShowsChangesAndResetsTheValues) {
    // The order is shift X, shift Y, scale X, scale Y. The run below changes only the first, so
    // the other three must come back as they are here.
    forms::PrinterCorrection correction{12, -5, 40, 0};
    ScriptedRunner runner;
    EXPECT_EQ(runCorrection(runner, correction,
                            {ScriptedRunner::retype(res::kCorrectionShiftXEdit, "-20"),
                             ScriptedRunner::click(1)}),
              platform::kDialogOk);
    EXPECT_EQ(runner.dialog->text(res::kCorrectionPrinterName), "Buero");
    EXPECT_EQ(runner.dialog->text(res::kCorrectionScaleXEdit), "40");
    EXPECT_EQ(correction, (forms::PrinterCorrection{-20, -5, 40, 0}));

    // Starts from the values the first run stored, so isNone() can hold only if the reset button
    // and the confirmation really cleared them.
    ScriptedRunner reset;
    EXPECT_EQ(runCorrection(
                  reset, correction,
                  {ScriptedRunner::click(res::kCorrectionResetButton), ScriptedRunner::click(1)}),
              platform::kDialogOk);
    EXPECT_TRUE(correction.isNone());
}

// The limits are tested one step outside, with 1001 and -1001, and 1,5 shows that only whole
// numbers are taken. The expected names stand in Windows-1252 quotation marks, \x84 and \x93.
TEST(PrinterCorrectionDialog, RefusesBadNumbersNamingAndFocusingTheField) {
    forms::PrinterCorrection correction{1, 2, 3, 4};
    struct Case {
        int edit;
        const char* bad;
        const char* named;
    };
    const Case cases[] = {
        {res::kCorrectionScaleYEdit, "abc", "\x84Ma\xDFstab Y\x93"},
        {res::kCorrectionScaleYEdit, "", "\x84Ma\xDFstab Y\x93"},
        {res::kCorrectionScaleXEdit, "1001", "\x84Ma\xDFstab X\x93"},
        {res::kCorrectionShiftYEdit, "-1001", "\x84Verschiebung Y\x93"},
        {res::kCorrectionShiftXEdit, "1,5", "\x84Verschiebung X\x93"},
    };
    for (const Case& c : cases) {
        ScriptedRunner runner;
        EXPECT_EQ(runCorrection(runner, correction,
                                {ScriptedRunner::retype(c.edit, c.bad), ScriptedRunner::click(1)}),
                  0)
            << c.bad;
        ASSERT_EQ(runner.dialog->messages.size(), 1U) << c.bad;
        const std::string& text = runner.dialog->messages[0].text;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the field's name.
        EXPECT_EQ(text.rfind(c.named, 0), 0U) << text;
        EXPECT_NE(text.find("-1000 bis 1000"), std::string::npos) << text;
        EXPECT_EQ(runner.dialog->focused(), c.edit) << c.bad;
    }
    ScriptedRunner cancel;
    EXPECT_EQ(runCorrection(cancel, correction,
                            {ScriptedRunner::retype(res::kCorrectionShiftXEdit, "9"),
                             ScriptedRunner::click(2)}),
              platform::kDialogCancel);
    // The same correction went through every refused case and the cancelled run, so one comparison
    // at the end shows that none of them stored anything. Four different values would also reveal
    // a swap.
    EXPECT_EQ(correction, (forms::PrinterCorrection{1, 2, 3, 4}));
}

class ReadingsDialogTest : public ::testing::Test {
protected:
    // The dialog works on the fixture's layout, flag and correction, so a test sets corner before
    // the call and reads the results after it. The last two numbers are the form's width and
    // height in tenths of a millimetre: 1480 is 148 mm.
    int run(std::vector<ScriptedRunner::Action> actions) {
        TestPrintReadingsDialog dialog({layout, folderSaved, correction, corner, 1480, 1050});
        runner.actions = std::move(actions);
        return runner.runModal(res::testPrintReadingsDialog(), dialog);
    }

    ScriptedRunner runner;
    folder::PrintLayout layout = defaultPrintLayout();
    bool folderSaved = true;
    forms::PrinterCorrection correction;
    folder::LayoutPosition corner{0, 0};
};

// Readings may use a comma or a point and have spaces around them. They are added in tenths of a
// millimetre: -1,5 becomes -15 and takes X from -70 to -85, while 2.3 becomes 23 and takes Y from
// 120 to 143.
TEST_F(ReadingsDialogTest, OneReadingMovesTheFolderOffsets) {
    EXPECT_EQ(
        run({ScriptedRunner::retype(res::kReadingTopLeftXEdit, "-1,5"),
             ScriptedRunner::retype(res::kReadingTopLeftYEdit, " 2.3 "), ScriptedRunner::click(1)}),
        platform::kDialogOk);
    // The script never clicks a radio button, so the folder is the target by default and the
    // printer's correction must stay empty.
    EXPECT_TRUE(runner.dialog->checked(res::kReadingIntoFolderRadio));
    EXPECT_EQ(layout.offsetX, -70 - 15);
    EXPECT_EQ(layout.offsetY, 120 + 23);
    EXPECT_FALSE(folderSaved);
    EXPECT_TRUE(correction.isNone());
}

TEST_F(ReadingsDialogTest, TwoReadingsGiveTheScaleAndTheRestOfTheShift) {
    // The form's corner lay 4.2 mm left of and 6.3 mm above the printer's origin; the print
    // stood 1 mm too far right at the top-left corner and, being 0.4 % small, 1.592 mm less
    // at the bottom-right corner of the 148 mm wide form.
    corner = {-42, -63};
    // A reading is the distance the print has to move, so a print 1 mm too far right is entered as
    // -1. The scale comes from the difference between the two corners: -0,4 less -1 leaves 6
    // tenths across, and 0,4 less 0 leaves 4 tenths down.
    EXPECT_EQ(run({ScriptedRunner::retype(res::kReadingTopLeftXEdit, "-1"),
                   ScriptedRunner::retype(res::kReadingTopLeftYEdit, "0"),
                   ScriptedRunner::retype(res::kReadingBottomRightXEdit, "-0,4"),
                   ScriptedRunner::retype(res::kReadingBottomRightYEdit, "0,4"),
                   ScriptedRunner::click(res::kReadingIntoPrinterRadio), ScriptedRunner::click(1)}),
              platform::kDialogOk);
    // 6 tenths over 1480: 41 parts in ten thousand; 4 tenths over 1050: 38.
    EXPECT_EQ(correction.scaleX, 41);
    // Rounded to the nearest whole part: 4 / 1050 is 38.1 ten-thousandths and goes down, while 6 /
    // 1480 is 40.5 and goes up.
    EXPECT_EQ(correction.scaleY, 38);
    // The scale alone moves the corner at -42 by -0.17 tenths, at -63 by -0.24.
    EXPECT_EQ(correction.shiftX, -10);
    // The shift is what the reading still needs after the scale has moved the corner: -10 + 0.17 =
    // -9.83 rounds to -10, and 0 + 0.24 rounds to 0.
    EXPECT_EQ(correction.shiftY, 0);
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(folderSaved);
}

// The pair 1 and 2 has a valid top-left corner but a bottom-right corner with X and no Y, and half
// a corner is refused. 101 is too large, and 1.234 has one decimal place more than is accepted.
TEST_F(ReadingsDialogTest, BadOrHalfReadingsAreRefused) {
    for (const auto& [topX, bottomX] : std::vector<std::pair<std::string, std::string>>{
             {"", ""}, {"1,2,3", ""}, {"abc", ""}, {"1", "2"}, {"101", ""}, {"1.234", ""}}) {
        ScriptedRunner fresh;
        // A fresh runner for each case, so that messages and focus from the case before cannot
        // count.
        runner = fresh;
        EXPECT_EQ(run({ScriptedRunner::retype(res::kReadingTopLeftXEdit, topX),
                       ScriptedRunner::retype(res::kReadingTopLeftYEdit, "0"),
                       ScriptedRunner::retype(res::kReadingBottomRightXEdit, bottomX),
                       ScriptedRunner::click(1)}),
                  0)
            << topX << " / " << bottomX;
        ASSERT_EQ(runner.dialog->messages.size(), 1U);
        EXPECT_EQ(runner.dialog->messages[0].text, kBadReadingMessage);
        // The focus goes to the field at fault. Only the case with 1 has a good top-left X, so
        // there it is the empty bottom-right Y.
        EXPECT_EQ(runner.dialog->focused(),
                  topX == "1" ? res::kReadingBottomRightYEdit : res::kReadingTopLeftXEdit)
            << topX;
    }
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_TRUE(folderSaved);
}

// Only values that differ are named: shift Y is 5 on both sides and scale X is 0 on both, so
// neither appears. Shifts are written in millimetres, -30 tenths as -3,0, while scales stay plain
// numbers.
TEST(TestPrintReadings, TheNoteNamesWhatChangedInPrintersIni) {
    const std::string note = correctionChangeNote("Buero", {0, 5, 0, 0}, {-30, 5, 0, 41});
    EXPECT_EQ(note, "Die Druckerkorrektur f\xFCr \x84"
                    "Buero\x93 wurde ge\xE4ndert und in printers.ini gespeichert: Verschiebung X "
                    "von 0,0 mm auf -3,0 mm, Ma\xDFstab Y von 0 auf 41 (Ma\xDFstab in 1/10000). "
                    "Sie gilt auf diesem Drucker f\xFCr jeden Ordner.");
}

// Written back as they are read, a minus also where the whole millimetres are 0.
TEST(TestPrintReadings, TenthsWrittenAsMillimetres) {
    // For -5 the whole part is -5 / 10 = 0, which has no sign, so the minus has to be written
    // separately. The last two values are the ends of the signed 16-bit range.
    const std::pair<int, std::string_view> cases[] = {
        {0, "0,0"},      {5, "0,5"},        {-5, "-0,5"},        {-70, "-7,0"},
        {1015, "101,5"}, {32767, "3276,7"}, {-32768, "-3276,8"},
    };
    for (const auto& [tenths, text] : cases) {
        EXPECT_EQ(forms::millimetreText(tenths), text) << tenths;
        // Only texts up to 100 mm either way are read back; the larger ones are checked for
        // writing alone.
        if (tenths >= -1000 && tenths <= 1000) {
            EXPECT_EQ(forms::parseMillimetres(text), tenths) << text;
        }
    }
}

// Half a tenth is rounded away from zero on both sides: 0.25 mm is 2.5 tenths and gives 3, and
// -0,25 gives -3. The whole part may be missing, as in ,5, but a sign without digits or a space
// between digits gives nothing.
TEST(TestPrintReadings, MillimetresAndComposition) {
    EXPECT_EQ(forms::parseMillimetres("-1,5"), -15);
    EXPECT_EQ(forms::parseMillimetres("+0.25"), 3);
    EXPECT_EQ(forms::parseMillimetres("-0,25"), -3);
    EXPECT_EQ(forms::parseMillimetres("10"), 100);
    EXPECT_EQ(forms::parseMillimetres(",5"), 5);
    EXPECT_FALSE(forms::parseMillimetres("-"));
    EXPECT_FALSE(forms::parseMillimetres("1 5"));
    const forms::PrinterCorrection before{5, 5, 40, -40};
    // The last argument decides whether the shift is added. With false it stays 5, 5 and only the
    // scales move, 40 + 10 = 50 and -40 + 10 = -30. With true below, it becomes 5 + 3 = 8 and 5 -
    // 2 = 3.
    const forms::PrinterCorrection after = forms::correctedPrinter(before, {3, -2, 10, 10}, false);
    EXPECT_EQ(after, (forms::PrinterCorrection{5, 5, 50, -30}));
    EXPECT_EQ(forms::correctedPrinter(before, {3, -2, 0, 0}, true),
              (forms::PrinterCorrection{8, 3, 40, -40}));
}

} // namespace
} // namespace quor::printing
