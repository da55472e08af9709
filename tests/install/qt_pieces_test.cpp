/*
 * Tests two Qt pieces of the installer against a running QApplication: the queue that hands posted
 * tasks to the event loop, and the overlay that keeps coloured fills on a frame.
 */
#include "platform/qt/installer/frame_painting.h"
#include "platform/qt/installer/qt_event_poster.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace quor::platform::qt {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(QtEventPoster, RunsTasksFromTheEventLoopInOrderWithWhatTheyPost) {
    QtEventPoster poster;
    std::vector<int> order;
    ASSERT_TRUE(poster.post([&] {
        order.push_back(1);
        // Posted while handling: still handled before handlePendingMessages returns.
        ASSERT_TRUE(poster.post([&] { order.push_back(3); }));
    }));
    // Posted before the first task runs, so it comes ahead of the nested one, which joins the
    // queue only then.
    ASSERT_TRUE(poster.post([&] { order.push_back(2); }));
    EXPECT_THAT(order, IsEmpty());
    EXPECT_EQ(poster.pending(), 2U);

    poster.handlePendingMessages();
    EXPECT_THAT(order, ElementsAre(1, 2, 3));
    EXPECT_EQ(poster.pending(), 0U);
}

TEST(QtEventPoster, DropsTasksLeftWhenItGoesAway) {
    bool ran = false;
    {
        QtEventPoster poster;
        ASSERT_TRUE(poster.post([&] { ran = true; }));
    }
    // Gives an event left behind by the destroyed poster its chance to run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(FramePainting, FillsTheControlAndKeepsItThroughRepaints) {
    QWidget window;
    window.resize(300, 100);
    auto* frame = new QFrame(&window);
    frame->setGeometry(10, 10, 200, 16);
    window.show();
    auto* painting = new FramePainting(*frame);
    // Covers columns 0 to 39 and rows 1 to 14 of a frame 16 rows high.
    painting->fill(QRect(QPoint(0, 1), QSize(40, 14)), QColor(255, 0, 0));
    painting->fill(QRect(QPoint(40, 1), QSize(0, 14)), QColor(255, 0, 0)); // nothing to fill

    // The fill of zero width is not recorded.
    EXPECT_EQ(painting->fills().size(), 1U);
    EXPECT_EQ(painting->geometry(), frame->rect());
    EXPECT_TRUE(painting->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(painting->focusPolicy(), Qt::NoFocus);

    frame->update();
    QCoreApplication::processEvents();
    // Grabbing renders the frame again with its children, so the colour must come from the
    // remembered fills.
    const QImage image = frame->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(39, 14), QColor(255, 0, 0));
    // Just right of the fill; the next two points lie below and above it.
    EXPECT_NE(image.pixelColor(40, 8), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(10, 15), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(10, 0), QColor(255, 0, 0));
}

} // namespace
} // namespace quor::platform::qt
