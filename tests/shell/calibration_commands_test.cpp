// Commands 301 and 302 run the calibration dialogs through the main window, with or without an
// open folder, and only a confirmed change marks the folder unsaved.

#include "shell/calibration_commands.h"
#include "shell/main_window.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace quor::shell::testing {
namespace {

// Runs a dialog's logic the way a user would: set-up, type the given texts, press a button.
class TypingDialog final : public platform::DialogRunner, private platform::DialogControls {
public:
    // Control number to text. The entries overwrite what the dialog's set-up wrote, and controls
    // not listed keep their set-up text.
    std::map<int, std::string> typed;
    int pressed = platform::kDialogOk;
    // Names of the dialogs run so far. It is never cleared, so its size counts the dialogs over a
    // whole test.
    std::vector<std::string> opened;

    // Plays a whole dialog in one call, without an event loop. Texts and result are reset first,
    // so nothing carries over from the dialog before. The typed texts must go in after setup(),
    // which would otherwise overwrite them, and before the button press, when the logic can read
    // them. The result is -1 if the logic does not end the dialog.
    int runModal(const resources::DialogTemplate& dialog,
                 platform::DialogHandler& handler) override {
        opened.emplace_back(dialog.name);
        texts_.clear();
        ended_.reset();
        handler.setup(*this);
        for (const auto& [control, text] : typed) {
            texts_[control] = text;
        }
        handler.notify(*this, {pressed, platform::Notification::clicked, 0, 0});
        return ended_.value_or(-1);
    }

private:
    int messageBox(std::string_view, std::string_view, unsigned) override { return platform::IDOK; }
    void setCaption(std::string_view) override {}
    void setItemText(int control, std::string_view text) override { texts_[control] = text; }
    // The size includes room for a terminating zero, as in the Windows call, so 64 returns at most
    // 63 characters. It must be at least 1, because 0 - 1 wraps round and would return the whole
    // text. An unknown control reads as empty.
    std::string itemText(int control, std::size_t size) const override {
        auto found = texts_.find(control);
        return found == texts_.end() ? std::string() : found->second.substr(0, size - 1);
    }
    void setItemInt(int control, int value, bool) override {
        texts_[control] = std::to_string(value);
    }
    std::optional<int> itemInt(int control, bool) const override {
        const std::string text = itemText(control, 64);
        if (text.empty()) {
            return std::nullopt;
        }
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        // Text after the number makes the entry invalid: "12a" uses two of three characters and
        // gives no value. std::stoi throws if no number comes first, so tests must type texts that
        // begin with one.
        return used == text.size() ? std::optional<int>(value) : std::nullopt;
    }
    void checkRadioButton(int, int, int) override {}
    void checkButton(int, bool) override {}
    bool isButtonChecked(int) const override { return false; }
    void setScrollRange(int, int, int, bool) override {}
    void setScrollPos(int, int, bool) override {}
    void setFocus(int) override {}
    void setCursor(platform::CursorShape) override {}
    void messageBeep() override {}
    // Only records the result; runModal() returns it once notify() is done.
    void endDialog(int result) override { ended_ = result; }

    std::map<int, std::string> texts_;
    std::optional<int> ended_;
};

class CalibrationCommandsTest : public ShellTest {
protected:
    MainWindow& startWithCalibration() {
        window = std::make_unique<MainWindow>(ShellPlatform{host, boxes, help, fileDialogs, typing},
                                              ShellHooks{&editor, &calibration});
        window->start();
        return *window;
    }

    TypingDialog typing;
    // Declared after typing, which it is constructed from, as members are initialized in order of
    // declaration.
    CalibrationCommands calibration{typing};
};

TEST_F(CalibrationCommandsTest, PrintPositionChangesOffsetsWithoutAFolder) {
    MainWindow& main = startWithCalibration();
    ASSERT_FALSE(state().folderOpen);
    typing.typed = {{311, "-60"}, {312, "120"}};
    main.onCommand(cmdPrintPosition);
    ASSERT_EQ(typing.opened.size(), 1U);
    EXPECT_EQ(state().printLayout.offsetX, -60);
    EXPECT_EQ(state().printLayout.offsetY, 120);
    // The change counts as unsaved even though no folder is open.
    EXPECT_FALSE(state().folderSaved);
}

TEST_F(CalibrationCommandsTest, UnchangedValuesKeepTheFolderSaved) {
    MainWindow& main = startWithCalibration();
    typing.typed = {{351, "0"}};
    main.onCommand(cmdPaperCrumpled);
    // These repeat the values already in force, so OK is pressed in both dialogs without changing
    // anything.
    typing.typed = {{311, "-70"}, {312, "120"}};
    main.onCommand(cmdPrintPosition);
    // Shows that both dialogs really ran; otherwise the folder would stay saved for the wrong
    // reason.
    EXPECT_EQ(typing.opened.size(), 2U);
    EXPECT_TRUE(state().folderSaved);
}

TEST_F(CalibrationCommandsTest, CancelAndHelpModeChangeNothing) {
    MainWindow& main = startWithCalibration();
    typing.typed = {{351, "500"}};
    typing.pressed = platform::kDialogCancel;
    main.onCommand(cmdPaperCrumpled);
    EXPECT_EQ(state().printLayout.parkPosition, 0);
    EXPECT_TRUE(state().folderSaved);

    // In help mode the command shows its topic instead of the dialog.
    host.shiftDown = true;
    main.onKeyDown(platform::VirtualKey::F1);
    main.onCommand(cmdPaperCrumpled);
    // Still the one dialog cancelled above, so the command in help mode opened none.
    EXPECT_EQ(typing.opened.size(), 1U);
}

} // namespace
} // namespace quor::shell::testing
