/*
 * Runs InformationDialog against scripted controls that log each call as text, so a test can
 * compare the full list of calls and not just the result. Opening writes the version line, and a
 * click on control 1 or 2 then ends the dialog with that number. The last test goes through the
 * show functions and a scripted runner, which answers the dialog from a list of actions.
 */
#include "resources/dialog_template.h"
#include "resources/help/info_dialogs.h"
#include "shell/info/information_dialog.h"
#include "tests/support/scripted_dialog.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quor::shell {
namespace {

using platform::ControlEvent;
using platform::Notification;
using test::ScriptedDialog;
using test::ScriptedRunner;

// The log entry holds the control number but not the text written, so the text is checked
// separately.
const std::string kWritesVersion = "setItemText " + std::to_string(resources::kVersionLineControl);

TEST(InformationDialog, SetupWritesTheVersionLineOnly) {
    ScriptedDialog controls(resources::aboutDialog());
    InformationDialog dialog;
    controls.open(dialog);
    // Anything but the version line is a fault here.
    EXPECT_EQ(controls.calls, std::vector<std::string>{kWritesVersion});
    EXPECT_EQ(controls.text(resources::kVersionLineControl), "Version 2.2");
    EXPECT_FALSE(controls.ended);
}

TEST(InformationDialog, ButtonOneAndEscapeEndTheDialog) {
    // An event and the result the dialog should end with, or nothing when it must stay open.
    struct Case {
        ControlEvent event;
        std::optional<int> end;
    };
    // Also events the desktop never sends, such as clicks on static texts: they must end nothing.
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
        // Fresh controls for each case, since the call log and the end result would otherwise
        // carry over from the one before.
        ScriptedDialog controls(resources::aboutDialog());
        InformationDialog dialog;
        controls.open(dialog);
        dialog.notify(controls, c.event);
        EXPECT_EQ(controls.ended, c.end);
        std::vector<std::string> expected{kWritesVersion};
        // The expected log grows only for an ending case, so a stray call on an ignored event
        // fails the comparison as well.
        if (c.end) {
            expected.push_back("endDialog " + std::to_string(*c.end));
        }
        EXPECT_EQ(controls.calls, expected);
    }
}

TEST(InformationDialog, CommandsRunTheirDialogs) {
    ScriptedRunner about;
    // The actions are set before the dialog is shown, because the answer has to be ready by the
    // time it runs.
    about.actions = {ScriptedRunner::click(1)};
    showAboutDialog(about);
    EXPECT_EQ(about.opened, std::vector<std::string>{"DLG_ABOUT"});
    EXPECT_EQ(about.dialog->calls, (std::vector<std::string>{kWritesVersion, "endDialog 1"}));

    ScriptedRunner warranty;
    warranty.actions = {ScriptedRunner::cancel()};
    showWarrantyDialog(warranty);
    EXPECT_EQ(warranty.opened, std::vector<std::string>{"DLG_GARANTIE"});
    // Cancelling ends with 2, the same result as a click on control 2 above.
    EXPECT_EQ(warranty.dialog->ended, 2);
}

} // namespace
} // namespace quor::shell
