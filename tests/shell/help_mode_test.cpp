/*
 * Checks how the main window switches between running commands and explaining them. Shift+F1 turns
 * help mode on; the next command that has a topic then goes to the help viewer as a context number
 * instead of running, and that ends the mode. A number without a topic leaves the mode on, and
 * Escape ends it without showing anything. Each test works on a window started in SetUp(), sends
 * it keys, commands or window messages, and compares what the fakes recorded. The last tests cover
 * the help and information commands, shutdown, and the passing of size and paint to the backdrop.
 */
#include "shell/messages.h"
#include "shell_test_support.h"

namespace quor::shell::testing {
namespace {

using platform::CursorShape;
using platform::HELP_CONTEXT;
using platform::HELP_INDEX;
using platform::HELP_QUIT;
using platform::VirtualKey;

class HelpModeTest : public ShellTest {
protected:
    // The base class goes first: it creates the temporary directory and makes it current, and the
    // window then takes it as its start directory.
    void SetUp() override {
        ShellTest::SetUp();
        startWindow();
    }

    // Shift is released again so that a later F1 counts as F1 alone. A failed ASSERT_TRUE in here
    // leaves only this helper, not the calling test.
    void enterHelpMode() {
        host.shiftDown = true;
        window->onKeyDown(VirtualKey::F1);
        host.shiftDown = false;
        ASSERT_TRUE(window->helpMode());
    }
};

TEST_F(HelpModeTest, ShiftF1ThenNewFolderShowsItsTopicAndCreatesNoFolder) {
    enterHelpMode();
    // The cursor changes at once, without waiting for the mouse to move, while the viewer stays
    // closed until a command is chosen.
    EXPECT_EQ(host.cursors, std::vector<CursorShape>{CursorShape::help});
    EXPECT_TRUE(help.calls.empty());

    window->onCommand(cmdNewFolder);
    // The context number is the command's own number, here 101, so no separate table of topics is
    // needed.
    EXPECT_EQ(help.calls, (std::vector<HelpCall>{{"Quor.HLP", HELP_CONTEXT, 101}}));
    EXPECT_FALSE(window->helpMode());
    EXPECT_TRUE(fileDialogs.calls.empty());
    EXPECT_FALSE(state().folderOpen);
    EXPECT_TRUE(editor.openedOn.empty());
}

TEST_F(HelpModeTest, EveryCommandWithATopicShowsItInsteadOfRunning) {
    for (const int command : kHelpContexts) {
        SCOPED_TRACE(command);
        help.calls.clear();
        // Entered anew for each command, since showing a topic ends the mode. The calls are
        // cleared first, so one call per command is proved and not just the last one.
        enterHelpMode();
        window->onCommand(command);
        EXPECT_EQ(help.calls, (std::vector<HelpCall>{{"Quor.HLP", HELP_CONTEXT,
                                                      static_cast<std::uint32_t>(command)}}));
        EXPECT_FALSE(window->helpMode());
    }
    // None of the commands ran: no close request, no dialog, no message.
    EXPECT_EQ(host.closeRequests, 0);
    EXPECT_TRUE(fileDialogs.calls.empty());
    EXPECT_TRUE(dialogs.dialogs.empty());
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(HelpModeTest, EndProgramInHelpModeShowsTopic109AndKeepsRunning) {
    enterHelpMode();
    window->onCommand(cmdEndProgram);
    EXPECT_EQ(help.calls, (std::vector<HelpCall>{{"Quor.HLP", HELP_CONTEXT, 109}}));
    EXPECT_EQ(host.closeRequests, 0);
    // Out of help mode the same command asks the window to close.
    window->onCommand(cmdEndProgram);
    EXPECT_EQ(host.closeRequests, 1);
}

TEST_F(HelpModeTest, NumberWithoutTopicShowsTheNoteAndKeepsHelpMode) {
    enterHelpMode();
    window->onCommand(555);
    ASSERT_EQ(boxes.calls.size(), 1U);
    // The texts are in the Windows code page, where \xFC is the letter ü. The escape ends by
    // itself here because neither p nor g is a hexadecimal digit.
    EXPECT_EQ(boxes.calls[0].text, "Keine Hilfe zu diesem Men\xFCpunkt verf\xFCgbar!");
    EXPECT_EQ(boxes.calls[0].caption, "Quor");
    EXPECT_EQ(boxes.calls[0].flags, platform::MB_OK);
    // Choosing an item without help does not use up the mode, so the user can pick another one
    // straight away.
    EXPECT_TRUE(window->helpMode());
    EXPECT_TRUE(help.calls.empty());
    // The next command with a topic still shows it.
    window->onCommand(cmdPaperCrumpled);
    EXPECT_EQ(help.calls, (std::vector<HelpCall>{{"Quor.HLP", HELP_CONTEXT, 302}}));
}

TEST_F(HelpModeTest, EscapeEndsHelpModeWithTheArrowCursor) {
    enterHelpMode();
    window->onKeyDown(VirtualKey::Escape);
    EXPECT_FALSE(window->helpMode());
    EXPECT_EQ(host.cursors, (std::vector<CursorShape>{CursorShape::help, CursorShape::arrow}));
    EXPECT_TRUE(help.calls.empty());
    // Outside help mode Escape does nothing.
    window->onKeyDown(VirtualKey::Escape);
    EXPECT_EQ(host.cursors.size(), 2U);
}

TEST_F(HelpModeTest, OtherKeysLeaveHelpModeOn) {
    enterHelpMode();
    // Return matters here because onMenuIdle() posts that very key after turning help mode on.
    window->onKeyDown(VirtualKey::Return);
    window->onKeyDown(VirtualKey::other);
    EXPECT_TRUE(window->helpMode());
}

TEST_F(HelpModeTest, F1AloneOpensTheIndexAndLeavesHelpModeAsItWas) {
    window->onKeyDown(VirtualKey::F1);
    EXPECT_EQ(help.calls, (std::vector<HelpCall>{{"Quor.HLP", HELP_INDEX, 0}}));
    EXPECT_FALSE(window->helpMode());

    enterHelpMode();
    window->onKeyDown(VirtualKey::F1);
    // The list was not cleared: one call comes from the first F1, none from entering help mode,
    // and one from the F1 just pressed.
    EXPECT_EQ(help.calls.size(), 2U);
    EXPECT_TRUE(window->helpMode());
}

TEST_F(HelpModeTest, MenuIdleWithF1DownTurnsHelpModeOnAndPostsReturn) {
    window->onMenuIdle();
    EXPECT_FALSE(window->helpMode());
    EXPECT_TRUE(host.postedKeys.empty());

    // F1 inside an open menu is noticed only by asking for the key state while the menu is idle.
    // The posted Return chooses the highlighted item, whose command then arrives with help mode
    // already on.
    host.f1Down = true;
    window->onMenuIdle();
    EXPECT_TRUE(window->helpMode());
    EXPECT_EQ(host.postedKeys, std::vector<VirtualKey>{VirtualKey::Return});
}

TEST_F(HelpModeTest, CursorRequestsAndMenuInitShowTheHelpCursorOnlyInHelpMode) {
    // A false result means the window did not set a cursor and leaves the choice to the default
    // handling.
    EXPECT_FALSE(window->onSetCursor(platform::HTCLIENT));
    EXPECT_FALSE(window->onSetCursor(platform::HTMENU));
    EXPECT_FALSE(window->onInitMenu());
    EXPECT_TRUE(host.cursors.empty());

    enterHelpMode();
    // Drops the cursor set on entering the mode. The three that follow come from the client area,
    // the menu and onInitMenu(); the caption bar adds none.
    host.cursors.clear();
    EXPECT_TRUE(window->onSetCursor(platform::HTCLIENT));
    EXPECT_TRUE(window->onSetCursor(platform::HTMENU));
    EXPECT_FALSE(window->onSetCursor(2)); // the caption bar
    EXPECT_TRUE(window->onInitMenu());
    EXPECT_EQ(host.cursors, std::vector<CursorShape>(3, CursorShape::help));
}

TEST_F(HelpModeTest, DestroyQuitsTheHelpViewerThenTheEventLoop) {
    // Removes whatever the start logged. The log is shared by the fakes, so it can show that the
    // viewer is told to quit before the event loop ends; the 2 is the value of HELP_QUIT.
    log.clear();
    window->onDestroy();
    EXPECT_EQ(help.calls, (std::vector<HelpCall>{{"Quor.HLP", HELP_QUIT, 0}}));
    EXPECT_EQ(log, (CallLog{"winHelp 2", "postQuit"}));
}

TEST_F(HelpModeTest, HelpAndInformationCommands) {
    window->onCommand(cmdHelpIndex);
    window->onCommand(cmdHelpOnHelp);
    EXPECT_EQ(help.calls,
              (std::vector<HelpCall>{{"Quor.HLP", HELP_INDEX, 0}, {"WINHELP.HLP", HELP_INDEX, 0}}));
    window->onCommand(cmdWarranty);
    window->onCommand(cmdAbout);
    EXPECT_EQ(dialogs.dialogs, (std::vector<std::string>{"DLG_GARANTIE", "DLG_ABOUT"}));
}

// Records what the backdrop draws first.
class FirstDrawCanvas : public platform::Canvas {
public:
    int numColors() const override { return 16; }
    void rectangle(int left, int top, int right, int bottom, platform::ColorRef brush,
                   platform::ColorRef pen) override {
        // Later rectangles are dropped, so the test can compare with a list of one, however much
        // the backdrop draws afterwards.
        if (rectangles.empty()) {
            rectangles.push_back(
                {left, top, right, bottom, static_cast<int>(brush), static_cast<int>(pen)});
        }
    }
    void setPixel(int, int, platform::ColorRef) override {}
    void line(int, int, int, int, platform::ColorRef) override {}
    platform::BitmapSize bitmapSize(platform::BitmapId) const override { return {40, 40}; }
    void bitBlt(platform::BitmapId, int, int) override {}
    void stretchBlt(platform::BitmapId, int, int, int, int) override {}

    // Each entry holds left, top, right, bottom, brush and pen, in that order.
    std::vector<std::array<int, 6>> rectangles;
};

TEST_F(HelpModeTest, SizeAndPaintGoToTheBackdrop) {
    window->onSize(platform::SIZE_MAXIMIZED, 640, 480);
    // Windows sends SIZE_MAXHIDE when another window is maximized. Its 10 by 10 must be ignored,
    // so the first rectangle still covers 640 by 480.
    window->onSize(platform::SIZE_MAXHIDE, 10, 10);
    FirstDrawCanvas canvas;
    window->onPaint(canvas);
    EXPECT_EQ(canvas.rectangles,
              (std::vector<std::array<int, 6>>{{0, 0, 640, 480, 0x7F0000, 0xFFFFFF}}));
    EXPECT_FALSE(window->backdrop().logoZoomPending());
}

} // namespace
} // namespace quor::shell::testing
