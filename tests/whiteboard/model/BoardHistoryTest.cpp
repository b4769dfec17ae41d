/*
 * Feeds hand-built history lists to BoardHistory and reads the outcome back from the shared
 * LocalNotesDB. The cases cover which canvas ids are stored and under which key pair, what a
 * repeated element does, and how a non-finite number drops an element. A last case checks the
 * scroll helpers, which take and return plain values and need no stored notes.
 */
#include "whiteboard/model/BoardHistory.h"
#include "whiteboard/model/LocalNotesDB.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ProtoMsg;

namespace {
// LocalNotesDB is one process-wide instance, so it is cleared before and after each case. Without
// that, notes left by an earlier case would break the size checks here and in other test files.
class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override { db.clearAll(); }
    void TearDown() override { db.clearAll(); }
    LocalNotesDB &db = LocalNotesDB::shared();
};

// Adds a stroke with a single point (1, 2). The list owns the returned message, so the pointer is
// good only while the list lives.
TrailHistory *stroke(TrailHistoryList &list, const char *cid, const char *lid)
{
    TrailHistory *h = list.add_trailhistorys();
    h->set_cid(cid);
    h->set_lid(lid);
    h->add_coordinates(1);
    h->add_coordinates(2);
    return h;
}
} // namespace

TEST_F(HistoryTest, StrokesAreFiledByTheCanvasIdRule)
{
    TrailHistoryList list;
    // The weight goes on this stroke alone. Its repeat further down has none, so reading 0.5 back
    // proves the first copy was kept and the later one ignored.
    stroke(list, "5000", "a")->set_weight(0.5f);
    stroke(list, "8000", "b");
    stroke(list, "abc", "c");
    stroke(list, "2@f1", "d");
    stroke(list, "1@a@b", "e");
    stroke(list, "3@hw9#0", "f");
    stroke(list, "5000", "a"); // the same stroke twice
    BoardHistory::storeTrails(list);

    // Notes are looked up by base id, then by full canvas id. For the main board both are "5000";
    // for "2@f1" the base is "f1".
    const auto board = db.notes<CanvasPen>(QStringLiteral("5000"), QStringLiteral("5000"));
    ASSERT_EQ(board.size(), 1u);
    EXPECT_FLOAT_EQ(board[0]->weight(), 0.5f);
    EXPECT_EQ(board[0]->coordinates_size(), 2);
    EXPECT_EQ(db.notes<CanvasPen>(QStringLiteral("f1"), QStringLiteral("2@f1")).size(), 1u);
    EXPECT_EQ(db.notes<CanvasPen>(QStringLiteral("a"), QStringLiteral("1@a@b")).size(), 1u);
    EXPECT_EQ(db.notes<CanvasPen>(QStringLiteral("hw9"), QStringLiteral("3@hw9#0")).size(), 1u);
    // hasList is asked rather than the size, because a refused id must not even leave an empty
    // list behind.
    EXPECT_FALSE(db.hasList(NoteKind::pen, QStringLiteral("8000"), QStringLiteral("8000")));
    EXPECT_FALSE(db.hasList(NoteKind::pen, QStringLiteral("abc"), QStringLiteral("abc")));
}

TEST_F(HistoryTest, ASecondReplayLeavesEveryElementOnce)
{
    TextHistoryList texts;
    // Two texts share the id "t", and the later content must win. Strokes behave the other way
    // round and keep the first.
    for (int i = 0; i < 2; ++i) {
        TextHistory *t = texts.add_texthistorys();
        t->set_cid("5000");
        t->set_lid("t");
        t->set_content(i == 0 ? "first" : "second");
    }
    CanvasRectHistoryList rects;
    rects.add_canvasrectlist()->set_cid("5000");
    rects.mutable_canvasrectlist(0)->set_lid("r");
    ImageHistoryList images;
    images.add_images()->set_cid("5000");
    images.mutable_images(0)->set_lid("p");
    CanvasEllipseHistoryList ellipses;
    ellipses.add_canvasellipselist()->set_cid("5000");
    ellipses.mutable_canvasellipselist(0)->set_lid("e");
    // The second round replays the same lists. The text goes first, second, first, second, so it
    // still ends as "second", and each kind still holds one element.
    for (int round = 0; round < 2; ++round) {
        BoardHistory::storeTexts(texts);
        BoardHistory::storeRects(rects);
        BoardHistory::storeEllipses(ellipses);
        BoardHistory::storeImages(images);
    }
    const QString b = QStringLiteral("5000");
    ASSERT_EQ(db.notes<CanvasText>(b, b).size(), 1u);
    EXPECT_EQ(db.notes<CanvasText>(b, b)[0]->content(), "second");
    EXPECT_EQ(db.notes<CanvasRect>(b, b).size(), 1u);
    EXPECT_EQ(db.notes<CanvasEllipse>(b, b).size(), 1u);
    EXPECT_EQ(db.notes<CanvasImage>(b, b).size(), 1u);
}

TEST_F(HistoryTest, ElementsWithNumbersThatAreNotFiniteAreDropped)
{
    TrailHistoryList list;
    stroke(list, "5000", "good");
    // The stroke holds 1, 2 and then infinity. It is dropped whole rather than cut back to its
    // good point, while its neighbour in the same list is still stored.
    stroke(list, "5000", "bad")->add_coordinates(std::numeric_limits<float>::infinity());
    BoardHistory::storeTrails(list);
    const auto board = db.notes<CanvasPen>(QStringLiteral("5000"), QStringLiteral("5000"));
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]->lid(), "good");
}

TEST_F(HistoryTest, ScrollRules)
{
    CanvasScrollHistoryList list;
    auto add = [&](const char *cid, float y) {
        CanvasScroll *s = list.add_canvasscrollhistorylist();
        s->set_cid(cid);
        s->set_y(y);
    };
    add("1@f", 10);
    add("5000", 20);
    add("5000", 30);
    // "1@f" is skipped although it comes first, and of the two "5000" entries the earlier one, 20,
    // is taken.
    ASSERT_EQ(BoardHistory::mainBoardScrollY(list), 20.0f);
    // The first argument is a percentage of the second: 20% of 1000 is 200. In the next check that
    // 200 is cut to 700 - 600 = 100, and -5% is raised to 0.
    EXPECT_DOUBLE_EQ(BoardHistory::scrollTarget(20, 1000, 50000, 600), 200);
    EXPECT_DOUBLE_EQ(BoardHistory::scrollTarget(20, 1000, 700, 600), 100); // the largest offset
    EXPECT_DOUBLE_EQ(BoardHistory::scrollTarget(-5, 1000, 50000, 600), 0);
    // An empty list gives an empty optional, which differs from a stored scroll position of 0.
    EXPECT_FALSE(BoardHistory::mainBoardScrollY(CanvasScrollHistoryList()));
}
