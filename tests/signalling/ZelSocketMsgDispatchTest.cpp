// The receive router: routing rules, canvas lookup, decoding, and deliveries
// that must not outlive their classroom or delegate.
#include "signalling/ZelSocketMsgDispatch.h"
#include "SignallingTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {

// Fixture around the one shared router, which outlives each test, so both ends of a test reset it.
// Tests register recording delegates, route encoded messages, call flush() to run the posted
// deliveries, and then compare what each delegate recorded. Before flush() a delegate has normally
// seen nothing, and several tests use that gap to change the registrations.
class DispatchTest : public ::testing::Test
{
public:
    void SetUp() override { router().reset(); }
    void TearDown() override
    {
        // Reset comes first so that what is still queued belongs to a classroom already left; it
        // is then run off here, while the fixture's delegates still exist, and cannot spill into
        // the next test.
        router().reset();
        router().deliverPending();
    }

    static ZelSocketMsgDispatch &router() { return ZelSocketMsgDispatch::getInstance(); }

    void route(int module, int type, const google::protobuf::MessageLite &m)
    {
        const QByteArray bytes = bytesOf(m);
        router().configModuleNum(module, type, bytes);
    }
    // Takes the payload as it is, for bytes that no message would encode to, such as truncated
    // ones.
    void routeRaw(int module, int type, const QByteArray &bytes)
    {
        router().configModuleNum(module, type, bytes);
    }
    // Deliveries are posted to the main thread; run them.
    void flush() { EXPECT_TRUE(waitForQueuedWork()); }

    RecordingDelegate room;
    RecordingDelegate mainCanvas;
    RecordingDelegate docA;
    // Registered under the empty string, to tell a cid whose key is empty ("3@") from a cid
    // without any key ("").
    RecordingDelegate emptyKey;
};

template<typename M> M withCid(const char *cid)
{
    M m;
    m.set_cid(cid);
    return m;
}

} // namespace

// Only the exact cid "5000" means the main canvas. Otherwise the key is the text after the first
// '@', up to the next '#' or '@': "1@docA#0#1" gives docA. A cid without '@' has no key, so plain
// "docA" finds nothing even though that delegate is registered.
TEST_F(DispatchTest, CanvasIdChoosesTheCanvasDelegate)
{
    router().setMainCanvasDelegate(&mainCanvas);
    router().setCanvasDelegate("docA", &docA);
    router().setCanvasDelegate("", &emptyKey);

    struct Case
    {
        const char *cid;
        // Null means that no canvas may receive the message.
        RecordingDelegate *expected;
    };
    const Case cases[] = {
        {"5000", &mainCanvas},
        {"50000", nullptr},
        {"5000#1", nullptr},
        {"3@docA#1", &docA},
        {"3@docA@x", &docA},
        {"3@docA", &docA},
        {"3@", &emptyKey},
        {"3@docB", nullptr},
        {"", nullptr},
        {"1@docA#0#1", &docA},
        {"docA", nullptr},
    };
    for (const Case &c : cases) {
        // Asks the lookup directly first, then sends a real message with the same cid, so that the
        // lookup and the routing are shown to agree.
        EXPECT_EQ(router().delegateWithCid(QString::fromUtf8(c.cid)), c.expected) << c.cid;

        for (RecordingDelegate *d : {&mainCanvas, &docA, &emptyKey})
            d->clear();
        route(2, PEN_DOWN, withCid<CanvasPenDown>(c.cid));
        flush();
        // Looks at all three delegates, so a delivery to the wrong canvas fails as well as a
        // missing one. For a null expectation no delegate matches and each list must be empty.
        for (RecordingDelegate *d : {&mainCanvas, &docA, &emptyKey})
            EXPECT_EQ(
                d->names(), d == c.expected ? QStringList {"receivePenDownMsg"} : QStringList())
                << c.cid;
    }
}

// Each row routes one message and names the calls expected at the room and at the main canvas; two
// empty lists mean it is dropped silently. The same type appears under several modules because the
// module decides whether it is accepted: 2001 reaches the canvas from module 5 but not from 1 or
// 3.
TEST_F(DispatchTest, ModuleAndTypeChooseTheOperation)
{
    router().setRoomDelegate(&room);
    router().setMainCanvasDelegate(&mainCanvas);
    struct Case
    {
        int module;
        int type;
        QStringList room;
        QStringList canvas;
    };
    const Case cases[] = {
        {1, 8, {"socketMemberLogout"}, {}},
        {2, 8, {"socketMemberLogout"}, {}},
        {4, 8, {"socketMemberLogout"}, {}},
        {1, 15, {"socketMemberKickOut"}, {}},
        {1, 4, {}, {}}, // MEMBER_LOGOUT: ignored on receipt
        {1, 10, {}, {}}, // MEMBER_LIST
        {1, 30500, {"receiveClassRestCtrl"}, {}},
        {2, 30500, {"receiveClassRestCtrl"}, {}},
        {6, 30500, {}, {}}, // unknown module: console line, nothing else
        {3, 20000, {"receiveClassroomSettingChanged"}, {}},
        {5, 20000, {"receiveClassroomSettingChanged"}, {}},
        {3, 30101, {"receiveMicConnectList"}, {}},
        {2, 30101, {"receiveMicConnectList"}, {}},
        {5, 6102, {"windowControlList"}, {}}, // once, though both tables run
        {3, 6102, {"windowControlList"}, {}},
        {2, 6102, {}, {}},
        {5, 6000, {}, {}}, // only module 3 knows the other histories
        {3, 6006, {"permissionHistoryList"}, {}},
        {2, 8001, {}, {}}, // live permission control: nobody
        {2, 9001, {"receiveDocumentControlMsg"}, {}},
        {2, 19001, {"receiveDocumentControlMsg"}, {}},
        {2, 5000, {"receiveSubjectControl"}, {}},
        {2, 15000, {"receiveSubjectControl"}, {}},
        {2, 5001, {"receiveCoursewareControlMsg"}, {}},
        {2, 15001, {"receiveCoursewareControlMsg"}, {}},
        {2, 9003, {}, {}}, // sent, never accepted
        {2, 1000, {}, {}},
        {2, 1002, {}, {}},
        {2, 8004, {}, {}},
        {2, 9100, {}, {}},
        {2, 15002, {}, {}},
        {4, 7000, {}, {"receiveCanvasLaserBeginMsg"}},
        {5, 2001, {}, {"receivePenDrawMsg"}},
        {3, 2001, {}, {}},
        {1, 2001, {}, {}},
        {0xffff, 2001, {}, {}},
    };
    for (const Case &c : cases) {
        room.clear();
        mainCanvas.clear();
        // An empty payload decodes as a message with no field set; canvas
        // messages need their cid, so give every payload one (field 1 or 2
        // is cid in every canvas message that gets here).
        CanvasPenDown penLike;
        penLike.set_cid("5000");
        route(c.module, c.type, penLike);
        // Flushed within the loop, so that a late or doubled delivery is charged to its own row
        // and not to the next.
        flush();
        EXPECT_EQ(room.names(), c.room) << c.module << "/" << c.type;
        EXPECT_EQ(mainCanvas.names(), c.canvas) << c.module << "/" << c.type;
    }
}

TEST_F(DispatchTest, DecodingIsPartialAndFailuresDeliverAnAbsentMessage)
{
    router().setRoomDelegate(&room);
    router().setMainCanvasDelegate(&mainCanvas);

    // Empty and undecodable payloads must stay distinct: the first is recorded with an empty
    // encoding after the colon, the second as <absent>.
    routeRaw(1, MEMBER_RECONNECT, {}); // no payload: a message with nothing set
    MemberReconnect partial; // required uId and classId missing
    partial.set_action("success");
    route(1, MEMBER_RECONNECT, partial);
    // A payload that fails to decode still reaches the room delegate, which therefore has to
    // accept a null message. A canvas message in the same state goes nowhere, since its receiver
    // is found through the cid inside it.
    routeRaw(2, WINDOW_CONTROL, QByteArray("\x0a\x7f", 2)); // truncated
    routeRaw(2, PEN_DOWN, QByteArray("\x0a\x7f", 2)); // no message, no cid, no canvas
    flush();

    EXPECT_EQ(room.calls(),
        (QStringList {"receiveReconnect:", "receiveReconnect:" + hex(bytesOf(partial)),
            "receiveWindowControl:<absent>"}));
    EXPECT_TRUE(mainCanvas.calls().isEmpty());
}

TEST_F(DispatchTest, DeliveriesKeepArrivalOrderAcrossDelegates)
{
    router().setRoomDelegate(&room);
    router().setMainCanvasDelegate(&mainCanvas);
    // Both delegates write to this one list; with a list each, the order between room and canvas
    // calls could not be seen.
    QStringList shared;
    RecordingDelegate roomLog(&shared);
    RecordingDelegate canvasLog(&shared);
    router().setRoomDelegate(&roomLog);
    router().setMainCanvasDelegate(&canvasLog);

    router().socketDidConnect();
    route(2, PEN_DOWN, withCid<CanvasPenDown>("5000"));
    route(5, WINDOW_CONTROL, WindowControl());
    route(2, PEN_DONE, withCid<CanvasPenDone>("5000"));
    router().socketErrorMsg(7);
    flush();

    QStringList names;
    // Keeps the call name and cuts the payload after the first colon.
    for (const QString &s : shared)
        names << s.section(':', 0, 0);
    EXPECT_EQ(names,
        (QStringList {"socketDidConnect", "receivePenDownMsg", "receiveWindowControl",
            "receivePenDoneMsg", "receiveErrorCode"}));
}

TEST_F(DispatchTest, LateDeliveriesNeverReachARemovedDelegateOrTheNextClassroom)
{
    struct Case
    {
        const char *what;
        // Changes the registrations while four deliveries are queued: two canvas messages, a room
        // message and a connection event.
        std::function<void(DispatchTest &)> between; // runs after routing, before delivery
    };
    const Case cases[] = {
        {"classroom left", [](DispatchTest &t) { t.router().reset(); }},
        {"classroom left and the next one registered",
            [](DispatchTest &t) {
                // The very same delegate objects are registered again, so comparing pointers would
                // not be enough to stop the old deliveries: they must be tied to the classroom
                // they were routed in.
                t.router().reset();
                t.router().setRoomDelegate(&t.room);
                t.router().setMainCanvasDelegate(&t.mainCanvas);
                t.router().setCanvasDelegate("docA", &t.docA);
            }},
        {"delegates cleared",
            [](DispatchTest &t) {
                t.router().setRoomDelegate(nullptr);
                t.router().setMainCanvasDelegate(nullptr);
                t.router().removeCanvasDelegate("docA");
            }},
    };
    for (const Case &c : cases) {
        router().reset();
        room.clear();
        mainCanvas.clear();
        docA.clear();
        router().setRoomDelegate(&room);
        router().setMainCanvasDelegate(&mainCanvas);
        router().setCanvasDelegate("docA", &docA);

        route(2, WINDOW_CONTROL, WindowControl());
        route(2, PEN_DOWN, withCid<CanvasPenDown>("5000"));
        route(2, PEN_DOWN, withCid<CanvasPenDown>("1@docA"));
        router().socketDidDisconnect();
        c.between(*this);
        flush();
        EXPECT_TRUE(room.calls().isEmpty())
            << c.what << ": " << room.calls().join(',').toStdString();
        EXPECT_TRUE(mainCanvas.calls().isEmpty()) << c.what;
        EXPECT_TRUE(docA.calls().isEmpty()) << c.what;
    }

    // A delegate destroyed with deliveries still queued: they are dropped.
    QStringList log;
    // The log lives outside the delegates, so it can still be read after they are destroyed.
    auto doomedRoom = std::make_unique<RecordingDelegate>(&log);
    auto doomedCanvas = std::make_unique<RecordingDelegate>(&log);
    router().setRoomDelegate(doomedRoom.get());
    router().setCanvasDelegate("docZ", doomedCanvas.get());
    route(2, WINDOW_CONTROL, WindowControl());
    route(2, PEN_DOWN, withCid<CanvasPenDown>("1@docZ"));
    // Destroyed without being unregistered. The router must notice by itself, which the null room
    // delegate and the empty canvas table confirm below.
    doomedRoom.reset();
    doomedCanvas.reset();
    flush();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(router().roomDelegate(), nullptr);
    EXPECT_TRUE(router().canvasDelegateDic().isEmpty());
}

// An event raised before any room delegate is registered is not lost: the receiver is looked up
// when the delivery runs, so one registered in between gets it, and in order.
TEST_F(DispatchTest, ConnectionEventsGoToTheRoomDelegateOfTheMomentOfDelivery)
{
    RecordingDelegate later;
    router().socketDidConnect(); // no room delegate yet
    router().setRoomDelegate(&later);
    router().socketErrorMsg(-5);
    flush();
    EXPECT_EQ(later.calls(), (QStringList {"socketDidConnect", "receiveErrorCode:-5"}));
    EXPECT_EQ(later.errorCodes, QList<qint32> {-5});
}

namespace {
// A room delegate that works through the room's history over later turns: it
// holds the deliveries after the history until it is done.
class HoldingRoom : public RecordingDelegate
{
public:
    using RecordingDelegate::RecordingDelegate;
    void trailHistoryList(ZelRoomSocket &s, const TrailHistoryList *m) override
    {
        RecordingDelegate::trailHistoryList(s, m);
        // Keeps the bare pointer past the end of this call, which is valid only because the hold
        // taken next, still inside the delivery, keeps the message alive.
        history = m;
        hold = ZelSocketMsgDispatch::getInstance().holdDeliveries();
    }
    // Not owned; to be read only while hold is kept.
    const TrailHistoryList *history = nullptr;
    ZelSocketMsgDispatch::Hold hold;
};
} // namespace

TEST_F(DispatchTest, AHeldDeliveryKeepsItsMessageWhileTheNextOnesWaitInOrder)
{
    QStringList shared;
    HoldingRoom holding(&shared);
    RecordingDelegate canvas(&shared);
    router().setRoomDelegate(&holding);
    router().setMainCanvasDelegate(&canvas);

    TrailHistoryList history;
    history.add_trailhistorys()->set_lid("kept");
    // Routed first, so its delivery takes the hold and the two messages after it have to wait.
    route(3, TRAIL_HISTORY, history);
    route(2, PEN_DOWN, withCid<CanvasPenDown>("5000"));
    route(5, WINDOW_CONTROL, WindowControl());
    flush();
    ASSERT_TRUE(holding.hold.keepsMessage());
    // More frames than one decoding arena holds arrive meanwhile.
    for (int i = 0; i < 600; ++i)
        route(2, PEN_DONE, withCid<CanvasPenDone>("5000"));
    flush();
    // Only the history has been delivered; the pen, the window control and the 600 later frames
    // are all waiting.
    EXPECT_EQ(shared.size(), 1);
    ASSERT_EQ(holding.history->trailhistorys_size(), 1);
    // Read after those 600 frames were decoded, so a message whose memory had been reused would
    // show here.
    EXPECT_EQ(holding.history->trailhistorys(0).lid(), "kept");

    holding.hold.reset();
    flush();
    QStringList names;
    for (const QString &s : shared)
        names << s.section(':', 0, 0);
    // The history, one pen down, one window control and 600 pen done messages: 603, none lost or
    // repeated by the wait.
    ASSERT_EQ(names.size(), 603);
    EXPECT_EQ(names.mid(0, 4),
        (QStringList {
            "trailHistoryList", "receivePenDownMsg", "receiveWindowControl", "receivePenDoneMsg"}));
    EXPECT_EQ(names.count("receivePenDoneMsg"), 600);
}

TEST_F(DispatchTest, AHoldOfTheLastClassroomDoesNotStopTheNext)
{
    HoldingRoom holding;
    router().setRoomDelegate(&holding);
    route(3, TRAIL_HISTORY, TrailHistoryList());
    flush();
    ASSERT_TRUE(holding.hold);

    // The old hold is deliberately still in the delegate's hands: leaving the classroom has to end
    // its effect, or the next room would wait for an object that knows nothing of it.
    router().reset();
    router().setRoomDelegate(&room);
    route(5, WINDOW_CONTROL, WindowControl());
    flush();
    EXPECT_EQ(room.names(), QStringList {"receiveWindowControl"});

    // The old hold's release changes nothing for a hold of the new classroom.
    ZelSocketMsgDispatch::Hold current = router().holdDeliveries();
    EXPECT_FALSE(current.keepsMessage()); // not inside a delivery
    // Released while the new hold is active. If releases were merely counted, this one would free
    // the new classroom's queue and the message routed next would get through.
    holding.hold.reset();
    route(5, WINDOW_CONTROL, WindowControl());
    flush();
    // Still the one call from before the new hold; the second arrives only once current is
    // released.
    EXPECT_EQ(room.names().size(), 1);
    current.reset();
    flush();
    EXPECT_EQ(room.names().size(), 2);
}
