// Which of the messages written just before a loss the room's history lacks.
#include "signalling/ZelHistoryCheck.h"
#include "SignallingTestSupport.h"
#include "signalling/ZelFrame.h"
#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {

// Used for both sides of the check: the messages that were written and the history lists that come
// back.
struct Frame
{
    quint16 module;
    quint16 type;
    QByteArray payload;
};

// Everything written here goes out under module 2, except the window control, which window() sends
// under module 5.
Frame live(quint16 type, const google::protobuf::MessageLite &m)
{
    return {2, type, bytesOf(m)};
}

template<typename T> T element(const char *lid)
{
    T m;
    m.set_cid("5000");
    m.set_lid(lid);
    return m;
}

// The weight of 2 matches the one strokes() puts into the history, so a stroke can differ only in
// its points.
Frame down(const char *lid, float x, float y)
{
    auto m = element<CanvasPenDown>(lid);
    m.set_x(x);
    m.set_y(y);
    m.set_weight(2);
    return live(PEN_DOWN, m);
}

// The points are a flat run of x and y, in the same layout as in the history, so {3, 4} is one
// point.
Frame draw(const char *lid, std::initializer_list<float> points)
{
    auto m = element<CanvasPenDraw>(lid);
    for (float p : points)
        m.add_coordinate(p);
    return live(PEN_DRAW, m);
}

Frame done(const char *lid, float x, float y)
{
    auto m = element<CanvasPenDone>(lid);
    m.set_x(x);
    m.set_y(y);
    return live(PEN_DONE, m);
}

// Position is set for a move only, so a deletion names its elements and nothing else. For a move,
// x serves as y too, as in movedStroke().
Frame batch(quint16 type, std::initializer_list<const char *> lids, float x = 0)
{
    CanvasMsgAmountMoved m; // a deletion has the same shape
    m.set_cid("5000");
    for (const char *lid : lids) {
        GeneralCanvasMsg *e = m.add_singlemsg();
        e->set_lid(lid);
        e->set_trailtype(TRAIL_PEN);
        if (type == GENERAL_MSG_AMOUNT_MOVE) {
            e->set_x(x);
            e->set_y(x);
        }
    }
    return live(type, m);
}

// The lid is fixed to "r", so all calls in one case speak of the same rectangle. A width of 0
// means that none is sent, as for RECT_DOWN, which comes before the shape has a size.
Frame rect(quint16 type, float w, qint64 z)
{
    auto m = element<CanvasRect>("r");
    m.set_x(1);
    m.set_y(1);
    if (w > 0)
        m.set_w(w);
    m.set_z(z);
    return live(type, m);
}

// Content is ignored for TEXT_ADDED, which sends only the position, with the x of 3 that texts()
// repeats. Any type other than TEXT_ADDED and TEXT_CHANGED is built as a CanvasTextDone.
Frame text(quint16 type, const char *content)
{
    if (type == TEXT_ADDED) {
        auto m = element<CanvasTextAdded>("t");
        m.set_x(3);
        return live(type, m);
    }
    if (type == TEXT_CHANGED) {
        auto m = element<CanvasTextChanged>("t");
        m.set_content(content);
        return live(type, m);
    }
    auto m = element<CanvasTextDone>("t");
    m.set_content(content);
    return live(type, m);
}

Frame image(quint16 type, float x)
{
    auto m = element<CanvasImage>("i");
    m.set_url("http://pictures/1.png");
    m.set_x(x);
    return live(type, m);
}

// Both arguments have a value for "leave it out": WINDOW_STATUS_INVAILD for the status and any
// negative number for x. An opening can so be written without a position, and a move without a
// status.
Frame window(WindowStatus status, float x)
{
    WindowControl m;
    m.set_wid("w1");
    if (status != WINDOW_STATUS_INVAILD)
        m.set_windowstatus(status);
    if (x >= 0)
        m.set_x(x);
    return {5, WINDOW_CONTROL, bytesOf(m)};
}

Frame scroll(float y)
{
    CanvasScroll m;
    m.set_cid("5000");
    m.set_y(y);
    return live(CANVAS_SCROLL, m);
}

// Carries just the control type and the page. The matching history entry from documents() also has
// a uri and a total, and these extras must not make the page turn look lost.
Frame document(quint32 page)
{
    DocumentControl m;
    m.set_cid("doc");
    m.set_controltype(DCT_CHANGED);
    m.set_current(page);
    return live(DOCUMENT_V2_CONTROL, m);
}

// Serves as a message that the history cannot settle, whichever lists come back.
Frame reward()
{
    ClassroomRewardControl m;
    m.set_controltype(CRCT_GRANT_REWARD);
    m.add_granteeid("s1");
    return live(CLASSROOM_REWARD_CONTROL, m);
}

// The history lists as the server replays them.
Frame strokes(std::initializer_list<std::pair<const char *, std::vector<float>>> items)
{
    // An empty argument still yields a stroke list, one without strokes. That says the room has
    // none, which is different from no stroke list having come at all.
    TrailHistoryList list;
    for (const auto &[lid, points] : items) {
        TrailHistory *h = list.add_trailhistorys();
        h->set_cid("5000");
        h->set_lid(lid);
        h->set_weight(2);
        for (float p : points)
            h->add_coordinates(p);
    }
    return {3, TRAIL_HISTORY, bytesOf(list)};
}

// A stroke as the history shows it after a move: the shift is in x and y, and no coordinates are
// set because the cases that use it compare only the position.
Frame movedStroke(const char *lid, float x)
{
    TrailHistoryList list;
    TrailHistory *h = list.add_trailhistorys();
    h->set_cid("5000");
    h->set_lid(lid);
    h->set_x(x);
    h->set_y(x);
    return {3, TRAIL_HISTORY, bytesOf(list)};
}

template<typename List, typename Item>
Frame list(quint16 type, Item *(List::*add)(), const std::vector<Item> &items)
{
    // The member pointer names the list's own add function, so one helper fills every kind of
    // history list: each call adds an empty item and returns a pointer to it, and the item is
    // copied into that. The module is fixed to 3, which is why windows() builds its frame by hand.
    List l;
    for (const Item &i : items)
        *(l.*add)() = i;
    return {3, type, bytesOf(l)};
}

Frame rects(float w, qint64 z)
{
    auto m = element<CanvasRect>("r");
    m.set_x(1);
    m.set_y(1);
    m.set_w(w);
    m.set_z(z);
    return list(TRAIL_CANVAS_RECT_HISTORY, &CanvasRectHistoryList::add_canvasrectlist, {m});
}

// Each content becomes one entry with lid "t". An empty vector gives a text list without entries,
// which means that the text is gone.
Frame texts(std::vector<const char *> contents)
{
    std::vector<TextHistory> items;
    for (const char *c : contents) {
        auto t = element<TextHistory>("t");
        t.set_x(3);
        t.set_content(c);
        items.push_back(t);
    }
    return list(TEXT_HISTORY, &TextHistoryList::add_texthistorys, items);
}

Frame images(float x)
{
    auto m = element<CanvasImage>("i");
    m.set_url("http://pictures/1.png");
    m.set_x(x);
    return list(TRAIL_CANVAS_IMAGE_HISTORY, &ImageHistoryList::add_images, {m});
}

// The status is always open here, while the move in the written frames carries none. Only x
// decides whether that move has arrived.
Frame windows(float x)
{
    WindowControl m;
    m.set_wid("w1");
    m.set_windowstatus(WINDOW_STATUS_OPEN);
    m.set_x(x);
    m.mutable_document()->set_cid("w1"); // filled in by the server
    WindowHistory h;
    *h.add_windowcontrol() = m;
    return {5, WINDOW_HISTORY, bytesOf(h)};
}

Frame scrolls(float y)
{
    CanvasScroll m;
    m.set_cid("5000");
    m.set_y(y);
    return list(CANVASSCROLL_HISTORY, &CanvasScrollHistoryList::add_canvasscrollhistorylist, {m});
}

Frame documents(quint32 page)
{
    DocumentControl m;
    m.set_cid("doc");
    m.set_controltype(DCT_CHANGED);
    m.set_current(page);
    // What the server adds of its own.
    m.set_uri("http://files/doc-3.png");
    m.set_total(12);
    return list(DOCUMENT_HISTORY, &DocumentHistoryList::add_documentcontrolhistorylist, {m});
}

// Runs one check from start to end: it is told what was written, then receives the history lists
// in order, and is then asked about the same frames. The answer holds positions in written,
// counted from 0, and not the sequence numbers, which start at 1.
QList<qsizetype> missing(const QList<Frame> &written, const QList<Frame> &history)
{
    std::deque<ZelRecentWrites::Entry> frames;
    quint64 seq = 0;
    for (const Frame &f : written)
        frames.push_back({++seq, 0, ZelFrame::encodeOutgoing(f.module, f.type, f.payload)});
    ZelHistoryCheck check;
    check.expect(frames);
    for (const Frame &h : history)
        check.historyReceived(h.module, h.type, h.payload);
    return check.missing(frames);
}

} // namespace

TEST(ZelHistoryCheck, WritesAgainOnlyWhatTheRoomLacks)
{
    struct Case
    {
        const char *name;
        // In the order of sending, which matters because later messages build on earlier ones or
        // replace them. After scroll(10) and scroll(20), a history of 10 lacks only the second.
        QList<Frame> written;
        // The lists that came back. A kind whose list is not among them is left undecided: with
        // only a text list, the strokes are not written again.
        QList<Frame> history;
        // Positions in written of what must go out again. For the stroke cut after its first draw,
        // the points sent are 1 to 8 and the room holds 1 to 4; the pen down and the first draw
        // are covered, so 2 and 3 remain. For the rectangle, the room's width 5 and depth 1 match
        // the draw, so only the done at 2 is lost.
        QList<qsizetype> missing;
    } cases[] = {
        {"a stroke the room has whole", {down("a", 1, 2), draw("a", {3, 4}), done("a", 5, 6)},
            {strokes({{"a", {1, 2, 3, 4, 5, 6}}})}, {}},
        {"a stroke cut after its first draw",
            {down("a", 1, 2), draw("a", {3, 4}), draw("a", {5, 6}), done("a", 7, 8)},
            {strokes({{"a", {1, 2, 3, 4}}})}, {2, 3}},
        {"a stroke the room never saw", {down("a", 1, 2), draw("a", {3, 4}), done("a", 5, 6)},
            {strokes({})}, {0, 1, 2}},
        {"the end of a stroke begun earlier, there", {draw("a", {3, 4}), done("a", 5, 6)},
            {strokes({{"a", {1, 2, 3, 4, 5, 6}}})}, {}},
        {"the end of a stroke begun earlier, cut", {draw("a", {3, 4}), done("a", 5, 6)},
            {strokes({{"a", {1, 2, 3, 4}}})}, {1}},
        {"strokes while no stroke list came", {down("a", 1, 2), draw("a", {3, 4})}, {texts({})},
            {}},
        {"an undo the room took", {batch(GENERAL_MSG_AMOUNT_DELETE, {"a"})}, {strokes({})}, {}},
        {"an undo that was lost", {batch(GENERAL_MSG_AMOUNT_DELETE, {"a"})},
            {strokes({{"a", {1, 2}}})}, {0}},
        {"an undo and a redo, the redo lost",
            {batch(GENERAL_MSG_AMOUNT_DELETE, {"a"}), down("a", 1, 2), draw("a", {3, 4}),
                done("a", 5, 6)},
            {strokes({})}, {1, 2, 3}},
        {"a move the room took", {batch(GENERAL_MSG_AMOUNT_MOVE, {"a"}, 10)},
            {movedStroke("a", 10)}, {}},
        {"a move that was lost", {batch(GENERAL_MSG_AMOUNT_MOVE, {"a"}, 10)}, {movedStroke("a", 0)},
            {0}},
        // The size samples carry depth 1; the finished shape its own.
        {"a rectangle whose done was lost",
            {rect(RECT_DOWN, 0, 100), rect(RECT_DRAW, 5, 1), rect(RECT_DONE, 6, 200)},
            {rects(5, 1)}, {2}},
        {"a rectangle the room has whole",
            {rect(RECT_DOWN, 0, 100), rect(RECT_DRAW, 5, 1), rect(RECT_DONE, 6, 200)},
            {rects(6, 200)}, {}},
        {"a text finished",
            {text(TEXT_ADDED, ""), text(TEXT_CHANGED, "ab"), text(TEXT_DONE, "abc")},
            {texts({"abc"})}, {}},
        {"a text whose finish was lost",
            {text(TEXT_ADDED, ""), text(TEXT_CHANGED, "ab"), text(TEXT_DONE, "abc")},
            {texts({"ab"})}, {2}},
        {"a text finished empty is gone", {text(TEXT_ADDED, ""), text(TEXT_DONE, "")}, {texts({})},
            {}},
        {"a picture whose move was lost", {image(IMAGE_ADDED, 1), image(IMAGE_MOVED, 5)},
            {images(1)}, {1}},
        {"a window whose move was lost",
            {window(WINDOW_STATUS_OPEN, -1), window(WINDOW_STATUS_INVAILD, 10)}, {windows(5)}, {1}},
        {"a window the room has",
            {window(WINDOW_STATUS_OPEN, -1), window(WINDOW_STATUS_INVAILD, 10)}, {windows(10)}, {}},
        {"the last scroll lost", {scroll(10), scroll(20)}, {scrolls(10)}, {1}},
        {"a page turn the room filled in", {document(3)}, {documents(3)}, {}},
        {"a page turn that was lost", {document(3)}, {documents(2)}, {0}},
        // Rewards are counted per student: a lost grant cannot be told from
        // an earlier one, so it is never written again.
        {"a reward next to a lost stroke", {reward(), down("a", 1, 2)}, {strokes({})}, {1}},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the name says which one it was.
    for (const Case &c : cases)
        EXPECT_EQ(missing(c.written, c.history), c.missing) << c.name;
}

TEST(ZelHistoryCheck, ABatchGoesAgainOnlyWhenNoneOfItsElementsHasIt)
{
    // One message for two elements: it is at position 0 and can be repeated only as a whole.
    const QList<Frame> written = {batch(GENERAL_MSG_AMOUNT_DELETE, {"a", "b"})};
    // Both strokes are still in the room, so nothing shows that the deletion arrived, and it is
    // due again.
    EXPECT_EQ(missing(written, {strokes({{"a", {1, 2}}, {"b", {1, 2}}})}), QList<qsizetype> {0});
    // b is gone but a is not: someone else took b away; the batch arrived
    // no more than it did not, and is not written twice.
    EXPECT_EQ(missing(written, {strokes({{"a", {1, 2}}})}), QList<qsizetype> {});
}

TEST(ZelHistoryCheck, KindsTheHistoryCannotSettleAreNeverWrittenAgain)
{
    // Only module, type and the expected answer are listed, since the question is about the kind
    // of message and needs no payload.
    struct Case
    {
        quint16 module;
        quint16 type;
        bool settles;
    } cases[] = {
        {2, PEN_DOWN, true},
        {2, GENERAL_MSG_AMOUNT_COPY, true},
        {2, DOCUMENT_V2_CONTROL, true},
        {2, PERMISSION_CONTROL, true},
        {5, WINDOW_CONTROL, true},
        {2, ELEMENT_SELECTED, false},
        {2, CLASSROOM_REWARD_CONTROL, false},
        {2, MEDIA_CONTROL, false},
        {2, PPT_CONTROL_PAGE_STEP, false},
        {2, OPERATION, false},
        {2, MIC_CONNECTION_CONTROL, false},
        {2, WEB_VIEW_CONTROL, false},
        {2, CLASS_REST, false},
    };
    // For the kinds marked false, the history gives no means to tell whether a message arrived.
    // Repeating them could apply them twice, as with a reward.
    for (const Case &c : cases)
        EXPECT_EQ(ZelElementChanges::settles(c.module, c.type), c.settles) << c.type;

    // A page step is answered by the room with a deck state of its own: what
    // the deck's history says no longer tells whether the control before
    // the step arrived.
    PptControl deck;
    deck.set_cid("deck");
    deck.set_currentpage(1);
    PptControlPageStep step;
    step.set_cid("deck");
    step.set_pptcontrolpagesteptype(PCPS_NEXT_PAGE);
    // A copy of the deck, so the cid stays the same and the answer is about the same entry, now at
    // page 2.
    PptControl answered = deck;
    answered.set_currentpage(2);
    // The history shows page 2 where the first message wrote page 1. Taken alone that would look
    // like a lost control, but the step after it makes the deck's state unknown, so neither
    // position 0 nor 1 may be returned.
    EXPECT_EQ(missing({live(PPT_CONTROL, deck), live(PPT_CONTROL_PAGE_STEP, step)},
                  {list(TRAIL_PPT_CONTROL_HISTORY, &PptHistoryList::add_pptcontrolhistorylist,
                      std::vector<PptControl> {answered})}),
        QList<qsizetype> {});

    // So is a homework turned by one page: the students answer with the page
    // they are on, and a turn written twice would skip a page.
    HomeworkControl opened;
    opened.set_cid("hw");
    opened.set_controltype(HOMEWORK_CONTROL_TYPE_OPEN);
    opened.set_current(0);
    HomeworkControl next;
    next.set_cid("hw");
    next.set_controltype(HOMEWORK_CONTROL_TYPE_TO_NEXT_PAGE);
    HomeworkControl studentsPage;
    studentsPage.set_cid("hw");
    // The answer names its page outright, unlike the turn before it, so the history holds page 1
    // where the opening wrote 0.
    studentsPage.set_controltype(HOMEWORK_CONTROL_TYPE_TURN_TO_PAGE);
    studentsPage.set_current(1);
    // Neither message may be returned. Repeating the opening would take the homework back to page
    // 0, and repeating the turn would move it on from page 1 to page 2.
    EXPECT_EQ(missing({live(HOMEWORK_CONTROL, opened), live(HOMEWORK_CONTROL, next)},
                  {list(HOMEWORK_HISTORY, &HomeworkHistoryList::add_homeworkcontrollist,
                      std::vector<HomeworkControl> {studentsPage})}),
        QList<qsizetype> {});
}
