/*
 * Drives LayoutSession against a layout and a saved flag owned by the test, then reads both back.
 * The session writes through to these two variables, so they are declared before it and outlive
 * it. Expected numbers build on defaultPrintLayout(), so a changed default breaks them.
 */
#include "forms/layout_session.h"

#include <gtest/gtest.h>

namespace quor::forms {

using folder::defaultPrintLayout;
using folder::FormField;
using folder::LayoutPosition;
using folder::PrintLayout;
namespace {

TEST(LayoutSession, EveryChangeWritesTheLayoutAndMarksTheFolderUnsaved) {
    PrintLayout layout = defaultPrintLayout();
    bool saved = true;
    LayoutSession session(layout, saved);
    session.moveField(FormField::recipientName, 5, -10);
    // The default position is {230, 260}: 230 + 5 and 260 - 10.
    EXPECT_EQ(layout.recipientNamePos, (LayoutPosition{235, 250}));
    EXPECT_FALSE(saved);
    session.moveOffsets(-1, 0);
    EXPECT_EQ(layout.offsetX, -71);
    session.setFieldPosition(FormField::payerAccount, 300, 900);
    EXPECT_EQ(layout.payerAccountPos, (LayoutPosition{300, 900}));
    EXPECT_EQ(session.fieldPosition(FormField::payerAccount), (LayoutPosition{300, 900}));
}

TEST(LayoutSession, UndoRedoAndOneDragIsOneStep) {
    PrintLayout layout = defaultPrintLayout();
    bool saved = true;
    LayoutSession session(layout, saved);
    session.moveField(FormField::date, 1, 0);
    // Continued moves join the step before them, so 880 + 1 + 1 + 1 = 883 is one entry in the
    // history. The offset move below starts its own step, which the first undo takes back alone.
    session.moveField(FormField::date, 1, 0, LayoutSession::Step::continued);
    session.moveField(FormField::date, 1, 0, LayoutSession::Step::continued);
    session.moveOffsets(0, 10);
    EXPECT_EQ(layout.datePos.x, 883);
    session.undo();
    EXPECT_EQ(layout.offsetY, 120);
    EXPECT_EQ(layout.datePos.x, 883);
    session.undo();
    EXPECT_EQ(layout, defaultPrintLayout());
    // Back where it began: the folder counts as saved again.
    EXPECT_TRUE(saved);
    EXPECT_FALSE(session.canUndo());
    session.redo();
    EXPECT_EQ(layout.datePos.x, 883);
    EXPECT_FALSE(saved);
    session.redo();
    EXPECT_EQ(layout.offsetY, 130);
    EXPECT_FALSE(session.canRedo());
    // A new change forgets what could be redone.
    session.undo();
    session.moveField(FormField::recipientAccount, 0, 1);
    EXPECT_FALSE(session.canRedo());
}

TEST(LayoutSession, MovesStopAtTheSixteenBitEdge) {
    PrintLayout layout = defaultPrintLayout();
    layout.amountPos = {32760, -32760};
    bool saved = false;
    LayoutSession session(layout, saved);
    // 32760 + 100 = 32860 is held at 32767 instead of wrapping to a negative number, and -32860 at
    // -32768.
    session.moveField(FormField::amount, 100, -100);
    EXPECT_EQ(layout.amountPos, (LayoutPosition{32767, -32768}));
    session.setOffsets(40000, -40000);
    EXPECT_EQ(layout.offsetX, 32767);
    EXPECT_EQ(layout.offsetY, -32768);
}

TEST(LayoutSession, CancelAndDefaultAndChangesFromOutside) {
    PrintLayout layout = defaultPrintLayout();
    layout.offsetX = -50;
    layout.bankCodePos = {1, 2};
    const PrintLayout opened = layout;
    bool saved = true;
    LayoutSession session(layout, saved);
    session.resetTo(defaultPrintLayout());
    EXPECT_EQ(layout, defaultPrintLayout());
    EXPECT_FALSE(saved);
    const PrintLayout before = layout;
    layout.offsetY = 99; // a dialog of the view changed it
    // The session gets the layout from before the outside change, so the undo can go from 99 back
    // to 120.
    session.adoptChange(before);
    session.undo();
    EXPECT_EQ(layout.offsetY, 120);
    // Goes back past the reset too, to the layout the session was built with.
    session.cancel();
    EXPECT_EQ(layout, opened);
    EXPECT_TRUE(saved);
}

} // namespace
} // namespace quor::forms
