#include "resources/dialog_template.h"
#include "resources/help/info_dialogs.h"
#include "shell/info/information_dialog.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quor::shell {
namespace {

using platform::ControlEvent;
using platform::Notification;

// Records what the logic asks of its dialog; anything but the texts and the end is a fault here.
class RecordingControls : public platform::DialogControls {
public:
    std::vector<std::pair<int, std::string>> texts;
    // A list and not a single value, so that ending the dialog twice would be noticed.
    std::vector<int> ends;
    // Stays 0 as long as the logic keeps to texts and endDialog; the queries that are const are
    // not counted.
    int otherCalls = 0;

    void setCaption(std::string_view) override { ++otherCalls; }
    void setItemText(int control, std::string_view text) override {
        // Copies the text, as the view need not outlive the call.
        texts.emplace_back(control, std::string(text));
    }
    std::string itemText(int, std::size_t) const override { return {}; }
    void setItemInt(int, int, bool) override { ++otherCalls; }
    std::optional<int> itemInt(int, bool) const override { return std::nullopt; }
    void checkRadioButton(int, int, int) override { ++otherCalls; }
    void checkButton(int, bool) override { ++otherCalls; }
    bool isButtonChecked(int) const override { return false; }
    void setScrollRange(int, int, int, bool) override { ++otherCalls; }
    void setScrollPos(int, int, bool) override { ++otherCalls; }
    void setFocus(int) override { ++otherCalls; }
    void setCursor(platform::CursorShape) override { ++otherCalls; }
    void messageBeep() override { ++otherCalls; }
    void endDialog(int result) override { ends.push_back(result); }
    int messageBox(std::string_view, std::string_view, unsigned) override {
        ++otherCalls;
        return platform::IDOK;
    }
};

TEST(InformationDialog, SetupWritesTheVersionLineOnly) {
    RecordingControls controls;
    InformationDialog dialog;
    dialog.setup(controls);
    // Compares the whole list, so a second text or a second write of the same one would fail as
    // well.
    EXPECT_EQ(controls.texts, (std::vector<std::pair<int, std::string>>{{911, "Version 2.2"}}));
    EXPECT_TRUE(controls.ends.empty());
    EXPECT_EQ(controls.otherCalls, 0);
}

TEST(InformationDialog, ButtonOneAndEscapeEndTheDialog) {
    // One notification and the result it must end the dialog with; an empty end means the dialog
    // stays open.
    struct Case {
        ControlEvent event;
        std::optional<int> end;
    };
    // Control and kind of event must both match: a click on 1 or 2 ends the dialog with that
    // number, while a focus change on the same controls does nothing. Nor does a click on a text
    // such as 104.
    const Case cases[] = {
        {{1, Notification::clicked, 0, 0}, 1},
        {{2, Notification::clicked, 0, 0}, 2},
        {{104, Notification::clicked, 0, 0}, std::nullopt},
        {{911, Notification::clicked, 0, 0}, std::nullopt},
        {{1, Notification::setFocus, 0, 0}, std::nullopt},
        {{2, Notification::killFocus, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.control);
        // New for each case, so that a recorded end cannot carry over into the next one.
        RecordingControls controls;
        InformationDialog dialog;
        dialog.setup(controls);
        dialog.notify(controls, c.event);
        if (c.end) {
            EXPECT_EQ(controls.ends, std::vector<int>{*c.end});
        } else {
            EXPECT_TRUE(controls.ends.empty());
        }
        EXPECT_EQ(controls.otherCalls, 0);
    }
}

// Runs the dialog as the desktop would: set-up, then one click, then the result.
class ScriptedRunner : public platform::DialogRunner {
public:
    // Takes the id of the control that the runner will click.
    explicit ScriptedRunner(int click) : click_(click) {}

    int runModal(const resources::DialogTemplate& dialog,
                 platform::DialogHandler& handler) override {
        shown.emplace_back(dialog.name);
        handler.setup(controls);
        handler.notify(controls, ControlEvent{click_, Notification::clicked, 0, 0});
        // 0 means the click did not end the dialog; otherwise the last recorded result is
        // returned, as a modal run would give it.
        return controls.ends.empty() ? 0 : controls.ends.back();
    }

    // Public so that a test can read them after the dialog has run.
    std::vector<std::string> shown;
    RecordingControls controls;

private:
    int click_;
};

TEST(InformationDialog, CommandsRunTheirDialogs) {
    ScriptedRunner about(1);
    showAboutDialog(about);
    EXPECT_EQ(about.shown, std::vector<std::string>{"DLG_ABOUT"});
    EXPECT_EQ(about.controls.ends, std::vector<int>{1});
    ASSERT_EQ(about.controls.texts.size(), 1U);
    // Only the control is compared here; the wording is covered by the set-up test.
    EXPECT_EQ(about.controls.texts[0].first, resources::kVersionLineControl);

    // Neither dialog has a control with id 2. It is the standard Windows id for cancelling, which
    // Escape sends, and it must end the dialog just as the button does.
    ScriptedRunner warranty(2);
    showWarrantyDialog(warranty);
    EXPECT_EQ(warranty.shown, std::vector<std::string>{"DLG_GARANTIE"});
    EXPECT_EQ(warranty.controls.ends, std::vector<int>{2});
}

} // namespace
} // namespace quor::shell
