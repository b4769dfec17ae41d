// The signalling stand-in's rooms on disk: what a room applied comes back
// after a restart, in-process and after the real program was killed.
#include "EnteredStudent.h"
#include "TestSupport.h"

#include "StudentRoundTrip.h"
#include "classroom-service/signalling/ClassroomTimetable.h"
#include "classroom-service/signalling/SignallingProto.h"
#include "classroom-service/signalling/SignallingServer.h"
#include "classroom-service/signalling/SignallingStore.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <optional>
#include <gtest/gtest.h>

using namespace ProtoMsg;

namespace {
const QString kClass = QStringLiteral("c-store");

std::unique_ptr<SignallingStudent> member(const QString &uId, quint16 port, int memType = 1)
{
    return enteredStudent(port, memberLogin(uId, kClass, memType));
}

CanvasPenDown penDown(const char *lid)
{
    CanvasPenDown m;
    m.set_cid("5000");
    m.set_lid(lid);
    m.set_x(1);
    m.set_y(2);
    return m;
}

QStringList lids(const SignallingStudent &s)
{
    const auto lists = s.messages<TrailHistoryList>(3, TRAIL_HISTORY);
    QStringList out;
    if (lists.isEmpty())
        return {QStringLiteral("<no history>")};
    for (const auto &h : lists.last().trailhistorys())
        out.append(QString::fromStdString(h.lid()));
    return out;
}

// The history replay without the members' presence, which a restart resets.
QByteArray boardReplay(const SignallingRoom &room)
{
    QByteArray bytes;
    for (const SignallingOutFrame &f : room.historyFrames()) {
        if (f.module != SignallingFrame::moduleMember)
            bytes += QByteArray::number(f.type) + ':' + f.payload + '\n';
    }
    return bytes;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
// A lesson timetable run in milliseconds, the forced reminder when asked.
ClassroomTimetable::Steps quickSteps(int forcedReminderMs)
{
    ClassroomTimetable::Steps steps;
    steps.restNoticeMs = steps.studentNoticeMs = steps.settingsMs = 20;
    steps.plainReminderMs = 40;
    steps.forcedReminderMs = forcedReminderMs;
    steps.breakLengthMs = 1;
    return steps;
}

// One start of the service on a data folder, running a lesson timetable.
struct TimetabledService
{
    TimetabledService(const QString &dir, const ClassroomTimetable::Steps &steps)
        : db(dir)
        , store(db)
    {
        server.setStore(&store);
        timetable.emplace(server, steps);
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    StandInDatabase db;
    SignallingStore store;
    SignallingServer server;
    std::optional<ClassroomTimetable> timetable;
    quint16 port = 0;
};

} // namespace

TEST(SignallingPersistence, ARestartedServerHasTheSameRooms)
{
    QTemporaryDir dir;
    QByteArray replayBefore;
    {
        StandInDatabase db(dir.path());
        SignallingStore store(db);
        ASSERT_TRUE(store.isReady());
        SignallingServer server;
        server.setStore(&store);
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        auto teacher = member(QStringLiteral("t1"), port, 2);
        auto s1 = member(QStringLiteral("s1"), port);
        for (const char *lid : {"a", "b", "c"})
            teacher->send(2, PEN_DOWN, penDown(lid));
        CanvasPenDraw draw;
        draw.set_cid("5000");
        draw.set_lid("b");
        draw.add_coordinate(5);
        draw.add_coordinate(6);
        teacher->send(2, PEN_DRAW, draw);
        WindowControl window;
        window.set_wid("w1");
        window.set_windowstatus(WINDOW_STATUS_OPEN);
        teacher->send(5, WINDOW_CONTROL, window);
        ASSERT_TRUE(waitUntil([&] { return s1->receivedOf(5, WINDOW_CONTROL).size() == 1; }));
        replayBefore = boardReplay(*server.room(kClass));
    }

    // A new server on the same database: the same replay, byte for byte,
    // and the members it knew.
    StandInDatabase db(dir.path());
    SignallingStore store(db);
    SignallingServer server;
    server.setStore(&store);
    ASSERT_NE(server.room(kClass), nullptr);
    EXPECT_EQ(boardReplay(*server.room(kClass)).toHex(), replayBefore.toHex());
    ASSERT_NE(server.room(kClass)->member(QStringLiteral("t1")), nullptr);
    EXPECT_EQ(server.room(kClass)->member(QStringLiteral("t1"))->memType, 2);
    ASSERT_NE(server.room(kClass)->member(QStringLiteral("s1")), nullptr);
    EXPECT_EQ(server.room(kClass)->member(QStringLiteral("s1"))->status, 99); // not present
    EXPECT_EQ(server.room(kClass)->strokes().size(), 3);
    EXPECT_EQ(server.room(kClass)->windows().size(), 1);
}

// A message the server posts itself (a channel switch, a forced break) is
// heard by the room and kept like a member's: a restarted server still has it.
TEST(SignallingPersistence, WhatTheServerPostsToARoomOutlivesARestart)
{
    QTemporaryDir dir;
    SwitchChannel toT;
    toT.set_type(CHANNEL_TYPE_TRTC);
    ClassRestControl forced;
    forced.set_type(REST_REMIND);
    forced.set_isforcerest(true);
    forced.set_restendtime(QDateTime::currentMSecsSinceEpoch() + 3'600'000);
    {
        StandInDatabase db(dir.path());
        SignallingStore store(db);
        SignallingServer server;
        server.setStore(&store);
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        auto s1 = member(QStringLiteral("s1"), port);
        server.postToRoom(kClass, 2, SWITCH_CHANNEL, encodeMessage(toT));
        server.postToRoom(kClass, 2, CLASS_REST, encodeMessage(forced));
        ASSERT_TRUE(waitUntil([&] { return s1->receivedOf(2, CLASS_REST).size() == 1; }));
    }
    StandInDatabase db(dir.path());
    SignallingStore store(db);
    SignallingServer server;
    server.setStore(&store);
    ASSERT_NE(server.room(kClass), nullptr);
    const auto frames = server.room(kClass)->historyFrames();
    const auto channel = std::find_if(frames.begin(), frames.end(),
        [](const SignallingOutFrame &f) { return f.type == SWITCH_CHANNEL_HISTORY; });
    ASSERT_NE(channel, frames.end());
    SwitchChannelHistory history;
    ASSERT_TRUE(history.ParseFromArray(channel->payload.constData(), int(channel->payload.size())));
    EXPECT_EQ(history.type(), CHANNEL_TYPE_TRTC);
    const auto rest = server.room(kClass)->classBreak(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->SerializeAsString(), forced.SerializeAsString());
}

// A restarted service does not run a room's lesson timetable again: the
// break it reminded of before, ended since, is not offered anew.
TEST(SignallingPersistence, ARestartedServerDoesNotRemindARoomAgain)
{
    QTemporaryDir dir;
    const ClassroomTimetable::Steps steps = quickSteps(60);
    const auto teacherHears = [&](bool restarted) {
        TimetabledService service(dir.path(), steps);
        SignallingServer &server = service.server;
        const quint16 port = service.port;
        auto teacher = member(QStringLiteral("t1"), port, 2);
        if (!restarted) {
            EXPECT_TRUE(waitUntil([&] { return teacher->receivedOf(2, CLASS_REST).size() == 3; }));
            return teacher->receivedOf(2, CLASS_REST).size();
        }
        // Past every step, and whatever they sent has arrived.
        auto student = member(QStringLiteral("s1"), port);
        EXPECT_TRUE(outlastTimers(300) && reachedStudent(server, kClass, *teacher));
        return teacher->receivedOf(2, CLASS_REST).size();
    };
    EXPECT_EQ(teacherHears(false), 3);
    EXPECT_EQ(teacherHears(true), 0);
}

// A restart between the plain and the forced reminder: the forced break
// still comes once the teacher is back, and only once.
TEST(SignallingPersistence, ARestartAfterThePlainReminderKeepsTheForcedBreak)
{
    QTemporaryDir dir;
    const ClassroomTimetable::Steps steps = quickSteps(2000);
    const auto reminders = [](const SignallingStudent &teacher) {
        QList<bool> forced;
        for (const auto &m : teacher.messages<ClassRestControl>(2, CLASS_REST))
            if (m.type() == REST_REMIND)
                forced.append(m.isforcerest());
        return forced;
    };
    // A start of the service until the teacher has one reminder, or (none
    // wanted) until every step is past and has arrived.
    const auto run = [&](bool wantOne) {
        TimetabledService service(dir.path(), steps);
        SignallingServer &server = service.server;
        const quint16 port = service.port;
        auto teacher = member(QStringLiteral("t1"), port, 2);
        if (wantOne)
            EXPECT_TRUE(waitUntil([&] { return !reminders(*teacher).isEmpty(); }));
        else
            EXPECT_TRUE(outlastTimers(2300) && reachedStudent(server, kClass, *teacher));
        return reminders(*teacher);
    };
    // Stopped once the plain one is in, long before the forced one is due.
    EXPECT_EQ(run(true), QList<bool> {false});
    EXPECT_EQ(run(true), QList<bool> {true});
    // Had both: a third start reminds of nothing.
    EXPECT_EQ(run(false), QList<bool> {});
}

TEST(SignallingPersistence, ASeededBoardIsStoredOnceWithTheRoom)
{
    QTemporaryDir dir;
    const auto strokeIds = [](const SignallingRoom &room) {
        QStringList ids;
        room.strokes().forEach(
            [&](const TrailHistory &s) { ids.append(QString::fromStdString(s.lid())); });
        ids.sort();
        return ids;
    };
    QStringList before;
    {
        StandInDatabase db(dir.path());
        SignallingStore store(db);
        SignallingServer server;
        server.setStore(&store);
        server.setBoardSeed(4);
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        auto teacher = member(QStringLiteral("t1"), port, 2);
        auto s1 = member(QStringLiteral("s1"), port);
        teacher->send(2, PEN_DOWN, penDown("mine"));
        ASSERT_TRUE(waitUntil([&] { return s1->receivedOf(2, PEN_DOWN).size() == 1; }));
        before = strokeIds(*server.room(kClass));
        ASSERT_EQ(before.size(), 5);
    }
    // Two restarts, still seeding: the seed and the teacher's stroke, once.
    for (int restart = 0; restart < 2; ++restart) {
        StandInDatabase db(dir.path());
        SignallingStore store(db);
        SignallingServer server;
        server.setStore(&store);
        server.setBoardSeed(4);
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        auto late = member(QStringLiteral("late"), port);
        ASSERT_NE(server.room(kClass), nullptr);
        EXPECT_EQ(strokeIds(*server.room(kClass)), before) << restart;
        QStringList replayed = lids(*late);
        replayed.sort();
        EXPECT_EQ(replayed, before) << restart;
    }
}

TEST(SignallingPersistence, AKilledStandInReplaysTheSameHistory)
{
    QTemporaryDir dir;
    const quint16 http = freePort();
    const quint16 signalling = freePort();
    const quint16 statistics = freePort();
    auto start = [&](QProcess &p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALIRO_SIGNALLING_PORT"), QString::number(signalling));
        env.insert(QStringLiteral("TALIRO_STATISTICS_PORT"), QString::number(statistics));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CLASSROOM_SERVICE_PATH),
            {QStringLiteral("--http-port"), QString::number(http), QStringLiteral("--data-dir"),
                dir.path()});
        ASSERT_TRUE(p.waitForStarted(5000));
        ASSERT_TRUE(waitUntil([&] { return p.canReadLine(); })); // the environment line
    };

    QProcess first;
    start(first);
    {
        auto teacher = member(QStringLiteral("t1"), signalling, 2);
        auto s1 = member(QStringLiteral("s1"), signalling);
        for (const char *lid : {"x", "y", "z"})
            teacher->send(2, PEN_DOWN, penDown(lid));
        // Relayed means applied and committed.
        ASSERT_TRUE(waitUntil([&] { return s1->receivedOf(2, PEN_DOWN).size() == 3; }));
        first.kill(); // SIGKILL
        ASSERT_TRUE(first.waitForFinished(5000));
    }

    QProcess second;
    start(second);
    auto late = member(QStringLiteral("late"), signalling);
    EXPECT_EQ(lids(*late), (QStringList {"x", "y", "z"}));
    second.kill();
    second.waitForFinished(5000);
}
