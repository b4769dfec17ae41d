/*
 * Runs a signalling server on a local port, lets scripted clients enter its room and checks the
 * frames they get back. Clients are built from one login helper, taken through the handshake, and
 * then send protobuf messages addressed by a module and type pair. Delivery is asynchronous, so
 * expected frames are waited for, while absence is shown by sending a marker through
 * reachedStudent and checking what came before it. Entering a room already delivers frames, so
 * clearReceived comes first where those would disturb a count. The later tests add a timetable,
 * class breaks and timed mic connections to the same room.
 */
#include "EnteredStudent.h"
#include "StudentRoundTrip.h"
#include "TestSupport.h"
#include "classroom-service/signalling/ClassroomTimetable.h"
#include "classroom-service/signalling/SignallingStudent.h"

#include "classroom-service/signalling/SignallingProto.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace ProtoMsg;

namespace {
const QString kClass = QStringLiteral("class-1");

class SignallingServerTest : public ::testing::Test
{
protected:
    SignallingServer &server() { return stand.service().signalling(); }

    // memType 2 enters as a teacher, as the role in the online list shows; the default 1 is used
    // for students. The name gets a non-ASCII prefix, so the comparisons with "名字-42" and "名字-s1"
    // also check that names survive the trip as UTF-8.
    static SignallingStudent::Login login(
        const QString &uId, qint32 memType = 1, const QString &classId = kClass)
    {
        SignallingStudent::Login l = memberLogin(uId, classId, memType);
        l.memName = QStringLiteral("名字-") + uId;
        return l;
    }

    // Only builds the client. The test connects it itself, which leaves room to switch off the
    // automatic handshake or to expect a refusal.
    std::unique_ptr<SignallingStudent> member(
        const QString &uId, qint32 memType = 1, const QString &classId = kClass)
    {
        return std::make_unique<SignallingStudent>(login(uId, memType, classId));
    }

    // Returns a client already taken into the default room. Its received list still holds the
    // frames of that entry, such as the login answer and the history.
    std::unique_ptr<SignallingStudent> joined(const QString &uId, qint32 memType = 1)
    {
        return enteredStudent(server().port(), login(uId, memType));
    }

    // Reduces frames to (module, type) in order of arrival, so one comparison covers order, number
    // and kind at once and a surplus frame fails it too.
    static QList<QPair<int, int>> kinds(const QList<SignallingFrameData> &frames)
    {
        QList<QPair<int, int>> list;
        for (const auto &f : frames)
            list.append({f.module, f.type});
        return list;
    }

    // gtest constructs a new fixture for each test, so this member is new each time and rooms,
    // strokes and recorded frames held in it don't carry over.
    StandInTest stand;
};

// Points are a flat run of x, y, x, y, so {1, 2} is one point and gives coordinate_size 2. The lid
// ties the piece to its stroke: drawing on "l1" after a pen-down on "l1" extends that stroke.
CanvasPenDraw penDraw(const char *lid, std::initializer_list<float> points)
{
    CanvasPenDraw m;
    m.set_cid("5000");
    m.set_lid(lid);
    for (float p : points)
        m.add_coordinate(p);
    return m;
}

// A member's own break message: asking for one, or ending it.
void sendRest(SignallingStudent &member, ClassRestControlType type, qint64 claimedEnd = 0)
{
    ClassRestControl rest;
    rest.set_type(type);
    // Zero means no claim: the field then stays unset instead of being sent as an explicit 0.
    if (claimedEnd)
        rest.set_restendtime(claimedEnd);
    member.send(2, CLASS_REST, rest);
}
} // namespace

TEST_F(SignallingServerTest, JoinHandshakeAnswersEachStepInOrder)
{
    EXPECT_EQ(qgetenv("TALIRO_SIGNALLING_PORT").toUShort(), server().port());
    auto teacher = member(QStringLiteral("42"), 2);
    ASSERT_TRUE(enterRoom(*teacher, server().port()));

    const auto frames = teacher->received();
    // Protects the indexing below. Passing takes at least four frames, though: with three, index 1
    // and size - 2 would be the same frame, which can't be both 6000 and 6006.
    ASSERT_GE(frames.size(), 3);
    EXPECT_EQ(kinds(frames).first(), qMakePair(1, 1));
    EXPECT_EQ(kinds(frames).last(), qMakePair(1, 6));
    EXPECT_EQ(kinds(frames)[1], qMakePair(3, 6000)); // strokes first: they clear the board
    EXPECT_EQ(kinds(frames)[frames.size() - 2], qMakePair(3, 6006)); // permission last

    // value(0) gives a default message when none arrived, so a missing answer shows up as failed
    // comparisons and not as an out-of-range access.
    const auto response = teacher->messages<MemberResponse>(1, 1).value(0);
    EXPECT_EQ(response.mid(), 42);
    EXPECT_EQ(response.memname(), "名字-42");
    EXPECT_EQ(response.memtype(), 2);
    EXPECT_EQ(response.classid(), "class-1");
    EXPECT_FALSE(response.has_token());
    EXPECT_EQ(teacher->messages<MemberReconnect>(1, 6).value(0).action(), "success");

    // The list includes the member who is entering, hence one entry in an otherwise empty room.
    // Status 0 is present; a member who has left shows 99.
    const auto online = teacher->messages<MemberOnlineStatusListResponse>(1, 7).value(0);
    ASSERT_EQ(online.onlinestatuslist_size(), 1);
    EXPECT_EQ(online.onlinestatuslist(0).uid(), "42");
    EXPECT_EQ(online.onlinestatuslist(0).status(), 0);
    EXPECT_EQ(online.onlinestatuslist(0).props().role(), MEMBER_ROLE_TEACHER);

    // What the client sent, recorded in order.
    QList<QPair<int, int>> sent;
    for (const auto &r : server().received())
        sent.append({r.module, r.type});
    // One full entry costs the client three frames: the login and two of type 6.
    // MessagesBeforeLoginReachNobody relies on this number when it waits for a total of four.
    EXPECT_EQ(sent, (QList<QPair<int, int>> {{1, 1}, {1, 6}, {1, 6}}));
    EXPECT_EQ(server().enteredMembers(kClass), QStringList {QStringLiteral("42")});
}

TEST_F(SignallingServerTest, RefusedLoginsGetAnErrorFrameAndNoRoom)
{
    struct Case
    {
        const char *name;
        QString uId;
        QString classId;
        qint32 scripted;
        qint32 expected;
    };
    // A scripted value of 0 forces no error, so the first two cases must be refused for their
    // empty ids alone. The third has valid ids and is refused only because of the script.
    const Case cases[] = {
        {"no class id", QStringLiteral("s1"), QString(), 0, MemberResponseError_IdIsEmpty},
        {"no user id", QString(), kClass, 0, MemberResponseError_IdIsEmpty},
        {"scripted", QStringLiteral("s1"), kClass, MemberResponseError_WrongPassword,
            MemberResponseError_WrongPassword},
    };
    for (const Case &c : cases) {
        // Has to be set before connecting, since the client sends its login by itself once
        // connected. The last case leaves its error in force, which is why it is reset to 0 before
        // the malformed login.
        server().setLoginError(c.scripted);
        auto s = member(c.uId, 1, c.classId);
        s->connectToServer(server().port());
        ASSERT_TRUE(waitUntil([&] { return !s->received().isEmpty(); })) << c.name;
        EXPECT_EQ(s->received().first().error, c.expected) << c.name;
        EXPECT_TRUE(s->received().first().payload.isEmpty()) << c.name;
        EXPECT_TRUE(server().connectedMembers(kClass).isEmpty()) << c.name;
    }

    // Malformed bytes are refused as such; the connection stays usable.
    server().setLoginError(0);
    auto s = member(QStringLiteral("s2"));
    // With the automatic handshake on, a valid login would go out first and the malformed bytes
    // would no longer be the first thing the server answers.
    s->setAutoHandshake(false);
    s->connectToServer(server().port());
    ASSERT_TRUE(waitUntil([&] { return s->isConnected(); }));
    s->sendBytes(1, 1, QByteArray("\x0a\xff", 2));
    ASSERT_TRUE(waitUntil([&] { return !s->received().isEmpty(); }));
    EXPECT_EQ(s->received().first().error, MemberResponseError_ParamError);
    s->sendLogin();
    // The refusal also came as a (1, 1) frame, so it takes a second one to show that the proper
    // login was answered on the same connection.
    EXPECT_TRUE(waitUntil([&] { return s->receivedOf(1, 1).size() == 2; }));
}

TEST_F(SignallingServerTest, RelaysLiveMessagesCanvasOnesNotBackToTheSender)
{
    auto teacher = joined(QStringLiteral("t"), 2);
    auto s1 = joined(QStringLiteral("s1"));
    auto s2 = joined(QStringLiteral("s2"));
    // Drops what the entries brought, so that the counts and lists below hold the three relayed
    // messages alone.
    for (auto *m : {teacher.get(), s1.get(), s2.get()})
        m->clearReceived();

    // The three messages go out on one connection and are expected at the others in this same
    // order. Two concern the canvas and one a window, the kinds that differ in whether the sender
    // gets its own message back.
    s1->send(2, PEN_DRAW, penDraw("l1", {1, 2}));
    WindowControl window;
    window.set_wid("docA");
    window.set_x(5);
    s1->send(5, WINDOW_CONTROL, window);
    CanvasMouseTrack track;
    track.set_cid("5000");
    s1->send(4, MOUSE_TRACK_CONTROL, track);

    for (auto *m : {teacher.get(), s2.get()}) {
        ASSERT_TRUE(waitUntil([&] { return m->received().size() == 3; }));
        // The literal numbers stand beside the enum names used for sending, so this also pins the
        // values on the wire: PEN_DRAW is 2001, WINDOW_CONTROL 10000 and MOUSE_TRACK_CONTROL
        // 30000.
        EXPECT_EQ(
            kinds(m->received()), (QList<QPair<int, int>> {{2, 2001}, {5, 10000}, {4, 30000}}));
        EXPECT_EQ(m->messages<CanvasPenDraw>(2, 2001).value(0).coordinate_size(), 2);
    }
    // The window control returns to its sender; the stroke and pointer do not.
    // The others had all three: a frame sent to s1 now comes after any of
    // them that went to it.
    ASSERT_TRUE(reachedStudent(server(), kClass, *s1));
    // The (0, 0) entry is the marker from reachedStudent. Being last, it closes the list: a stroke
    // or pointer sent back to s1 would stand before it.
    EXPECT_EQ(kinds(s1->received()), (QList<QPair<int, int>> {{5, 10000}, {0, 0}}));
}

TEST_F(SignallingServerTest, AnswersRoundTripProbesToTheSenderOnly)
{
    auto teacher = joined(QStringLiteral("t"), 2);
    auto s1 = joined(QStringLiteral("s1"));
    s1->clearReceived();
    teacher->clearReceived();

    // Sequence number 0 is among the probes because it equals the field's default: an answer that
    // left it out would still read as 0. The has_sequencenumber check below tells the two apart.
    for (quint32 seq : {0u, 7u}) {
        ClassroomRTTControl probe;
        probe.set_sequencenumber(seq);
        probe.set_isack(false);
        teacher->send(2, CLASSROOM_RTT_CONTROL, probe);
    }
    ClassroomRTTControl stray;
    // Already marked as an answer, so it must draw none; otherwise two sides that answer each
    // other's answers would never stop.
    stray.set_isack(true);
    teacher->send(2, CLASSROOM_RTT_CONTROL, stray);

    ASSERT_TRUE(waitUntil([&] { return teacher->received().size() == 2; }));
    // The server has read the stray answer too; whatever it sent for it has
    // come before a frame sent now.
    ASSERT_TRUE(
        waitUntil([&] { return server().receivedOf(2, CLASSROOM_RTT_CONTROL).size() == 3; }));
    ASSERT_TRUE(reachedStudent(server(), kClass, *teacher));
    ASSERT_TRUE(reachedStudent(server(), kClass, *s1));
    // Picked by kind because the teacher's list now ends with the marker frame as well. Two
    // answers to three messages means the stray one was passed over.
    const auto answers = teacher->messages<ClassroomRTTControl>(2, 101);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].sequencenumber(), 0u);
    EXPECT_TRUE(answers[0].has_sequencenumber());
    EXPECT_EQ(answers[1].sequencenumber(), 7u);
    EXPECT_TRUE(answers[1].isack());
    EXPECT_EQ(kinds(s1->received()), (QList<QPair<int, int>> {{0, 0}}));
}

TEST_F(SignallingServerTest, MessagesBeforeLoginReachNobody)
{
    auto teacher = joined(QStringLiteral("t"), 2);
    teacher->clearReceived();
    auto intruder = member(QStringLiteral("x"));
    // Keeps the connection open without a login, so the stroke below comes from someone the server
    // can't place in a room.
    intruder->setAutoHandshake(false);
    intruder->connectToServer(server().port());
    ASSERT_TRUE(waitUntil([&] { return intruder->isConnected(); }));
    intruder->send(2, PEN_DRAW, penDraw("l1", {1, 2}));
    // Four frames are the teacher's three from its entry plus this stroke. Waiting for the fourth
    // makes sure the server has read the stroke before its absence is checked.
    ASSERT_TRUE(waitUntil([&] { return server().received().size() == 4; }));
    ASSERT_TRUE(reachedStudent(server(), kClass, *teacher));
    EXPECT_EQ(kinds(teacher->received()), (QList<QPair<int, int>> {{0, 0}}));
    // The stroke must not be stored either, or later joiners would get it with the history even
    // though nobody saw it live.
    EXPECT_EQ(server().room(kClass)->strokes().size(), 0);

    // Bytes that are not our frames end the connection.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, server().port());
    ASSERT_TRUE(waitUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }));
    raw.write("GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(waitUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
    // Ending the foreign connection must leave the members of the room connected.
    EXPECT_TRUE(teacher->isConnected());
}

TEST_F(SignallingServerTest, PresenceIsAnnouncedAndASecondLoginReplacesTheFirst)
{
    auto teacher = joined(QStringLiteral("t"), 2);
    teacher->clearReceived();
    auto s1 = joined(QStringLiteral("s1"));
    ASSERT_TRUE(waitUntil([&] { return teacher->receivedOf(1, 3).size() == 1; }));
    EXPECT_EQ(teacher->messages<MemberOnlineStatusResponse>(1, 3)[0].status(), 0);
    EXPECT_EQ(teacher->messages<MemberOnlineStatusResponse>(1, 3)[0].memname(), "名字-s1");

    // The same account again, as from another device.
    auto again = joined(QStringLiteral("s1"));
    ASSERT_TRUE(waitUntil([&] { return !s1->isConnected(); }));
    // The replaced client gets a single (1, 8) frame before its connection ends, so it can tell
    // being replaced from an ordinary loss of connection.
    EXPECT_EQ(s1->receivedOf(1, 8).size(), 1);
    // Checked after the old connection has closed: its end must not take the account out of the
    // room, since the newer connection now holds the same id. "s1" is listed once, not twice.
    EXPECT_EQ(server().connectedMembers(kClass),
        (QStringList {QStringLiteral("t"), QStringLiteral("s1")}));

    // A member that goes away is announced as absent.
    teacher->clearReceived();
    // Destroying the client drops its connection without a logout, so this covers the announcement
    // made on a plain disconnect. The logout case follows below.
    again.reset();
    ASSERT_TRUE(waitUntil([&] { return teacher->receivedOf(1, 3).size() == 1; }));
    EXPECT_EQ(teacher->messages<MemberOnlineStatusResponse>(1, 3)[0].status(), 99);
    EXPECT_EQ(teacher->messages<MemberOnlineStatusResponse>(1, 3)[0].uid(), "s1");

    // A logout is announced once, not again when its connection closes.
    auto s2 = joined(QStringLiteral("s2"));
    teacher->clearReceived();
    s2->sendBytes(1, MEMBER_LOGOUT, {});
    ASSERT_TRUE(waitUntil([&] { return teacher->receivedOf(1, 3).size() == 1; }));
    s2->disconnectFromServer();
    ASSERT_TRUE(waitUntil([&] { return !s2->isConnected(); }));
    ASSERT_TRUE(reachedStudent(server(), kClass, *teacher));
    EXPECT_EQ(teacher->receivedOf(1, 3).size(), 1);
    // A member who left stays on the room's books with status 99 rather than being removed, so the
    // lookup still finds an entry.
    EXPECT_EQ(server().room(kClass)->member(QStringLiteral("s2"))->status, 99);
}

TEST_F(SignallingServerTest, LateJoinerAndRestartedServerReplayTheSameHistory)
{
    auto teacher = joined(QStringLiteral("t"), 2);
    CanvasPenDown down;
    down.set_cid("5000");
    down.set_lid("l1");
    down.set_x(1);
    down.set_y(2);
    teacher->send(2, PEN_DOWN, down);
    teacher->send(2, PEN_DRAW, penDraw("l1", {3, 4}));
    WindowControl open;
    open.set_wid("docA");
    open.set_windowstatus(WINDOW_STATUS_OPEN);
    open.mutable_document()->set_cid("docA");
    teacher->send(5, WINDOW_CONTROL, open);
    // The window message was sent last on this connection and comes back to its sender, so its
    // return shows that the two stroke messages before it were read too.
    ASSERT_TRUE(waitUntil([&] { return teacher->receivedOf(5, 10000).size() == 1; }));

    // A failed ASSERT leaves only this lambda, not the test that calls it. The last list of each
    // kind is taken, as a client may hold more than one.
    auto checkHistory = [](const SignallingStudent &m) {
        const auto strokes = m.messages<TrailHistoryList>(3, 6000);
        ASSERT_FALSE(strokes.isEmpty());
        ASSERT_EQ(strokes.last().trailhistorys_size(), 1);
        // Pen-down at (1, 2) and a draw to (3, 4) share the lid "l1", so they must come back as
        // one trail with the coordinates 1, 2, 3, 4.
        const auto &coords = strokes.last().trailhistorys(0).coordinates();
        EXPECT_EQ(
            std::vector<float>(coords.begin(), coords.end()), (std::vector<float> {1, 2, 3, 4}));
        const auto windows = m.messages<WindowHistory>(3, 6102);
        ASSERT_FALSE(windows.isEmpty());
        ASSERT_EQ(windows.last().windowcontrol_size(), 1);
        EXPECT_EQ(windows.last().windowcontrol(0).wid(), "docA");
    };
    auto late = joined(QStringLiteral("s1"));
    checkHistory(*late);

    // Stopped during the class and started again on the same port.
    const quint16 port = server().port();
    server().close();
    ASSERT_TRUE(waitUntil([&] { return !teacher->isConnected() && !late->isConnected(); }));
    ASSERT_EQ(server().listen(QHostAddress::LocalHost, port), port);
    // Without this the second check could pass on the history from the first entry. Nobody sends
    // the stroke or window again, so what arrives now must have outlived close().
    late->clearReceived();
    ASSERT_TRUE(enterRoom(*late, port));
    checkHistory(*late);
}

TEST_F(SignallingServerTest, TimetableStartsAtTheTeachersEntryOncePerRoom)
{
    // The step times are small enough for the whole round to fit in the 500 ms waits below. The
    // break length is far larger and is only compared with the announced end, never waited for.
    ClassroomTimetable::Steps steps;
    steps.restNoticeMs = 20;
    steps.studentNoticeMs = 40;
    steps.settingsMs = 60;
    steps.plainReminderMs = 80;
    steps.forcedReminderMs = 100;
    steps.breakLengthMs = 90'000;
    ClassroomTimetable timetable(server(), steps);
    auto student = joined(QStringLiteral("7"));
    // Past every step, and what they sent has arrived.
    ASSERT_TRUE(outlastTimers(500) && reachedStudent(server(), kClass, *student));
    EXPECT_TRUE(student->receivedOf(2, CLASS_REST).isEmpty()); // a student starts nothing

    auto teacher = joined(QStringLiteral("42"), 2);
    ASSERT_TRUE(waitUntil([&] { return student->receivedOf(2, CLASS_REST).size() == 3; }));
    const auto rests = student->messages<ClassRestControl>(2, CLASS_REST);
    EXPECT_EQ(rests[0].type(), REST_NOTICE);
    EXPECT_EQ(rests[1].type(), REST_REMIND);
    EXPECT_FALSE(rests[1].isforcerest());
    EXPECT_EQ(rests[2].type(), REST_REMIND);
    EXPECT_TRUE(rests[2].isforcerest());
    // restendtime is a point in time in epoch milliseconds, so the current time is subtracted to
    // compare it with the 90 s break. The 5 s of slack cover the time between sending and this
    // check.
    EXPECT_NEAR(
        double(rests[2].restendtime() - QDateTime::currentMSecsSinceEpoch()), 90'000, 5'000);
    // This one goes to the teacher and names student "7" as its sender, although the student
    // client sent no such thing: the timetable speaks for a student it finds in the room.
    const auto notices = teacher->messages<MessageNotice>(2, MESSAGE_NOTICE);
    ASSERT_EQ(notices.size(), 1);
    ASSERT_EQ(notices[0].senderid_size(), 1);
    EXPECT_EQ(notices[0].senderid(0), "7");
    EXPECT_EQ(notices[0].noticeinfos(0).type(), MESSAGE_NOTICE_TYPE_SWITCH_BACKGROUND);
    ASSERT_EQ(teacher->messages<ClassroomSettings>(2, CLASSROOM_SETTINGS_CHANGED).size(), 1);

    // The teacher entering again does not start a second round, and comes
    // back to the layout the room was given.
    teacher->disconnectFromServer();
    auto again = joined(QStringLiteral("42"), 2);
    ASSERT_TRUE(outlastTimers(500) && reachedStudent(server(), kClass, *student));
    // Still the three from the first round. A second round would have brought the count to six
    // within the wait.
    EXPECT_EQ(student->receivedOf(2, CLASS_REST).size(), 3);
    // Module 3 carries what is replayed on entry, while the change itself came live under module
    // 2. One message here means the room kept the layout for a teacher who returns.
    const auto layout = again->messages<ClassroomSettings>(3, CLASSROOM_SETTINGS_CHANGED);
    ASSERT_EQ(layout.size(), 1);
    EXPECT_EQ(layout[0].cameraareatype(), CAMERA_AREA_TYPE_RIGHT);
}

TEST_F(SignallingServerTest, ClassBreakIsAnsweredByTheServer)
{
    // Sets the length in milliseconds and whether the break is forced. Both must show up in the
    // answer, whatever the asking member claims.
    server().setClassBreak(125'000, true);
    auto teacher = joined(QStringLiteral("42"), 2);
    auto student = joined(QStringLiteral("7"));
    sendRest(*teacher, NOW_REST, 1); // what a member claims is not taken
    ASSERT_TRUE(waitUntil([&] { return student->receivedOf(2, CLASS_REST).size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return teacher->receivedOf(2, CLASS_REST).size() == 1; }));
    const auto answer = student->messages<ClassRestControl>(2, CLASS_REST)[0];
    EXPECT_EQ(answer.type(), NOW_REST);
    EXPECT_TRUE(answer.isforcerest());
    // An end of 1, as claimed by the teacher, would make this difference hugely negative; only an
    // end worked out from the server's 125 s passes.
    EXPECT_NEAR(double(answer.restendtime() - QDateTime::currentMSecsSinceEpoch()), 125'000, 5'000);

    // Taken before the next two messages, so the wait for restsIn + 2 shows that the server has
    // read the ignored notice as well as the end of the break.
    const qsizetype restsIn = server().receivedOf(2, CLASS_REST).size();
    sendRest(*teacher, REST_END);
    ClassRestControl other;
    other.set_type(REST_NOTICE);
    teacher->send(2, CLASS_REST, other); // members don't announce notices
    ASSERT_TRUE(waitUntil([&] { return student->receivedOf(2, CLASS_REST).size() == 2; }));
    ASSERT_TRUE(
        waitUntil([&] { return server().receivedOf(2, CLASS_REST).size() == restsIn + 2; }));
    ASSERT_TRUE(reachedStudent(server(), kClass, *student));
    const auto all = student->messages<ClassRestControl>(2, CLASS_REST);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].type(), REST_END);
}

// A member who joins while a break runs hears of it after the history and
// before its entry completes, with the end the room was given; the break's
// end or the service's forced one told likewise.
TEST_F(SignallingServerTest, AMemberJoiningDuringABreakIsToldOfIt)
{
    server().setClassBreak(125'000, false);
    auto teacher = joined(QStringLiteral("42"), 2);
    sendRest(*teacher, NOW_REST);
    ASSERT_TRUE(waitUntil([&] { return teacher->receivedOf(2, CLASS_REST).size() == 1; }));
    const ClassRestControl granted = teacher->messages<ClassRestControl>(2, CLASS_REST)[0];

    // Enters a new member and returns the break messages it was told, checking their place on the
    // way. It returns a value, so it can use EXPECT but not ASSERT. The joiner is destroyed on
    // return and so leaves the room again.
    const auto restsOfJoiner = [&](const QString &uId) {
        auto joiner = joined(uId);
        const auto frames = joiner->received();
        const auto permission = std::find_if(frames.begin(), frames.end(),
            [](const SignallingFrameData &f) { return f.type == PERMISSION_CONTROL_HISTORY; });
        const auto success = std::find_if(frames.begin(), frames.end(),
            [](const auto &f) { return f.module == 1 && f.type == MEMBER_RECONNECT; });
        // If no permission frame came, permission equals end() and this fails, so the position
        // checks below don't pass unnoticed on a missing history.
        EXPECT_LT(permission, success);
        QList<ClassRestControl> rests;
        for (auto f = frames.begin(); f != frames.end(); ++f) {
            if (f->type != CLASS_REST)
                continue;
            EXPECT_TRUE(f > permission && f < success) << "between the history and the entry";
            ClassRestControl m;
            m.ParseFromArray(f->payload.constData(), int(f->payload.size()));
            rests.append(m);
        }
        return rests;
    };
    const auto during = restsOfJoiner(QStringLiteral("7"));
    ASSERT_EQ(during.size(), 1);
    // Comparing the serialized messages covers every field, the end time above all: a joiner must
    // get the end first granted, not a fresh 125 s counted from its own entry.
    EXPECT_EQ(during[0].SerializeAsString(), granted.SerializeAsString());

    sendRest(*teacher, REST_END);
    ASSERT_TRUE(waitUntil([&] { return teacher->receivedOf(2, CLASS_REST).size() == 2; }));
    EXPECT_TRUE(restsOfJoiner(QStringLiteral("8")).isEmpty());

    // Created while the teacher is already in the room. The timetable starts on a teacher's entry,
    // so the teacher has to leave and come back.
    ClassroomTimetable timetable(server(), ClassroomTimetable::Steps::forcedReminderOnly(90'000));
    teacher->disconnectFromServer();
    teacher = joined(QStringLiteral("42"), 2);
    // The teacher is a new client with an empty list, so the count starts again and the first
    // break message is the forced reminder.
    ASSERT_TRUE(waitUntil([&] { return teacher->receivedOf(2, CLASS_REST).size() == 1; }));
    const auto forced = restsOfJoiner(QStringLiteral("9"));
    ASSERT_EQ(forced.size(), 1);
    EXPECT_EQ(forced[0].type(), REST_REMIND);
    EXPECT_TRUE(forced[0].isforcerest());
    EXPECT_EQ(forced[0].restendtime(),
        teacher->messages<ClassRestControl>(2, CLASS_REST)[0].restendtime());
}

TEST_F(SignallingServerTest, AClassOnABreakIsNotRemindedToTakeOne)
{
    server().setClassBreak(125'000, false);
    auto teacher = joined(QStringLiteral("42"), 2);
    auto student = joined(QStringLiteral("7"));
    sendRest(*teacher, NOW_REST);
    // The break must be running before the timetable is set up, or the reminder could come first
    // and the test would show nothing.
    ASSERT_TRUE(waitUntil([&] { return student->receivedOf(2, CLASS_REST).size() == 1; }));

    // The teacher's entry starts the timetable; its forced reminder falls due
    // within the break.
    ClassroomTimetable timetable(server(), ClassroomTimetable::Steps::forcedReminderOnly(90'000));
    teacher->disconnectFromServer();
    teacher = joined(QStringLiteral("42"), 2);
    ASSERT_TRUE(outlastTimers(500) && reachedStudent(server(), kClass, *student));
    // Looks only for reminders and not for an empty list, since the student already holds the
    // NOW_REST message that began the break.
    for (const auto *member : {teacher.get(), student.get()})
        for (const ClassRestControl &rest : member->messages<ClassRestControl>(2, CLASS_REST))
            EXPECT_NE(rest.type(), REST_REMIND);
}

// Lianmai as the service runs it: each student in the room has a state from
// its entry; a connection counts the student's answering time down and the
// server ends it when the time is used up, telling the room and the student;
// a student without time left is not connected again.
TEST_F(SignallingServerTest, TheServerCountsALianmaiDownAndEndsIt)
{
    server().setLianmaiSeconds(2);
    auto teacher = joined(QStringLiteral("42"), 2);
    auto student = joined(QStringLiteral("7"));
    // The optional keeps "not in the list" apart from an entry whose fields happen to hold
    // defaults, such as a remaining time of 0.
    const auto stateOf = [](const MicConnectionList &list, const char *uid) {
        for (const MicConnection &entry : list.list())
            if (entry.uid() == uid)
                return std::optional<MicConnectionProps>(entry.props());
        return std::optional<MicConnectionProps>();
    };
    // The student's entry told the teacher its state.
    ASSERT_TRUE(waitUntil([&] { return !teacher->receivedOf(2, MIC_CONNECTION_LIST).isEmpty(); }));
    const auto entered
        = stateOf(teacher->messages<MicConnectionList>(2, MIC_CONNECTION_LIST).last(), "7");
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->status(), MIC_CONNECTION_STATUS_DISCONNECTED);
    EXPECT_EQ(entered->remainingtime(), 2);

    // Requests and reports share one message kind; a report is recognised by its missing type. The
    // list is built anew on each call, so it can be used in a wait that counts up to 1, 2 and 3.
    const auto reports = [&] {
        QList<MicConnection> states;
        for (const MicConnection &m : teacher->messages<MicConnection>(2, MIC_CONNECTION_CONTROL))
            if (!m.has_type())
                states.append(m);
        return states;
    };
    // uid is the teacher who accepts and targetid the student to be connected, so the reports that
    // follow carry "7", not "42".
    MicConnection accept;
    accept.set_uid("42");
    accept.set_type(MIC_CONNECTION_CTRL_TYPE_ACCEPT);
    accept.add_targetid("7");
    teacher->send(2, MIC_CONNECTION_CONTROL, accept);
    ASSERT_TRUE(waitUntil([&] { return reports().size() == 1; }));
    EXPECT_EQ(reports()[0].props().status(), MIC_CONNECTION_STATUS_CONNECTED);
    // Used up: ended by the server, with nothing left.
    ASSERT_TRUE(waitUntil([&] { return reports().size() == 2; }, 10'000));
    EXPECT_EQ(reports()[1].uid(), "7");
    EXPECT_EQ(reports()[1].props().status(), MIC_CONNECTION_STATUS_DISCONNECTED);
    EXPECT_EQ(reports()[1].props().remainingtime(), 0);
    ASSERT_TRUE(waitUntil([&] {
        const auto controls = student->messages<MicConnection>(2, MIC_CONNECTION_CONTROL);
        return std::any_of(controls.begin(), controls.end(), [](const MicConnection &m) {
            return m.has_type() && m.type() == MIC_CONNECTION_CTRL_TYPE_STOP;
        });
    }));
    // Whoever enters later hears it ended.
    auto late = joined(QStringLiteral("8"));
    // Module 3 again marks the replay on entry. The spent time has to be kept there: a remaining
    // time of 2 would mean the allowance had been renewed.
    const auto replayed = late->messages<MicConnectionList>(3, MIC_CONNECTION_LIST);
    ASSERT_FALSE(replayed.isEmpty());
    const auto ended = stateOf(replayed.last(), "7");
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->status(), MIC_CONNECTION_STATUS_DISCONNECTED);
    EXPECT_EQ(ended->remainingtime(), 0);
    // Without time left an accept connects nothing: the report says so.
    teacher->send(2, MIC_CONNECTION_CONTROL, accept);
    // The refused accept still produces a report, so the wait has something to end on, and the
    // room's own state is then checked against it.
    ASSERT_TRUE(waitUntil([&] { return reports().size() == 3; }));
    EXPECT_EQ(reports()[2].props().status(), MIC_CONNECTION_STATUS_DISCONNECTED);
    EXPECT_FALSE(server().room(kClass)->isMicConnected(QStringLiteral("7")));
}
