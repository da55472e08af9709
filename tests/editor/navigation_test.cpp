// Opening the editor, the record shown in the form, the displays, the scroll bar and the jump
// to a recipient.
#include "editor_test_support.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quor::editor::testing {
namespace {

using platform::SB_BOTTOM;
using platform::SB_ENDSCROLL;
using platform::SB_LINEDOWN;
using platform::SB_LINEUP;
using platform::SB_PAGEDOWN;
using platform::SB_PAGEUP;
using platform::SB_THUMBPOSITION;
using platform::SB_THUMBTRACK;
using platform::SB_TOP;

// One folder size and the page step the editor should report for it. The expected pages fit the
// largest index divided by ten, rounded down: 25 templates give 24 / 10 = 2, and 10 templates give
// 9 / 10 = 0.
struct OpeningCase {
    int count;
    int page;
};

// A GoogleTest parameterised suite has one parameter type, so each case struct gets its own
// fixture class, while plain tests stay on EditorFixture directly.
class Opening : public EditorFixture, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Opening, ShowsTheFirstTemplateTheCountAndEmptyInvoiceFields) {
    const OpeningCase& c = GetParam();
    addNumbered(c.count);
    if (c.count > 0) {
        // The stored rate and term are loaded but set from the buttons at once.
        folder::TransferTemplate first = *templates.at(0);
        // Without a non-zero rate and term in the stored record, the zero checks at the end would
        // also pass if the editor simply kept what it had loaded.
        first.setDiscountRate(fill::kRateThreePercent);
        first.setTermDays(30);
        // The record is replaced by removing it and inserting the altered copy. The checks below
        // rely on "Name 00" landing at index 0 again, ahead of "Name 01".
        ASSERT_TRUE(templates.removeAt(0));
        ASSERT_TRUE(templates.insert(first).ok());
    }
    open();

    EXPECT_EQ(dialog.caption, folderPath);
    EXPECT_EQ(shown(kEditorTemplateCountText), std::to_string(c.count));
    EXPECT_EQ(editor->templateCount(), c.count);
    // The largest index, not the count: 24 for 25 templates and -1 for an empty folder.
    EXPECT_EQ(editor->scrollMax(), c.count - 1);
    EXPECT_EQ(editor->scrollPage(), c.page);
    EXPECT_EQ(dialog.scrollMinimum(kEditorScrollBar), 0);
    // The bar holds no range below its minimum: an empty folder's 0 to -1 shows as 0 to 0.
    EXPECT_EQ(dialog.scrollMaximum(kEditorScrollBar), std::max(0, c.count - 1));
    EXPECT_EQ(dialog.scrollPosition(kEditorScrollBar), 0);
    // An empty folder has no current template, which shows as index -1 and a blank position text
    // rather than "0". The bar is not redrawn either.
    if (c.count == 0) {
        EXPECT_EQ(editor->currentIndex(), -1);
        EXPECT_EQ(shown(kEditorPositionText), "");
        EXPECT_FALSE(dialog.scrollRedrawn(kEditorScrollBar));
        // Nothing is loaded: the form starts empty, and so do the reference parts.
        EXPECT_EQ(shown(kEditorRecipientNameEdit), "");
        EXPECT_EQ(shown(kEditorAmountEdit), "");
        EXPECT_EQ(editor->referenceBase(), "");
    } else {
        EXPECT_EQ(editor->currentIndex(), 0);
        // The position shown to the user counts from one, the index from zero.
        EXPECT_EQ(shown(kEditorPositionText), "1");
        EXPECT_TRUE(dialog.scrollRedrawn(kEditorScrollBar));
        EXPECT_EQ(shown(kEditorRecipientNameEdit), "Name 00");
        EXPECT_EQ(shown(kEditorAmountEdit), "1.00");
    }
    // These hold for every folder size. With templates present, the first one was stored with 3
    // percent and 30 days, yet the form opens on immediate payment without discount and the
    // working record follows the buttons.
    EXPECT_TRUE(dialog.checked(kEditorTermImmediateRadio));
    EXPECT_TRUE(dialog.checked(kEditorNoDiscountRadio));
    for (const int other : {231, 232, 233, 241, 242}) {
        EXPECT_FALSE(dialog.checked(other)) << other;
    }
    EXPECT_EQ(editor->workRecord().discountRate(), values::realZero());
    EXPECT_EQ(editor->workRecord().termDays(), 0);
    EXPECT_EQ(shown(kEditorPrintedCountText), "0");
    EXPECT_EQ(shown(kEditorPrintedSumText), "0.00");
    for (const int empty : {211, 212, 220, 221, 222, 243}) {
        EXPECT_EQ(shown(empty), "") << empty;
    }
    EXPECT_TRUE(dialog.unknownControls.empty());
    EXPECT_TRUE(dialog.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, Opening,
                         ::testing::Values(OpeningCase{0, 0}, OpeningCase{10, 0},
                                           OpeningCase{25, 2}));

TEST_F(EditorFixture, RecordToControlsWritesDateAmountAndTexts) {
    // Each value differs from the others, so a text written to the wrong control is noticed. The
    // amount gains its second decimal and the date loses its leading zeros: 19930201 becomes
    // 1.2.1993.
    add({"Stadtwerke", "1234.5", "Kunde 4711 ", 19930201, "123456", "37050198", "Sparkasse",
         "Strom", "Erika Mustermann", "987654"});
    open();
    const std::vector<std::pair<int, std::string>> expected = {
        {250, "1.2.1993"},         {251, "Stadtwerke"}, {252, "123456"}, {253, "37050198"},
        {254, "Sparkasse"},        {255, "1234.50"},    {256, "Strom"},  {257, "Kunde 4711 "},
        {258, "Erika Mustermann"}, {259, "987654"},
    };
    for (const auto& [control, text] : expected) {
        EXPECT_EQ(shown(control), text) << control;
    }
    // The trailing blank of the stored text must survive, both in the control and in the reference
    // base.
    EXPECT_EQ(editor->referenceBase(), "Kunde 4711 ");
}

// Requests from a starting position in a folder of `count` templates.
struct ScrollCase {
    int count;
    int start;
    int code;
    int thumb;
    int expected;
};

class Scrolling : public EditorFixture, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(Scrolling, MovesByTheRequestAndClamps) {
    const ScrollCase& c = GetParam();
    addNumbered(c.count);
    open();
    // A thumb request is the way to reach any start index directly. The assertion after it stops
    // the case if the start was missed, since the expected index would then mean nothing.
    dialog.scroll(kEditorScrollBar, SB_THUMBPOSITION, c.start);
    ASSERT_EQ(editor->currentIndex(), c.start);

    dialog.scroll(kEditorScrollBar, c.code, c.thumb);
    EXPECT_EQ(editor->currentIndex(), c.expected);
    // Index, stored scroll position and bar must agree after each request, or the next relative
    // step would start from the wrong place.
    EXPECT_EQ(editor->scrollPos(), c.expected);
    EXPECT_EQ(dialog.scrollPosition(kEditorScrollBar), c.expected);
    EXPECT_EQ(shown(kEditorPositionText), std::to_string(c.expected + 1));
    EXPECT_EQ(shown(kEditorRecipientNameEdit), numberedName(c.expected));
    // A request stopped at either end is not an error and stays silent; the beep is expected for
    // an empty folder.
    EXPECT_EQ(dialog.beeps, 0);
}

// With 25 templates a page is 2, so page up from 1 gives -1 and stops at 0, and page down from 23
// gives 25 and stops at 24. With 10 templates a page is 0 and paging does not move. Eleven
// templates are the smallest folder with a page of 1. The unknown code 99 leaves the position
// alone.
INSTANTIATE_TEST_SUITE_P(
    Requests, Scrolling,
    ::testing::Values(ScrollCase{25, 0, SB_LINEUP, 0, 0}, ScrollCase{25, 0, SB_LINEDOWN, 0, 1},
                      ScrollCase{25, 24, SB_LINEDOWN, 0, 24}, ScrollCase{25, 5, SB_PAGEUP, 0, 3},
                      ScrollCase{25, 5, SB_PAGEDOWN, 0, 7}, ScrollCase{25, 1, SB_PAGEUP, 0, 0},
                      ScrollCase{25, 23, SB_PAGEDOWN, 0, 24},
                      ScrollCase{25, 3, SB_THUMBPOSITION, 17, 17},
                      ScrollCase{25, 3, SB_THUMBTRACK, 9, 9},
                      ScrollCase{25, 3, SB_THUMBTRACK, 300, 24},
                      ScrollCase{25, 3, SB_THUMBPOSITION, -5, 0}, ScrollCase{25, 3, SB_TOP, 0, 0},
                      ScrollCase{25, 3, SB_BOTTOM, 0, 24}, ScrollCase{25, 3, SB_ENDSCROLL, 0, 3},
                      ScrollCase{25, 3, 99, 0, 3}, ScrollCase{10, 4, SB_PAGEDOWN, 0, 4},
                      ScrollCase{10, 4, SB_PAGEUP, 0, 4}, ScrollCase{11, 4, SB_PAGEDOWN, 0, 5},
                      ScrollCase{21, 4, SB_PAGEDOWN, 0, 6}));

// The form is reloaded when the index changes, not on each request. All four codes leave the last
// of ten templates, index 9, selected.
TEST_F(EditorFixture, RequestsThatKeepThePositionKeepTheUsersEdits) {
    addNumbered(10);
    open();
    dialog.scroll(kEditorScrollBar, SB_BOTTOM);
    for (const int code : {SB_LINEDOWN, SB_BOTTOM, SB_PAGEDOWN, SB_ENDSCROLL}) {
        dialog.type(kEditorBankNameEdit, "X");
        // Read back instead of assumed to be "X", because the control still holds what earlier
        // passes typed.
        const std::string typed = shown(kEditorBankNameEdit);
        dialog.scroll(kEditorScrollBar, code);
        EXPECT_EQ(shown(kEditorBankNameEdit), typed) << code;
        EXPECT_EQ(editor->currentIndex(), 9);
        // The stored template is copied all the same.
        EXPECT_EQ(editor->workRecord().text(folder::TextField::bankName), "");
    }
    // Moving to index 8 does load a template, and that discards the typed text.
    dialog.scroll(kEditorScrollBar, SB_LINEUP);
    EXPECT_EQ(shown(kEditorBankNameEdit), "");
}

TEST_F(EditorFixture, ScrollingAnEmptyFolderOnlyBeeps) {
    open();
    const std::size_t before = dialog.notifications.size();
    dialog.scroll(kEditorScrollBar, SB_LINEDOWN);
    dialog.scroll(kEditorScrollBar, SB_BOTTOM);
    EXPECT_EQ(dialog.beeps, 2);
    EXPECT_EQ(editor->currentIndex(), -1);
    EXPECT_EQ(shown(kEditorPositionText), "");
    // The two scroll requests account for both notifications, so handling them must raise no
    // further ones.
    EXPECT_EQ(dialog.notifications.size(), before + 2);
}

// After the template at `deleted` of a folder of `count` has gone, one request.
struct ResumeCase {
    int count;
    int deleted;
    int code;
    int expected;
    const char* name;
};

class ResumingAfterDeletion : public EditorFixture,
                              public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumingAfterDeletion, StartsFromWhereTheTemplateWas) {
    const ResumeCase& c = GetParam();
    addNumbered(c.count);
    open();
    dialog.scroll(kEditorScrollBar, SB_THUMBPOSITION, c.deleted);
    // The answer has to be queued before the click, since the deletion asks for confirmation while
    // the click is being handled.
    dialog.answers = {platform::IDYES};
    dialog.click(kEditorDeleteButton);
    // After a deletion nothing is selected, but the old index is remembered as the base for the
    // next request.
    ASSERT_EQ(editor->currentIndex(), -1);
    ASSERT_EQ(editor->resumeIndex(), c.deleted);
    ASSERT_EQ(shown(kEditorPositionText), "");

    dialog.scroll(kEditorScrollBar, c.code);
    EXPECT_EQ(editor->currentIndex(), c.expected);
    EXPECT_EQ(shown(kEditorPositionText), std::to_string(c.expected + 1));
    EXPECT_EQ(shown(kEditorRecipientNameEdit), c.name);
}

// Deleting index 4 of ten puts "Name 05" at 4 and "Name 06" at 5, so line down passes over "Name
// 05". Deleting the last of five leaves 3 as the largest index, so 4 + 1 is cut back to 3.
// Deleting the first makes line up stop at 0, now "Name 01".
INSTANTIATE_TEST_SUITE_P(Requests, ResumingAfterDeletion,
                         ::testing::Values(ResumeCase{10, 4, SB_LINEDOWN, 5, "Name 06"},
                                           ResumeCase{10, 4, SB_LINEUP, 3, "Name 03"},
                                           // Now holds the template that followed.
                                           ResumeCase{10, 4, SB_ENDSCROLL, 4, "Name 05"},
                                           ResumeCase{5, 4, SB_LINEDOWN, 3, "Name 03"},
                                           ResumeCase{5, 0, SB_LINEUP, 0, "Name 01"}));

struct JumpCase {
    std::vector<std::string> folder;
    std::string typed;
    std::string expected;
};

class RecipientJump : public EditorFixture, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(RecipientJump, SelectsTheFirstNameAtOrAfterTheTypedText) {
    const JumpCase& c = GetParam();
    for (const std::string& name : c.folder) {
        add({name});
    }
    open();
    // Starting from the last template makes a hit further up a real move.
    dialog.scroll(kEditorScrollBar, SB_BOTTOM);
    dialog.focus(kEditorRecipientJumpEdit);
    dialog.type(kEditorRecipientJumpEdit, c.typed);
    EXPECT_EQ(shown(kEditorRecipientNameEdit), c.expected);
    const int index = editor->currentIndex();
    ASSERT_GE(index, 0);
    // The form and the folder are compared separately, so a form filled from a different template
    // than the selected index is caught.
    EXPECT_EQ(templates.at(index)->recipientName(), c.expected);
    EXPECT_EQ(shown(kEditorPositionText), std::to_string(index + 1));
    EXPECT_EQ(dialog.scrollPosition(kEditorScrollBar), index);
    // What the user typed stays.
    EXPECT_EQ(shown(kEditorRecipientJumpEdit), c.typed);
}

// Listed in sorted order. "Meier" and "Meiser" first differ in the fourth letter, so "mei" stops
// at the first and "MEIS" is needed to reach the second.
const std::vector<std::string> kNames = {"Adler", "Meier", "Meiser", "Nagel", "Zander"};

// ASCII case is ignored, and a shorter text sorts before a name that begins with it, so "mei"
// comes before "Meier". Byte DC is lower than FC: typed "m\xFC" passes "M\xDCLLER" and lands on
// "Nagel", while typed "M\xDC" stops at "M\xFCller".
INSTANTIATE_TEST_SUITE_P(
    Names, RecipientJump,
    ::testing::Values(JumpCase{kNames, "mei", "Meier"}, JumpCase{kNames, "MEIS", "Meiser"},
                      // Equal counts as at.
                      JumpCase{kNames, "meier", "Meier"}, JumpCase{kNames, "b", "Meier"},
                      JumpCase{kNames, "z", "Zander"},
                      // Nothing at or after it: the last one.
                      JumpCase{kNames, "zz", "Zander"}, JumpCase{kNames, "", "Adler"},
                      // Umlauts keep their bytes: a capital one sorts before the small one.
                      JumpCase{{"M\xDCLLER", "Nagel"}, "m\xFC", "Nagel"},
                      JumpCase{{"M\xFCller", "Nagel"}, "m\xFC", "M\xFCller"},
                      JumpCase{{"M\xFCller", "Nagel"}, "M\xDC", "M\xFCller"},
                      JumpCase{{"Mueller", "M\xFCller"}, "mue", "Mueller"}));

TEST_F(EditorFixture, JumpReloadsTheFormOnEveryNotificationAlsoForTheSameTemplate) {
    for (const std::string& name : kNames) {
        add({name});
    }
    open();
    dialog.type(kEditorBankNameEdit, "getippt");
    // Entering the jump field is enough to run the jump. Its empty text selects "Adler", which is
    // already current, and the typed bank name is still lost.
    dialog.focus(kEditorRecipientJumpEdit);
    EXPECT_EQ(shown(kEditorBankNameEdit), "");
    dialog.type(kEditorRecipientJumpEdit, "mei");
    dialog.type(kEditorBankNameEdit, "getippt");
    // Leaving 211 notifies too.
    dialog.focus(kEditorInvoiceDateEdit);
    EXPECT_EQ(shown(kEditorBankNameEdit), "");
    EXPECT_EQ(shown(kEditorRecipientNameEdit), "Meier");
}

// Unlike a selection in a filled folder, the search has no last template to fall back on, so index
// and form stay as they were.
TEST_F(EditorFixture, JumpDoesNothingInAnEmptyFolder) {
    open();
    dialog.type(kEditorRecipientJumpEdit, "m");
    EXPECT_EQ(editor->currentIndex(), -1);
    EXPECT_EQ(shown(kEditorPositionText), "");
    EXPECT_EQ(shown(kEditorAmountEdit), "");
}

TEST_F(EditorFixture, ControlsWithoutHandlersTriggerNothing) {
    addNumbered(3);
    open();
    const std::array<int, 15> watched = {115, 116, 117, 118, 211, 220, 221, 222,
                                         243, 250, 251, 255, 257, 259, 212};
    // 211 is watched but not typed into, because typing there runs the jump and reloads the form.
    for (const int control : {212, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259}) {
        // Taken anew for each control, since the earlier passes have already changed some of the
        // watched texts.
        std::vector<std::string> before;
        for (const int other : watched) {
            before.push_back(shown(other));
        }
        const std::size_t notified = dialog.notifications.size();
        dialog.type(control, "1");
        // Typing one character raises two notifications by itself; the total must not rise
        // further.
        EXPECT_EQ(dialog.notifications.size(), notified + 2) << control;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i] != control) {
                EXPECT_EQ(shown(watched[i]), before[i]) << control << " changed " << watched[i];
            }
        }
    }
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(EditorFixture, CloseEndsAtOnceWithoutAskingAndKeepsTheChanges) {
    addNumbered(2);
    open();
    dialog.retype(kEditorRecipientNameEdit, "Neu");
    // "Neu" sorts after "Name 00" and "Name 01", so the inserted template is the one at index 2.
    dialog.click(kEditorInsertButton);
    dialog.type(kEditorBankNameEdit, "nicht gespeichert");
    // Counted after the insertion, so that only a question raised by closing would show.
    const std::size_t asked = dialog.messages.size();
    dialog.click(kEditorCloseButton);
    EXPECT_EQ(dialog.ended, platform::kDialogOk);
    EXPECT_EQ(dialog.messages.size(), asked);
    EXPECT_EQ(templates.count(), 3);
    // The insertion is kept, but the bank name typed afterwards was never stored and is dropped
    // without a question.
    EXPECT_EQ(templates.at(2)->text(folder::TextField::bankName), "");
}

} // namespace
} // namespace quor::editor::testing

namespace quor::editor::testing {
namespace {

TEST_F(EditorFixture, RunTransferEditorRunsTheEditorsDialogOnTheFolder) {
    add({"Adler", "1"});
    printer.openPrinterDevice();
    // The dialog runs and is closed at once.
    test::ScriptedRunner runner;
    // The click must be scripted beforehand, because the call returns only once the dialog has
    // ended.
    runner.actions = {test::ScriptedRunner::click(kEditorCloseButton)};
    EXPECT_EQ(runTransferEditor(runner, EditorContext{templates, folderPath, folderSaved, layout,
                                                      printer, clock}),
              platform::kDialogOk);
    EXPECT_EQ(runner.opened, std::vector<std::string>{"DLG_AUSFUELLEN"});
    // These read the dialog the runner opened, not the fixture's own, and show that the folder's
    // path and first template reached it.
    EXPECT_EQ(runner.dialog->caption, folderPath);
    EXPECT_EQ(runner.dialog->text(kEditorRecipientNameEdit), "Adler");
}

} // namespace
} // namespace quor::editor::testing
