// The client's room socket against the stand-in signalling server: the join
// handshake, live strokes both ways, a server restart during the class, a
// late joiner, and cuts with strokes in flight.
#include "EnteredStudent.h"
#include "RoomRoundTrip.h"
#include "SignallingTestSupport.h"
#include "TestSupport.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/ZelFrame.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <gtest/gtest.h>
#include <memory>

using namespace ProtoMsg;

namespace {
const QString kClass = QStringLiteral("c-88231");
const QString kTeacher = QStringLiteral("1002");

// The classroom's side of the join handshake, as the classroom controller
// runs it on every connection: login, "reconnect" on the member response,
// "ready" and the device report on the permission history.
class Classroom : public ZelRoomSocketDelegate
{
public:
    QVariantMap info() const
    {
        return {{QStringLiteral("userId"), kTeacher},
            {QStringLiteral("userName"), QStringLiteral("王老师")}, {QStringLiteral("userType"), 2},
            {QStringLiteral("classId"), kClass}};
    }

    void socketDidConnect(ZelRoomSocket &socket) override
    {
        ++connects;
        if (beforeLogin)
            beforeLogin(socket);
        socket.sendLoginUserInfo(info());
    }
    void socketDidDisconnect(ZelRoomSocket &) override { ++disconnects; }
    void receiveErrorCode(ZelRoomSocket &, qint32 code) override { errors.append(code); }
    void receiveMemberResponse(ZelRoomSocket &socket, const MemberResponse *) override
    {
        if (loggedIn)
            loggedIn(socket);
        socket.sendMemberReconnectWithInfo(QStringLiteral("reconnect"), info());
    }
    void trailHistoryList(ZelRoomSocket &, const TrailHistoryList *list) override
    {
        histories.append(list ? *list : TrailHistoryList());
    }
    void permissionHistoryList(ZelRoomSocket &socket, const PermissionControl *) override
    {
        socket.sendMemberReconnectWithInfo(QStringLiteral("ready"), info());
        DevicesProps devices;
        devices.set_uid(kTeacher.toStdString());
        devices.set_microphonestatus(DEVICE_STATUS_ON);
        socket.sendDeviceChangedMsg(devices);
    }
    void receiveReconnect(ZelRoomSocket &, const MemberReconnect *m) override
    {
        if (m && QString::fromStdString(m->action()).contains(QLatin1String("success")))
            ++entries;
    }
    void receiveDevicePropsMsg(ZelRoomSocket &, const DevicesProps *m) override
    {
        if (m)
            devices.append(*m);
    }
    void receiveRTT(ZelRoomSocket &, const ClassroomRTTControl *m) override
    {
        if (m)
            rtts.append(*m);
    }
    void socketMemberLogout(ZelRoomSocket &) override { ++logouts; }

    // What the teacher does at these moments of the join, if anything.
    std::function<void(ZelRoomSocket &)> beforeLogin;
    std::function<void(ZelRoomSocket &)> loggedIn;
    int connects = 0;
    int disconnects = 0;
    int entries = 0;
    int logouts = 0;
    QList<qint32> errors;
    QList<TrailHistoryList> histories;
    QList<DevicesProps> devices;
    QList<ClassroomRTTControl> rtts;
};

// The main board: what reaches it live.
class Board : public ZelRoomSocketDelegate
{
public:
    void receivePenDownMsg(ZelRoomSocket &, const CanvasPenDown *m) override
    {
        if (m)
            downs.append(QString::fromStdString(m->lid()));
    }
    void receivePenDrawMsg(ZelRoomSocket &, const CanvasPenDraw *m) override
    {
        if (m)
            draws.append(*m);
    }
    void receivePenDeleteMsg(ZelRoomSocket &, const CanvasPenDeleted *m) override
    {
        if (m)
            deleted.append(QString::fromStdString(m->lid()));
    }
    QStringList downs;
    QList<CanvasPenDraw> draws;
    QStringList deleted;
};

CanvasPenDown penDown(const QString &lid)
{
    CanvasPenDown m;
    m.set_cid("5000");
    m.set_lid(lid.toStdString());
    m.set_x(10);
    m.set_y(20);
    return m;
}

QStringList lids(const TrailHistoryList &list)
{
    QStringList ids;
    for (const auto &h : list.trailhistorys())
        ids.append(QString::fromStdString(h.lid()));
    return ids;
}

class SignallingStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &dispatch = ZelSocketMsgDispatch::getInstance();
        dispatch.setRoomDelegate(&classroom);
        dispatch.setMainCanvasDelegate(&board);
        // Short retries: the restart test must not wait the service's 5 s.
        socket().setTiming({std::chrono::milliseconds(20), std::chrono::milliseconds(2000)});
    }

    void TearDown() override
    {
        socket().disconnect();
        ZelSocketMsgDispatch::getInstance().reset();
        socket().setTiming(ZelRoomSocket::Timing());
    }

    static ZelRoomSocket &socket() { return ZelRoomSocket::sharedSocket(); }
    SignallingServer &server() { return stand.service().signalling(); }

    void enter()
    {
        ASSERT_TRUE(socket().connectToHost(QStringLiteral("127.0.0.1"), server().port()));
        ASSERT_TRUE(waitUntil([&] { return classroom.entries == 1; }));
    }

    std::unique_ptr<SignallingStudent> student(const QString &uId)
    {
        return enteredStudent(server().port(), memberLogin(uId, kClass));
    }

    StandInTest stand;
    Classroom classroom;
    Board board;
};
} // namespace

TEST_F(SignallingStandInTest, ClientCompletesTheHandshakeAndTrafficFlowsBothWays)
{
    enter();
    EXPECT_EQ(classroom.connects, 1);
    EXPECT_EQ(classroom.histories.size(), 1);
    EXPECT_TRUE(classroom.errors.isEmpty());
    EXPECT_EQ(server().enteredMembers(kClass), QStringList {kTeacher});
    const SignallingMember *teacher = server().room(kClass)->member(kTeacher);
    ASSERT_NE(teacher, nullptr);
    EXPECT_EQ(teacher->memName, QStringLiteral("王老师"));
    EXPECT_EQ(teacher->memType, 2);
    // The device report after "ready" comes back to the teacher's own client.
    ASSERT_TRUE(waitUntil([&] { return classroom.devices.size() == 1; }));

    // A student's stroke reaches the board; the teacher's reaches the student.
    auto s1 = student(QStringLiteral("s1"));
    s1->send(2, PEN_DOWN, penDown(QStringLiteral("s-stroke")));
    CanvasPenDraw draw;
    draw.set_cid("5000");
    draw.set_lid("s-stroke");
    draw.add_coordinate(11);
    draw.add_coordinate(21);
    s1->send(2, PEN_DRAW, draw);
    ASSERT_TRUE(waitUntil([&] { return board.draws.size() == 1; }));
    EXPECT_EQ(board.downs, QStringList {QStringLiteral("s-stroke")});
    EXPECT_EQ(board.draws[0].coordinate_size(), 2);

    s1->clearReceived();
    socket().sendPenDownMsg(penDown(QStringLiteral("t-stroke")));
    ASSERT_TRUE(waitUntil([&] { return s1->receivedOf(2, PEN_DOWN).size() == 1; }));
    EXPECT_EQ(s1->messages<CanvasPenDown>(2, PEN_DOWN)[0].lid(), "t-stroke");
    // An echo to the teacher would have come before a frame sent now.
    RoomRoundTrip roundTrip;
    ASSERT_TRUE(roundTrip.through(server(), kClass, kTeacher));
    EXPECT_EQ(board.downs.size(), 1); // not echoed to the teacher's own board

    // Round-trip probe, an error frame on request, a login elsewhere.
    ClassroomRTTControl probe;
    probe.set_sequencenumber(3);
    probe.set_isack(false);
    socket().sendRttControl(probe);
    ASSERT_TRUE(waitUntil([&] { return classroom.rtts.size() == 1; }));
    EXPECT_TRUE(classroom.rtts[0].isack());
    EXPECT_EQ(classroom.rtts[0].sequencenumber(), 3u);

    server().sendError(kClass, kTeacher, 13);
    ASSERT_TRUE(waitUntil([&] { return classroom.errors.size() == 1; }));
    EXPECT_EQ(classroom.errors[0], 13);

    SignallingStudent::Login elsewhere;
    elsewhere.uId = kTeacher;
    elsewhere.classId = kClass;
    elsewhere.memType = 2;
    SignallingStudent other(elsewhere);
    other.connectToServer(server().port());
    EXPECT_TRUE(waitUntil([&] { return classroom.logouts == 1; }));
}

TEST_F(SignallingStandInTest, ServerRestartDuringClassRepeatsTheHandshakeAndLosesNothing)
{
    enter();
    auto s1 = student(QStringLiteral("s1"));
    s1->send(2, PEN_DOWN, penDown(QStringLiteral("before")));
    ASSERT_TRUE(waitUntil([&] { return board.downs.size() == 1; }));

    const quint16 port = server().port();
    server().close();
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);

    // The student is back first or after the teacher: its stroke reaches the
    // teacher either in the replayed history or live.
    ASSERT_TRUE(enterRoom(*s1, port));
    s1->send(2, PEN_DOWN, penDown(QStringLiteral("during")));

    ASSERT_TRUE(waitUntil([&] { return classroom.entries == 2; }));
    EXPECT_EQ(classroom.disconnects, 1);
    EXPECT_EQ(classroom.connects, 2);
    ASSERT_EQ(classroom.histories.size(), 2);
    const QStringList replayed = lids(classroom.histories.last());
    EXPECT_TRUE(replayed.contains(QStringLiteral("before")));
    ASSERT_TRUE(waitUntil([&] {
        return replayed.contains(QStringLiteral("during"))
            || board.downs.contains(QStringLiteral("during"));
    }));
    EXPECT_EQ(server().enteredMembers(kClass).count(kTeacher), 1);
}

TEST_F(SignallingStandInTest, LateJoinerReceivesWhatTheTeacherDrew)
{
    enter();
    for (const char *lid : {"a", "b", "c"})
        socket().sendPenDownMsg(penDown(QString::fromLatin1(lid)));
    CanvasPenDraw draw;
    draw.set_cid("5000");
    draw.set_lid("b");
    draw.add_coordinate(30);
    draw.add_coordinate(40);
    socket().sendPenDrawMsg(draw);
    WindowControl open;
    open.set_wid("docA");
    open.set_windowstatus(WINDOW_STATUS_OPEN);
    open.mutable_document()->set_cid("docA");
    socket().sendWindowControl(open);
    ASSERT_TRUE(waitUntil([&] { return server().room(kClass)->windows().size() == 1; }));

    auto late = student(QStringLiteral("late"));
    const auto strokes = late->messages<TrailHistoryList>(3, TRAIL_HISTORY);
    ASSERT_EQ(strokes.size(), 1);
    EXPECT_EQ(lids(strokes[0]), (QStringList {"a", "b", "c"}));
    const auto &b = strokes[0].trailhistorys(1).coordinates();
    EXPECT_EQ(std::vector<float>(b.begin(), b.end()), (std::vector<float> {10, 20, 30, 40}));
    const auto windows = late->messages<WindowHistory>(3, WINDOW_HISTORY);
    ASSERT_EQ(windows.size(), 1);
    ASSERT_EQ(windows[0].windowcontrol_size(), 1);
    EXPECT_EQ(windows[0].windowcontrol(0).wid(), "docA");
    // The teacher's device report is in the late joiner's replay too.
    const auto devices = late->messages<DevicesPropsHistory>(3, DEVICES_PROPS_HISTORY);
    ASSERT_EQ(devices.size(), 1);
    ASSERT_EQ(devices[0].devicespropslist_size(), 1);
    EXPECT_EQ(devices[0].devicespropslist(0).uid(), kTeacher.toStdString());
}

TEST_F(SignallingStandInTest, StrokesDrawnWhileReconnectingReachTheServerOnceAndInOrder)
{
    enter();
    QStringList drawn = {QStringLiteral("live")};
    socket().sendPenDownMsg(penDown(drawn.last()));
    ASSERT_TRUE(waitUntil([&] { return server().room(kClass)->strokes().size() == 1; }));

    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return classroom.disconnects == 1; }));
    // Drawn while the server is away, each stroke with one point more.
    for (int i = 0; i < 20; ++i) {
        drawn.append(QStringLiteral("away-%1").arg(i));
        socket().sendPenDownMsg(penDown(drawn.last()));
        CanvasPenDraw draw;
        draw.set_cid("5000");
        draw.set_lid(drawn.last().toStdString());
        draw.add_coordinate(float(i));
        draw.add_coordinate(float(i + 1));
        socket().sendPenDrawMsg(draw);
        ASSERT_TRUE(waitForQueuedWork());
    }
    // Drawn while the socket connects, and between the login and the join.
    drawn << QStringLiteral("connecting") << QStringLiteral("logging-in");
    classroom.beforeLogin = [&](ZelRoomSocket &s) { s.sendPenDownMsg(penDown(drawn[21])); };
    classroom.loggedIn = [&](ZelRoomSocket &s) { s.sendPenDownMsg(penDown(drawn[22])); };
    server().clearReceived();
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    ASSERT_TRUE(waitUntil([&] { return classroom.entries == 2; }));
    classroom.beforeLogin = nullptr;
    classroom.loggedIn = nullptr;
    drawn.append(QStringLiteral("after"));
    socket().sendPenDownMsg(penDown(drawn.last()));

    ASSERT_TRUE(waitUntil([&] { return server().room(kClass)->strokes().size() == drawn.size(); }));
    RoomRoundTrip roundTrip;
    ASSERT_TRUE(roundTrip.sentThrough(server()));
    // None arrived before the login (such frames carry no sender), none twice.
    QStringList received;
    for (const SignallingReceived &f : server().receivedOf(2, PEN_DOWN)) {
        EXPECT_EQ(f.uId, kTeacher);
        CanvasPenDown m;
        m.ParseFromArray(f.payload.constData(), int(f.payload.size()));
        received.append(QString::fromStdString(m.lid()));
    }
    EXPECT_EQ(received, drawn.mid(1));
    EXPECT_EQ(socket().outboxSize(), 0);

    // A late joiner's board: every stroke once, in the order drawn, with its points.
    auto late = student(QStringLiteral("late"));
    const auto strokes = late->messages<TrailHistoryList>(3, TRAIL_HISTORY);
    ASSERT_EQ(strokes.size(), 1);
    EXPECT_EQ(lids(strokes[0]), drawn);
    for (int i = 0; i < 20; ++i) {
        const auto &c = strokes[0].trailhistorys(i + 1).coordinates();
        EXPECT_EQ(std::vector<float>(c.begin(), c.end()),
            (std::vector<float> {10, 20, float(i), float(i + 1)}))
            << i;
    }
}

namespace {
// The teacher's strokes as the socket writes them, frame by frame, and the
// points the room must end up with for each.
class Strokes
{
public:
    void begin(const QString &lid)
    {
        CanvasPenDown m = penDown(lid);
        m.set_x(m_next++);
        m.set_y(m_next++);
        m_order.append(lid);
        m_points[lid] = {m.x(), m.y()};
        ZelRoomSocket::sharedSocket().sendPenDownMsg(m);
        frames.append(ZelFrame::encodeOutgoing(2, PEN_DOWN, bytesOf(m)));
    }
    void point(const QString &lid)
    {
        CanvasPenDraw m;
        m.set_cid("5000");
        m.set_lid(lid.toStdString());
        m.add_coordinate(m_next++);
        m.add_coordinate(m_next++);
        m_points[lid].insert(m_points[lid].end(), m.coordinate().begin(), m.coordinate().end());
        ZelRoomSocket::sharedSocket().sendPenDrawMsg(m);
        frames.append(ZelFrame::encodeOutgoing(2, PEN_DRAW, bytesOf(m)));
    }
    void finish(const QString &lid)
    {
        CanvasPenDone m;
        m.set_cid("5000");
        m.set_lid(lid.toStdString());
        m.set_x(m_next++);
        m.set_y(m_next++);
        m_points[lid].insert(m_points[lid].end(), {m.x(), m.y()});
        ZelRoomSocket::sharedSocket().sendPenDoneMsg(m);
        frames.append(ZelFrame::encodeOutgoing(2, PEN_DONE, bytesOf(m)));
    }
    void draw(const QString &lid, int points)
    {
        begin(lid);
        for (int i = 0; i < points; ++i)
            point(lid);
        finish(lid);
    }

    // The room has every stroke, in the order begun, each once, whole.
    bool filedIn(const SignallingRoom &room) const
    {
        QStringList lids;
        bool whole = true;
        room.strokes().forEach([&](const TrailHistory &h) {
            const QString lid = QString::fromStdString(h.lid());
            lids.append(lid);
            whole = whole
                && std::vector<float>(h.coordinates().begin(), h.coordinates().end())
                    == m_points.value(lid);
        });
        return whole && lids == m_order;
    }

    QList<QByteArray> frames;

private:
    float m_next = 1;
    QStringList m_order;
    QHash<QString, std::vector<float>> m_points;
};
} // namespace

TEST_F(SignallingStandInTest, StrokesInFlightAtACutReachTheRoomOnceAfterTheRejoin)
{
    CuttingProxy proxy(server().port());
    ASSERT_TRUE(socket().connectToHost(QStringLiteral("127.0.0.1"), proxy.port()));
    ASSERT_TRUE(waitUntil([&] { return classroom.entries == 1; }));
    // The teacher's pen frames as the server read them.
    auto received = [&] {
        QList<QByteArray> frames;
        for (const SignallingReceived &f : server().received()) {
            if (f.uId == kTeacher && f.module == 2 && f.type >= PEN_DOWN && f.type <= PEN_DONE)
                frames.append(ZelFrame::encodeOutgoing(f.module, f.type, f.payload));
        }
        return frames;
    };

    Strokes strokes;
    strokes.draw(QStringLiteral("live"), 2);
    strokes.begin(QStringLiteral("split"));
    strokes.point(QStringLiteral("split"));
    ASSERT_TRUE(waitUntil([&] { return received() == strokes.frames; }));

    // The network stops carrying the teacher's bytes: the rest of one stroke
    // and two more are in flight.
    const qsizetype before = strokes.frames.size();
    proxy.hold();
    strokes.point(QStringLiteral("split"));
    strokes.finish(QStringLiteral("split"));
    strokes.draw(QStringLiteral("held-1"), 3);
    strokes.draw(QStringLiteral("held-2"), 1);
    QByteArray inFlight;
    for (qsizetype i = before; i < strokes.frames.size(); ++i)
        inFlight += strokes.frames[i];
    ASSERT_TRUE(waitUntil([&] { return proxy.held() == inFlight; }));
    // Two frames and a few bytes of the third get through; the rest is lost.
    proxy.release(strokes.frames[before].size() + strokes.frames[before + 1].size() + 5);
    ASSERT_TRUE(waitUntil([&] { return received() == strokes.frames.mid(0, before + 2); }));
    // Drawn while the socket is away, before the next login.
    classroom.beforeLogin = [&](ZelRoomSocket &) { strokes.draw(QStringLiteral("away"), 1); };
    proxy.cut();
    ASSERT_TRUE(waitUntil([&] { return classroom.entries == 2; }, 8000));
    classroom.beforeLogin = nullptr;
    strokes.draw(QStringLiteral("after"), 1);

    // What the room lacked went again, as first written and ahead of what
    // was drawn later; nothing arrived twice.
    ASSERT_TRUE(waitUntil([&] { return strokes.filedIn(*server().room(kClass)); }));
    EXPECT_EQ(received(), strokes.frames);
    EXPECT_EQ(classroom.disconnects, 1);

    // A cut with nothing in flight: the room has everything, nothing goes again.
    proxy.cut();
    ASSERT_TRUE(waitUntil([&] { return classroom.entries == 3; }, 8000));
    strokes.draw(QStringLiteral("last"), 0);
    ASSERT_TRUE(waitUntil([&] { return received().size() == strokes.frames.size(); }));
    EXPECT_EQ(received(), strokes.frames);
    EXPECT_TRUE(strokes.filedIn(*server().room(kClass)));
    // The device report of every join went once.
    EXPECT_EQ(server().receivedOf(2, DEVICES_CHANGED).size(), 3);
}

// A stroke another member erased just before a cut is gone from the room:
// the rejoin does not bring it back.
TEST_F(SignallingStandInTest, AStrokeErasedByAnotherMemberStaysErasedAfterACut)
{
    CuttingProxy proxy(server().port());
    ASSERT_TRUE(socket().connectToHost(QStringLiteral("127.0.0.1"), proxy.port()));
    ASSERT_TRUE(waitUntil([&] { return classroom.entries == 1; }));
    auto roomStrokes = [&] {
        QStringList lids;
        server().room(kClass)->strokes().forEach(
            [&](const TrailHistory &h) { lids.append(QString::fromStdString(h.lid())); });
        return lids;
    };
    auto teacherPenFrames = [&] {
        qsizetype n = 0;
        for (const SignallingReceived &f : server().received())
            n += f.uId == kTeacher && f.module == 2 && f.type >= PEN_DOWN && f.type <= PEN_DONE;
        return n;
    };
    Strokes strokes;
    strokes.draw(QStringLiteral("kept"), 1);
    strokes.draw(QStringLiteral("erased"), 2);
    ASSERT_TRUE(waitUntil([&] { return roomStrokes() == QStringList {"kept", "erased"}; }));

    std::unique_ptr<SignallingStudent> other = student(QStringLiteral("2001"));
    ASSERT_TRUE(other);
    CanvasPenDeleted erase;
    erase.set_cid("5000");
    erase.set_lid("erased");
    other->send(2, PEN_DELETED, erase);
    ASSERT_TRUE(waitUntil([&] { return board.deleted == QStringList {"erased"}; }));
    ASSERT_EQ(roomStrokes(), QStringList {"kept"});

    proxy.cut();
    ASSERT_TRUE(waitUntil([&] { return classroom.entries == 2; }, 8000));
    // A stroke drawn after the rejoin arrives behind whatever went again.
    strokes.draw(QStringLiteral("after"), 0);
    ASSERT_TRUE(waitUntil([&] { return teacherPenFrames() >= strokes.frames.size(); }));
    EXPECT_EQ(teacherPenFrames(), strokes.frames.size());
    EXPECT_EQ(roomStrokes(), (QStringList {"kept", "after"}));
}
