/*
 * Checks sanitize(), which edits a message in place and returns false when it must be dropped.
 * Non-finite numbers cause a drop, while values that are merely too large, too many or unpaired
 * are trimmed and the message is kept. Callers therefore have to look at the result before they
 * use the message.
 */
#include "whiteboard/model/CanvasSanitizer.h"
#include "whiteboard/model/CanvasRules.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ProtoMsg;
using CanvasSanitizer::sanitize;

namespace {
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(CanvasSanitizer, NonFiniteNumbersDropTheMessage)
{
    CanvasPenDown down;
    down.set_x(kNaN);
    EXPECT_FALSE(sanitize(down));
    CanvasPenDown heavy;
    heavy.set_weight(kInf);
    EXPECT_FALSE(sanitize(heavy));
    CanvasPenDraw draw;
    // The first number is fine, so the check has to look through the whole list and not just at
    // its start.
    draw.add_coordinate(1), draw.add_coordinate(kInf);
    EXPECT_FALSE(sanitize(draw));
    CanvasRect rect;
    rect.set_h(kNaN);
    EXPECT_FALSE(sanitize(rect));
    CanvasImage image;
    image.set_w(-kInf);
    EXPECT_FALSE(sanitize(image));
    CanvasScroll scroll;
    scroll.set_y(kNaN);
    EXPECT_FALSE(sanitize(scroll));
    CanvasMsgAmountMoved moved;
    // In a batch, one bad element rejects the whole message. The copied batch below goes a level
    // deeper, to the coordinates of a stroke inside an element.
    moved.add_singlemsg()->set_x(kNaN);
    EXPECT_FALSE(sanitize(moved));
    CanvasMsgAmountCopyed copied;
    copied.add_singlemsg()->mutable_trailmsg()->add_coordinates(kNaN);
    EXPECT_FALSE(sanitize(copied));
    CanvasTextDone text;
    text.set_weight(kNaN);
    EXPECT_FALSE(sanitize(text));
}

TEST(CanvasSanitizer, PositionsAreClampedAndPointsReadInWholePairs)
{
    CanvasPenDown down;
    down.set_x(-1e9f), down.set_y(1e9f);
    ASSERT_TRUE(sanitize(down));
    EXPECT_FLOAT_EQ(down.x(), -1000);
    EXPECT_FLOAT_EQ(down.y(), 6000);

    CanvasPenDraw odd;
    // Three numbers make one point and a leftover x. The leftover is cut, leaving 2.
    for (float v : {1.f, 2.f, 3.f})
        odd.add_coordinate(v);
    ASSERT_TRUE(sanitize(odd));
    EXPECT_EQ(odd.coordinate_size(), 2);

    CanvasPenDraw huge;
    // Ten points too many are sent, at two numbers each. The surplus is cut and the message is
    // still accepted.
    for (int i = 0; i < (CanvasRules::kMaxPoints + 10) * 2; ++i)
        huge.add_coordinate(float(i % 100));
    ASSERT_TRUE(sanitize(huge));
    EXPECT_EQ(huge.coordinate_size(), CanvasRules::kMaxPoints * 2);

    CanvasRect rect;
    rect.set_w(1e9f);
    ASSERT_TRUE(sanitize(rect));
    // Sizes have their own limit: 7000 is the full span from -1000 to 6000.
    EXPECT_FLOAT_EQ(rect.w(), 7000);
    EXPECT_FALSE(rect.has_x()); // unset stays unset
}

TEST(CanvasSanitizer, BatchesKeepAtMost500Elements)
{
    CanvasMsgAmountDeleted deleted;
    for (int i = 0; i < 600; ++i)
        deleted.add_singlemsg()->set_lid(std::to_string(i));
    ASSERT_TRUE(sanitize(deleted));
    EXPECT_EQ(deleted.singlemsg_size(), CanvasRules::kMaxBatchElements);
    // The element at index 499 still has id "499", so the first 500 are kept in order and the tail
    // is cut.
    EXPECT_EQ(deleted.singlemsg(499).lid(), "499");
}
