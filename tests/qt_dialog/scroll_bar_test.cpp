/*
 * Checks that a scroll bar in a dialog turns user input into Windows scroll requests without
 * moving its own slider. An action, key, arrow click, wheel step or drag reaches the recording
 * handler as request codes, closed by SB_ENDSCROLL. The slider moves only when the handler writes
 * a position back through DialogControls, which followLines() arranges. The input tests that do
 * without it expect the slider to stay at 5, where SetUp() puts it.
 */
#include "dialog_test_support.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quor::platform::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The scroll bar only reports requests; where the slider stands is the logic's business.
class ScrollBarTest : public testing::DialogFixture {
protected:
    // The range comes before the position because a position is clamped into the range in force
    // when it is written.
    void SetUp() override {
        open(testing::kSampleDialog);
        dialog->setScrollRange(210, 0, 24, false);
        dialog->setScrollPos(210, 5, true);
        bar = widget<QScrollBar>(210);
    }

    // A logic that moves the slider by one line per line request, as the editor does.
    void followLines() {
        // The line step is the fixed position 6, which is one line only from the starting position
        // 5, so a second line request would not move the slider further. Page, top and bottom
        // requests fall through and leave it alone.
        handler.onNotify = [](DialogControls& controls, const ControlEvent& event) {
            if (event.control != 210 || event.code != Notification::scroll) {
                return;
            }
            if (event.scrollCode == SB_LINEDOWN) {
                controls.setScrollPos(210, 6, true);
            } else if (event.scrollCode == SB_THUMBTRACK) {
                controls.setScrollPos(210, event.thumbPosition, true);
            }
        };
    }

    QScrollBar* bar = nullptr;
};

TEST_F(ScrollBarTest, ProgramWritesNotifyNothing) {
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 24);
    EXPECT_EQ(bar->value(), 5);
    dialog->setScrollPos(210, 99, true); // clamped into the range
    EXPECT_EQ(bar->value(), 24);
    // Shrinking the range pulls the slider along: it stood at 24 and ends at the new maximum 9,
    // again without a notification.
    dialog->setScrollRange(210, 0, 9, false);
    EXPECT_EQ(bar->value(), 9);
    EXPECT_THAT(handler.events, IsEmpty());
}

TEST_F(ScrollBarTest, ActionsMapToRequestCodesAndTheSliderStays) {
    struct Case {
        QAbstractSlider::SliderAction action;
        int code;
    };
    const Case cases[] = {
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderToMinimum, SB_TOP},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
    };
    for (const Case& c : cases) {
        handler.events.clear();
        bar->triggerAction(c.action);
        EXPECT_THAT(handler.events, ElementsAre("210 scroll " + std::to_string(c.code),
                                                "210 scroll " + std::to_string(SB_ENDSCROLL)));
        EXPECT_EQ(bar->value(), 5) << c.code;
        // Qt adjusts sliderPosition before it reports an action and value only afterwards, so both
        // are checked to show that the step was taken back.
        EXPECT_EQ(bar->sliderPosition(), 5) << c.code;
    }
}

TEST_F(ScrollBarTest, TheLogicMovesTheSlider) {
    followLines();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 6);
    bar->triggerAction(QAbstractSlider::SliderToMaximum); // the logic ignores it
    EXPECT_EQ(bar->value(), 6);
}

TEST_F(ScrollBarTest, KeysAndArrowClicksAreRequests) {
    show();
    bar->setFocus();
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Down, SB_LINEDOWN}, {Qt::Key_Up, SB_LINEUP}, {Qt::Key_PageDown, SB_PAGEDOWN},
        {Qt::Key_PageUp, SB_PAGEUP}, {Qt::Key_Home, SB_TOP},  {Qt::Key_End, SB_BOTTOM},
    };
    for (const auto& [key, code] : keys) {
        handler.events.clear();
        QTest::keyClick(bar, key);
        EXPECT_THAT(handler.withoutFocus(),
                    ElementsAre("210 scroll " + std::to_string(code), "210 scroll 8"))
            << key;
        EXPECT_EQ(bar->value(), 5);
    }
    // A click on the lower arrow.
    QStyleOptionSlider option;
    // The style computes the arrow's rectangle from this option alone, so it has to mirror the
    // bar's state. It is filled by hand because QScrollBar::initStyleOption() is protected.
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QRect addLine = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                       QStyle::SC_ScrollBarAddLine, bar);
    // A style may draw no arrow buttons; the test then stops here instead of clicking at a
    // meaningless point.
    ASSERT_TRUE(addLine.isValid());
    handler.events.clear();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, addLine.center());
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("210 scroll 1", "210 scroll 8"));
    EXPECT_EQ(bar->value(), 5);
}

TEST_F(ScrollBarTest, DraggingTracksThenGivesThePosition) {
    bar->setSliderDown(true);
    bar->setSliderPosition(9);
    bar->setSliderPosition(12);
    EXPECT_EQ(bar->value(), 5); // nobody moved it
    bar->setSliderDown(false);
    // Code 5 is SB_THUMBTRACK, sent for each move, and 4 is SB_THUMBPOSITION, sent on release. The
    // release carries the last dragged position 12 although the value never left 5.
    EXPECT_THAT(handler.events, ElementsAre("210 scroll 5 9", "210 scroll 5 12", "210 scroll 4 12",
                                            "210 scroll 8"));
    EXPECT_EQ(bar->value(), 5);
}

TEST_F(ScrollBarTest, DraggingFollowsTheLogicPosition) {
    followLines();
    bar->setSliderDown(true);
    bar->setSliderPosition(9);
    EXPECT_EQ(bar->value(), 9);
    // The request already carries the bounded position: 30 becomes 24 before the handler sees it.
    bar->setSliderPosition(30); // bounded by the range
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), 24);
    EXPECT_THAT(handler.events, ElementsAre("210 scroll 5 9", "210 scroll 5 24", "210 scroll 4 24",
                                            "210 scroll 8"));
}

TEST_F(ScrollBarTest, WheelGivesLineRequests) {
    show();
    // An angle delta of -120 is one wheel notch downwards. It must give a single line request,
    // whatever number of lines Qt would scroll by itself.
    QWheelEvent down(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &down);
    EXPECT_THAT(handler.withoutFocus(), ElementsAre("210 scroll 1", "210 scroll 8"));
    EXPECT_EQ(bar->value(), 5);
}

} // namespace
} // namespace quor::platform::qt
