/*
 * Drives the board's texts and pointers from both ends: clicks and keys go into the typing field
 * and the sink shows what was sent, while messages built by hand go into the canvas's receive
 * handlers. The open field is reached through Global, and a press or a commit closes it, so the
 * tests fetch it anew after such a step. Text messages go out as 3000 when a field opens, 3001 on
 * a change, 3002 when finished and 3003 when withdrawn. Laser dots and pointer markers are listed
 * per user in a room-wide manager, yet they are child widgets of a canvas and die with it.
 */
#include "TestSupport.h"
#include "ToolsFixture.h"
#include "core/ClassTool.h"
#include "core/DelayedCall.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "whiteboard/DrawTextfield.h"
#include "whiteboard/MouseTrackView.h"

#include <QTest>

using namespace ProtoMsg;

namespace {
class TextsTest : public ToolsFixture
{
protected:
    // Null when no field is open, because qobject_cast passes a null pointer through.
    DrawTextfield *field() const
    {
        return qobject_cast<DrawTextfield *>(Global::shared().textField.data());
    }
    // Content changes in the order sent, as "lid|content", so one comparison covers both which
    // text changed and what it said.
    std::vector<std::string> contents() const
    {
        std::vector<std::string> c;
        for (const auto &m : sentOf<CanvasTextChanged>(3001))
            c.push_back(m.lid() + "|" + m.content());
        return c;
    }
    // A message for the shown page, as another participant would send it. The compile-time branch
    // is needed because a content change is sent without a position, and the setters must not be
    // compiled for it.
    template<typename M> M remote(const char *lid, float x = 0, float y = 0)
    {
        M m = msg<M>("1@doc", lid);
        if constexpr (!std::is_same_v<M, CanvasTextChanged>) {
            m.set_x(x);
            m.set_y(y);
        }
        return m;
    }
};

// The name holds markup so that a label which interpreted it would show up in a test.
CanvasMouseTrack track(const char *uid, float x, float y, quint32 duration = 3000,
    MouseGraphicEventType event = MOUSE_GRAPHIC_CURVE)
{
    CanvasMouseTrack m;
    m.set_cid("1@doc");
    m.set_uid(uid);
    m.set_x(x);
    m.set_y(y);
    m.set_username("<b>Li</b>");
    m.set_duration(duration);
    m.set_eventtype(event);
    return m;
}
} // namespace

// Each change sends the whole text, not the difference. A press elsewhere finishes the open text
// and opens a new field under another lid.
TEST_F(TextsTest, ATypedTextGoesOutOnEveryChangeAndIsFinishedByTheNextPress)
{
    click(DrawType::texting, {100, 100});
    DrawTextfield *typing = field();
    ASSERT_TRUE(typing);
    EXPECT_EQ(sink.types(), std::vector<int>({3000, 30000}));
    const std::string lid = typing->lid.toStdString();
    QTest::keyClicks(typing, "ab");
    QTest::keyClick(typing, Qt::Key_Return); // a new line, not the end
    QTest::keyClicks(typing, "c");
    EXPECT_EQ(typing->text(), QStringLiteral("ab\nc"));
    const auto changes = contents();
    // Four keys, four messages: a, b, the line break and c.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes.back(), lid + "|ab\nc");
    EXPECT_GT(typing->width(), 15); // fitted to the text

    // The pen colour changes meanwhile, as the palette changes it: the text
    // is finished in the new one, in the field, on the board, in the notes
    // and on the wire alike.
    Global::shared().chooseColor = QStringLiteral("#FF00FF00");
    // The field holds a colour of its own, so it is set along with the global one before the field
    // is repainted.
    typing->chooseColor = Global::shared().chooseColor;
    typing->updateColors();
    sink.sent.clear();
    click(DrawType::texting, {600, 400});
    const auto done = sentOf<CanvasTextDone>(3002);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].content(), "ab\nc");
    EXPECT_EQ(done[0].color(), 0xff00ff00u);
    // The press was at x 100 on a canvas 1000 points wide, which is 10 percent.
    EXPECT_FLOAT_EQ(done[0].x(), 10);
    auto text = view->textLayerArr.first(QString::fromStdString(lid));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->color, 0xff00ff00u);
    ASSERT_EQ(stored<CanvasText>().size(), 1u);
    EXPECT_EQ(stored<CanvasText>()[0]->content(), "ab\nc");
    EXPECT_EQ(stored<CanvasText>()[0]->color(), 0xff00ff00u);
    ASSERT_TRUE(field());
    EXPECT_NE(field()->lid.toStdString(), lid);

    // A press while an empty field is open only closes it.
    sink.sent.clear();
    // The two types sent belong to the field this press opens. Closing the empty one sends neither
    // a done nor a withdrawal.
    click(DrawType::texting, {800, 500});
    EXPECT_EQ(sink.types(), std::vector<int>({3000, 30000}));
}

// Follows one lid through typing, committing, reopening and emptying. While the field is open
// again the layer is off the board, so the text is not shown twice.
TEST_F(TextsTest, APressOnATextOpensItAgainAndAnEmptyCommitWithdrawsIt)
{
    click(DrawType::texting, {100, 100});
    QTest::keyClicks(field(), "hi");
    const QString lid = field()->lid;
    // Committed after a colour change: in the new colour everywhere.
    Global::shared().chooseColor = QStringLiteral("#FF0000FF");
    // Only the global colour was changed this time, not the field's own copy, and the commit must
    // still use the new one.
    DrawTextfield::commitEditingTextFields();
    EXPECT_FALSE(field());
    ASSERT_EQ(sentOf<CanvasTextDone>(3002).size(), 1u);
    EXPECT_EQ(sentOf<CanvasTextDone>(3002)[0].color(), 0xff0000ffu);
    ASSERT_TRUE(view->textLayerArr.first(lid));
    EXPECT_EQ(view->textLayerArr.first(lid)->color, 0xff0000ffu);
    ASSERT_EQ(stored<CanvasText>().size(), 1u);
    EXPECT_EQ(stored<CanvasText>()[0]->color(), 0xff0000ffu);

    sink.sent.clear();
    // Five points right of and below the first press, so it lands on the text and reopens it
    // instead of starting another.
    click(DrawType::texting, {105, 105});
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->lid, lid);
    EXPECT_EQ(field()->text(), QStringLiteral("hi"));
    // Reopening announces the text again under its old lid and then sends its content, so that
    // receivers can show it as being edited.
    EXPECT_EQ(sentTypes(false), std::vector<int>({9201, 3000, 3001}));
    EXPECT_EQ(sentOf<CanvasTextAdded>(3000).at(0).lid(), lid.toStdString());
    EXPECT_EQ(contents().back(), lid.toStdString() + "|hi");
    EXPECT_FALSE(view->textLayerArr.first(lid));

    sink.sent.clear();
    field()->clear();
    DrawTextfield::commitEditingTextFields();
    // The emptied content goes out as a change, and the commit then sends 3003 in place of 3002.
    EXPECT_EQ(sentTypes(false), std::vector<int>({3001, 3003}));
    EXPECT_FALSE(view->textLayerArr.first(lid));
    EXPECT_TRUE(stored<CanvasText>().empty());
}

// Keys pressed in the field act on its text or choose a tool; they must not reach the canvas's own
// shortcuts.
TEST_F(TextsTest, TheFieldsOwnKeysStayInTheField)
{
    // This stroke gives an undo something to remove. The object count of 1 at the end shows that
    // it was left alone.
    gesture(DrawType::drawing, {100, 300}, {{200, 300}});
    click(DrawType::texting, {100, 100});
    QTest::keyClicks(field(), "xy");
    std::vector<ClassToolShorCutType> posted;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::LeftToolShotCut,
        [&](const Notification &n) { posted.push_back(n.object.value<ClassTool *>()->toolType); });
    sink.sent.clear();
    // One key press empties the whole field, and it sends a single change with empty content.
    QTest::keyClick(field(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(contents(), std::vector<std::string>({field()->lid.toStdString() + "|"}));
    QTest::keyClick(field(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(posted, std::vector<ClassToolShorCutType>({ClassToolShorCutType::curve}));
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier); // not the canvas's undo
    EXPECT_EQ(view->objectCount(), 1);
}

// A remote text has a layer and a note from the moment it is added, before it has content. Typing
// fills the layer, and the done settles its content, place and editing state.
TEST_F(TextsTest, ARemoteTextIsShownWhileTypedAndFinished)
{
    auto added = remote<CanvasTextAdded>("r1", 10, 10);
    added.set_weight(1), added.set_color(0xff0000ffu), added.set_z(5);
    vc->receiveAddTextMsg(socket(), &added);
    auto text = view->textLayerArr.first(QStringLiteral("r1"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->content.isEmpty());
    EXPECT_TRUE(text->isEditing);
    ASSERT_EQ(stored<CanvasText>().size(), 1u);

    auto typed = remote<CanvasTextChanged>("r1");
    typed.set_content("hel");
    vc->receiveEditingTextMsg(socket(), &typed);
    EXPECT_EQ(text->content, QStringLiteral("hel"));

    // A second text is left unfinished so that finishing the first can be seen not to end or
    // remove it.
    auto other = remote<CanvasTextAdded>("r2", 50, 50);
    vc->receiveAddTextMsg(socket(), &other);
    auto done = remote<CanvasTextDone>("r1", 20, 20);
    done.set_content("hello"), done.set_weight(1), done.set_color(0xff00ff00u), done.set_z(6);
    vc->receiveFinishEditTextMsg(socket(), &done);
    // Looked up again, so the test does not depend on whether finishing keeps the same layer
    // object.
    text = view->textLayerArr.first(QStringLiteral("r1"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->content, QStringLiteral("hello"));
    EXPECT_FALSE(text->isEditing);
    EXPECT_EQ(text->origin, QPointF(20, 20));
    EXPECT_TRUE(view->textLayerArr.first(QStringLiteral("r2"))); // still being typed

    // A finished text never seen before shows with its content.
    auto unknown = remote<CanvasTextDone>("r3", 30, 30);
    unknown.set_content("x"), unknown.set_weight(1);
    vc->receiveFinishEditTextMsg(socket(), &unknown);
    ASSERT_TRUE(view->textLayerArr.first(QStringLiteral("r3")));
    EXPECT_EQ(view->textLayerArr.first(QStringLiteral("r3"))->content, QStringLiteral("x"));
    // Keyed by lid, because the store also holds the unfinished text and the order of the notes
    // does not matter here.
    std::map<std::string, std::string> notes;
    for (const auto &n : stored<CanvasText>())
        notes[n->lid()] = n->content();
    EXPECT_EQ(notes["r1"], "hello");
    EXPECT_EQ(notes["r3"], "x");

    // Another page's text is only filed.
    auto elsewhere = msg<CanvasTextAdded>("2@doc", "r4");
    vc->receiveAddTextMsg(socket(), &elsewhere);
    EXPECT_FALSE(view->textLayerArr.first(QStringLiteral("r4")));
    EXPECT_EQ(LocalNotesDB::shared()
                  .notes<CanvasText>(QStringLiteral("doc"), QStringLiteral("2@doc"))
                  .size(),
        1u);

    // What others send for the text the teacher types here changes nothing.
    click(DrawType::texting, {900, 500});
    // The temporary UTF-8 bytes last until the end of this statement, long enough for the message
    // to take its own copy of the lid.
    auto mine = remote<CanvasTextChanged>(field()->lid.toUtf8().constData());
    mine.set_content("spoof");
    vc->receiveEditingTextMsg(socket(), &mine);
    EXPECT_EQ(field()->text(), QString());
}

// There is one dot per user, not one per canvas. A move received by another canvas takes the
// existing dot over and shows it again after an end had hidden it.
TEST_F(TextsTest, ALaserDotFollowsItsUserAcrossCanvases)
{
    CanvasLaserBegin begin;
    begin.set_cid("1@doc"), begin.set_uid("u1"), begin.set_x(50), begin.set_y(50);
    vc->receiveCanvasLaserBeginMsg(socket(), &begin);
    auto *dot = qobject_cast<OldLaserView *>(
        RoomUIGargetManager::shared().oldLazerViewList.value(QStringLiteral("u1")).data());
    ASSERT_TRUE(dot);
    // 50 percent of 1000 is 500, and a 12-point dot centred there starts at 500 - 6 = 494.
    EXPECT_EQ(dot->geometry(), QRect(494, 494, 12, 12));
    EXPECT_EQ(dot->parentWidget(), view);
    CanvasLaserEnd end;
    end.set_cid("1@doc"), end.set_uid("u1");
    vc->receiveCanvasLaserEndMsg(socket(), &end);
    EXPECT_TRUE(dot->isHidden());

    // The dot becomes a child of this local canvas, so it is destroyed with it when the test
    // returns.
    DrawingVC other(nullptr, &sink);
    other.drawCid = QStringLiteral("2@doc");
    other.resize(1020, 600);
    other.setupCanvas();
    other.drawView()->resize(1000, 600);
    CanvasLaserMove move;
    move.set_cid("2@doc"), move.set_uid("u1"), move.set_x(10), move.set_y(10);
    other.receiveCanvasLaserMoveMsg(socket(), &move);
    EXPECT_EQ(dot->parentWidget(), other.drawView());
    EXPECT_FALSE(dot->isHidden());
}

// The same marker is reused for three messages, which differ in event type, position and duration.
TEST_F(TextsTest, APointerShowsItsUsersNameAndHidesAfterItsDuration)
{
    auto first = track("u2", 10, 3, 200, MOUSE_GRAPHIC_CURSOR); // y' = 30
    vc->receiveMouseTrackMsg(socket(), &first);
    auto *marker = qobject_cast<MouseTrackView *>(
        RoomUIGargetManager::shared().mouseTrackViewList.value(QStringLiteral("u2")).data());
    ASSERT_TRUE(marker);
    // 3 percent of 1000 is 30, and the new marker sits 12 points below that.
    EXPECT_EQ(marker->y(), 42); // a new marker is not lifted
    EXPECT_EQ(marker->nameL()->text(), QStringLiteral("<b>Li</b>"));
    EXPECT_EQ(marker->nameL()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(marker->cursorLogo()->pixmap().isNull());

    auto again = track("u2", 99.9f, 3, 200);
    vc->receiveMouseTrackMsg(socket(), &again);
    // This time the marker is lifted above its point, and so close to the top it stops at 0.
    EXPECT_EQ(marker->y(), 0);
    EXPECT_EQ(marker->x() + marker->width(), 1000); // kept inside the canvas
    // The default event is a curve, which takes away the cursor picture shown by the first
    // message.
    EXPECT_TRUE(marker->cursorLogo()->pixmap().isNull());
    ASSERT_TRUE(waitUntil([&] { return marker->isHidden(); }));

    // A duration past a day waits a day.
    auto endless = track("u2", 10, 10, 0xffffffffu);
    vc->receiveMouseTrackMsg(socket(), &endless);
    EXPECT_FALSE(marker->isHidden());
    // One hide is waiting. Read as a signed 32-bit number the duration would be -1 and the marker
    // could vanish at once, which is why it is checked again after the queued work has run.
    EXPECT_EQ(DelayedCall::pendingCount(marker, QStringLiteral("hideNameLabel")), 1);
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(marker->isHidden());
}

// The inner block ends the first canvas, and the marker on it goes too. The manager's entry must
// then read as null, not dangle, so that the next message builds a new marker.
TEST_F(TextsTest, MarkersOfADeadCanvasAreMadeAgainOnTheLiveOne)
{
    {
        DrawingVC gone(nullptr, &sink);
        gone.drawCid = QStringLiteral("1@doc");
        gone.resize(1020, 600);
        gone.setupCanvas();
        gone.drawView()->resize(1000, 600);
        auto m = track("u3", 10, 10);
        gone.receiveMouseTrackMsg(socket(), &m);
        ASSERT_TRUE(RoomUIGargetManager::shared().mouseTrackViewList.value(QStringLiteral("u3")));
    }
    EXPECT_FALSE(RoomUIGargetManager::shared().mouseTrackViewList.value(QStringLiteral("u3")));
    auto m = track("u3", 10, 10);
    vc->receiveMouseTrackMsg(socket(), &m);
    auto *marker = qobject_cast<MouseTrackView *>(
        RoomUIGargetManager::shared().mouseTrackViewList.value(QStringLiteral("u3")).data());
    ASSERT_TRUE(marker);
    // The new marker has to belong to the canvas that received the message.
    EXPECT_EQ(marker->parentWidget(), view);
}
