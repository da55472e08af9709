// Commands 301 and 302 run the calibration dialogs through the main window, with or without an
// open folder, and only a confirmed change marks the folder unsaved.

#include "shell/calibration_commands.h"
#include "shell/main_window.h"
#include "shell_test_support.h"
#include "tests/support/scripted_dialog.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace quor::shell::testing {
namespace {

using test::ScriptedRunner;

// What a user does in a dialog: type the given texts over the shown ones, press a button.
std::vector<ScriptedRunner::Action>
typeAndPress(std::initializer_list<std::pair<int, std::string>> typed,
             int button = platform::kDialogOk) {
    std::vector<ScriptedRunner::Action> actions;
    for (const auto& [control, text] : typed) {
        actions.push_back(ScriptedRunner::retype(control, text));
    }
    actions.push_back(ScriptedRunner::click(button));
    return actions;
}

class CalibrationCommandsTest : public ShellTest {
protected:
    MainWindow& startWithCalibration() {
        window = std::make_unique<MainWindow>(ShellPlatform{host, boxes, help, fileDialogs, typing},
                                              ShellHooks{&editor, &calibration});
        window->start();
        return *window;
    }

    ScriptedRunner typing;
    // Declared after typing, which it is constructed from, as members are initialized in order of
    // declaration.
    CalibrationCommands calibration{typing};
};

TEST_F(CalibrationCommandsTest, PrintPositionChangesOffsetsWithoutAFolder) {
    MainWindow& main = startWithCalibration();
    ASSERT_FALSE(state().folderOpen);
    typing.actions = typeAndPress({{311, "-60"}, {312, "120"}});
    main.onCommand(cmdPrintPosition);
    ASSERT_EQ(typing.opened.size(), 1U);
    EXPECT_EQ(state().printLayout.offsetX, -60);
    EXPECT_EQ(state().printLayout.offsetY, 120);
    EXPECT_FALSE(state().folderSaved);
}

TEST_F(CalibrationCommandsTest, UnchangedValuesKeepTheFolderSaved) {
    MainWindow& main = startWithCalibration();
    typing.actions = typeAndPress({{351, "0"}});
    main.onCommand(cmdPaperCrumpled);
    typing.actions = typeAndPress({{311, "-70"}, {312, "120"}});
    main.onCommand(cmdPrintPosition);
    EXPECT_EQ(typing.opened.size(), 2U);
    EXPECT_TRUE(state().folderSaved);
}

TEST_F(CalibrationCommandsTest, CancelAndHelpModeChangeNothing) {
    MainWindow& main = startWithCalibration();
    typing.actions = typeAndPress({{351, "500"}}, platform::kDialogCancel);
    main.onCommand(cmdPaperCrumpled);
    EXPECT_EQ(state().printLayout.parkPosition, 0);
    EXPECT_TRUE(state().folderSaved);

    // In help mode the command shows its topic instead of the dialog.
    host.shiftDown = true;
    main.onKeyDown(platform::VirtualKey::F1);
    main.onCommand(cmdPaperCrumpled);
    EXPECT_EQ(typing.opened.size(), 1U);
}

} // namespace
} // namespace quor::shell::testing
