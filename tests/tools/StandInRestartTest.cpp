// What a restarted stand-in still has of what clients stored: avatars,
// classroom layouts and the access tokens it issued.

#include "classroom-service/ClassroomService.h"
#include "classroom-service/StandInHttpServer.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "classroom-service/signalling/DeckStudent.h"
#include "classroom-service/signalling/SeatedStudents.h"
#include "classroom-service/signalling/SignallingServer.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "classroom-service/storage/StandInDatabase.h"
#include "signalling/SignallingModules.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include "EnteredStudent.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Every service of the test uses one data folder; the next test gets the
// default (temporary) one again.
class SharedDataFolder
{
public:
    SharedDataFolder() { StandInDatabase::setDataDirectory(m_dir.path()); }
    ~SharedDataFolder() { StandInDatabase::setDataDirectory(QString()); }

private:
    QTemporaryDir m_dir;
};

struct Answer
{
    int status = 0;
    QByteArray body;
};

// Waits for a reply of the service's own HTTP server.
Answer answerOf(QNetworkReply *reply)
{
    Answer a;
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    reply->deleteLater();
    return a;
}

// A picture uploaded as the classroom uploads one; its address, empty when
// the service refused it.
QString uploadPicture(ClassroomService &service, const QByteArray &bytes, const QString &name)
{
    const QByteArray boundary = "Boundary-standin-restart";
    QByteArray body = "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + name.toUtf8()
        + "\"\r\nContent-Type: image/png\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
    QNetworkRequest request(
        QUrl(service.httpBase() + QStringLiteral("live/upload/imageUpload?userId=10001")));
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    QNetworkAccessManager nam;
    const Answer a = answerOf(nam.post(request, body));
    return QJsonDocument::fromJson(a.body).object().value("data").toString();
}

Answer fetch(const QString &address)
{
    QNetworkAccessManager nam;
    return answerOf(nam.get(QNetworkRequest(QUrl(address))));
}
} // namespace

// Clients keep pictures by their address: an upload is still served after a
// restart, and the next one, of the same name, gets an address never given
// before, also by a service on another data folder.
TEST(StandInRestart, UploadedPicturesKeepTheirAddresses)
{
    QString first, second, elsewhere;
    {
        SharedDataFolder folder;
        {
            ClassroomService service;
            ASSERT_TRUE(service.start());
            first = uploadPicture(service, "first picture", QStringLiteral("snipImage.png"));
        }
        ClassroomService restarted;
        ASSERT_TRUE(restarted.start());
        second = uploadPicture(restarted, "second picture", QStringLiteral("snipImage.png"));
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        EXPECT_NE(second, first);
        // The address the room's history names, on the restarted service's port.
        const QString path = QUrl(first).path();
        const Answer kept = fetch(restarted.httpBase() + path.mid(1));
        EXPECT_EQ(kept.status, 200);
        EXPECT_EQ(kept.body, QByteArray("first picture"));
        EXPECT_EQ(fetch(second).body, QByteArray("second picture"));
    }
    ClassroomService other;
    ASSERT_TRUE(other.start());
    elsewhere = uploadPicture(other, "third picture", QStringLiteral("snipImage.png"));
    EXPECT_NE(QUrl(elsewhere).path(), QUrl(first).path());
    EXPECT_NE(QUrl(elsewhere).path(), QUrl(second).path());
}

TEST(StandInRestart, AvatarsAndLayoutsSurvive)
{
    SharedDataFolder folder;
    const QString key = QStringLiteral("avatar/10001/1.jpg");
    const QJsonObject layout {{"uId", "10001"}, {"cameraAreaType", 3}, {"logoPositionType", 2},
        {"cameraAreaShow", false}};
    {
        ClassroomService first;
        StandInAccounts &accounts = StandInAccounts::of(first);
        accounts.storeObject(key, QByteArray("\xff\xd8 jpeg bytes"));
        accounts.setHeadImageKey(*accounts.byUserId(QStringLiteral("10001")), key);
        ServiceData::of(first).saveClassroomSetting(QStringLiteral("10001"), layout);
    }

    ClassroomService second;
    StandInAccounts &accounts = StandInAccounts::of(second);
    EXPECT_EQ(accounts.storedObjects().value(key), QByteArray("\xff\xd8 jpeg bytes"));
    EXPECT_EQ(accounts.byUserId(QStringLiteral("10001"))->headImageKey, key);
    // Other accounts keep having no avatar.
    EXPECT_TRUE(accounts.byUserId(QStringLiteral("10002"))->headImageKey.isEmpty());
    EXPECT_EQ(ServiceData::of(second).classroomSetting(QStringLiteral("10001")), layout);
    EXPECT_EQ(ServiceData::of(second).classroomSetting(QStringLiteral("10002")), std::nullopt);
}

// The temporary classroom's code and channel, and the channels chosen for
// lessons, are the ones the teacher was given before the restart; the next
// code is still a new one.
TEST(StandInRestart, CodesAndChannelsSurvive)
{
    SharedDataFolder folder;
    QString code, lessonId;
    QStringList codes;
    {
        ClassroomService first;
        ServiceData &data = ServiceData::of(first);
        codes.append(data.tempClassroom().value("inviteCode").toString());
        codes.append(data.refreshInviteCode());
        code = data.refreshInviteCode();
        codes.append(code);
        data.setTempChannel(QStringLiteral("S"));
        lessonId = data.lessonsOn(QDate::currentDate()).first().toObject().value("id").toString();
        data.setLessonChannel(lessonId, QStringLiteral("S"));
    }
    ClassroomService second;
    ServiceData &data = ServiceData::of(second);
    EXPECT_EQ(data.tempClassroom().value("inviteCode").toString(), code);
    EXPECT_EQ(data.tempClassroom().value("channelKey").toString(), QStringLiteral("S"));
    ASSERT_TRUE(data.tempClassroomByCode(code));
    EXPECT_EQ(
        data.tempClassroomByCode(code)->value("arrangementInfo")["data"]["channelKey"].toString(),
        QStringLiteral("S"));
    EXPECT_EQ(data.channels.value(lessonId), QStringLiteral("S"));
    EXPECT_EQ(data.lesson(lessonId)->value("channelKey").toString(), QStringLiteral("S"));
    const QString next = data.refreshInviteCode();
    EXPECT_FALSE(codes.contains(next)) << next.toStdString();
}

// The channel the teacher chose for the temporary classroom is the one its
// room runs on at the next entry, also after a restart: the room's history
// took her back to the channel it had first run on.
TEST(StandInRestart, TheTemporaryClassroomsRoomRunsOnTheChannelChosen)
{
    SharedDataFolder folder;
    QString classId;
    const auto roomChannel = [&](ClassroomService &service) {
        const SignallingRoom *room = service.signalling().room(classId);
        if (!room)
            return -1;
        for (const SignallingOutFrame &f : room->historyFrames()) {
            ProtoMsg::SwitchChannelHistory history;
            if (f.type == ProtoMsg::SWITCH_CHANNEL_HISTORY
                && history.ParseFromArray(f.payload.constData(), int(f.payload.size())))
                return history.has_type() ? int(history.type()) : 0;
        }
        return -1;
    };
    {
        ClassroomService first;
        ASSERT_TRUE(first.keepRoomsOnDisk());
        ASSERT_TRUE(first.start());
        ServiceData &data = ServiceData::of(first);
        data.channelChangeMovesRoom = true;
        classId = data.tempClassroom().value("id").toString();
        auto teacher = enteredStudent(
            first.signallingPort(), memberLogin(data.teacher().userId, classId, 2));
        const auto choose = [&](const char *channel) {
            QNetworkRequest request(
                QUrl(first.httpBase() + QStringLiteral("live/tempclassroom/updateChannel")));
            request.setHeader(
                QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            QNetworkAccessManager nam;
            return answerOf(nam.post(request, "userId=10001&channelKey=" + QByteArray(channel)))
                .status;
        };
        ASSERT_EQ(choose("S"), 200);
        ASSERT_EQ(choose("T"), 200);
        EXPECT_EQ(roomChannel(first), ProtoMsg::CHANNEL_TYPE_TRTC);
        // Who is in the room goes along.
        EXPECT_TRUE(waitUntil([&] {
            const auto moves = teacher->messages<ProtoMsg::SwitchChannel>(
                SignallingModules::kLive, ProtoMsg::SWITCH_CHANNEL);
            return moves.size() == 2 && moves.last().type() == ProtoMsg::CHANNEL_TYPE_TRTC;
        }));
    }
    ClassroomService second;
    ASSERT_TRUE(second.keepRoomsOnDisk());
    EXPECT_EQ(roomChannel(second), ProtoMsg::CHANNEL_TYPE_TRTC);
}

TEST(StandInRestart, AccessTokensStayValidAndNewOnesAreNew)
{
    SharedDataFolder folder;
    auto requestWith = [](const QString &token) {
        RecordedRequest r;
        r.rawQuery = "access_token=" + QUrl::toPercentEncoding(token);
        return r;
    };
    QString before;
    {
        ClassroomService first;
        StandInAccounts &accounts = StandInAccounts::of(first);
        before = accounts.issueToken(*accounts.byUserId(QStringLiteral("10001")));
    }
    ClassroomService second;
    StandInAccounts &accounts = StandInAccounts::of(second);
    const StandInAccounts::Account *owner = accounts.authorised(requestWith(before));
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->userId, QStringLiteral("10001"));
    const QString after = accounts.issueToken(*accounts.byUserId(QStringLiteral("10002")));
    EXPECT_NE(after, before);
    EXPECT_EQ(accounts.authorised(requestWith(after))->userId, QStringLiteral("10002"));
    EXPECT_FALSE(accounts.authorised(requestWith(QStringLiteral("tk+10001/1="))));
}

// The day's lessons keep their times when the service starts again on its
// data folder later that day; another folder started then gets its own.
TEST(StandInRestart, TheDaysLessonsKeepTheirTimes)
{
    const QDate today = QDate::currentDate();
    const auto lessonTimes = [&] {
        ClassroomService service;
        QStringList times;
        for (const QJsonValue &v : ServiceData::of(service).lessonsOn(today))
            times.append(v.toObject().value("id").toString() + QLatin1Char(' ')
                + v.toObject().value("timeFrom").toString());
        return times;
    };
    const auto startingAt
        = [&](QTime time) { ServiceData::setStartTimeForTesting(QDateTime(today, time)); };
    const auto clock = qScopeGuard([] { ServiceData::setStartTimeForTesting({}); });

    QStringList first, restarted;
    {
        SharedDataFolder folder;
        startingAt(QTime(4, 34));
        first = lessonTimes();
        startingAt(QTime(4, 46));
        restarted = lessonTimes();
    }
    const QStringList elsewhere = lessonTimes();

    EXPECT_EQ(restarted, first);
    const QString day = today.toString(Qt::ISODate);
    EXPECT_TRUE(first.filter(day + " 04:54:00").size() == 1) << first.join(", ").toStdString();
    EXPECT_TRUE(elsewhere.filter(day + " 05:06:00").size() == 1)
        << elsewhere.join(", ").toStdString();
}

// What the room granted its students (the stage, speaking, drawing) is what
// a restarted service has, also once its students have come in again as
// they first came; so is a lianmai that runs, whose time goes on counting.
TEST(StandInRestart, WhatTheRoomGrantedStaysWithTheRoom)
{
    SharedDataFolder folder;
    QString classId;
    QStringList students;
    const auto teacherIn = [&](ClassroomService &service) {
        EXPECT_TRUE(service.keepRoomsOnDisk());
        EXPECT_TRUE(service.start());
        SeatedStudents &seated = SeatedStudents::of(service);
        seated.setSteps({3, 2, 0, 0});
        seated.setEnabled(true);
        SignallingStudent::Login login
            = memberLogin(ServiceData::of(service).teacher().userId, classId, 2);
        auto teacher = enteredStudent(service.signallingPort(), login);
        EXPECT_TRUE(waitUntil([&] {
            const QStringList in = service.signalling().enteredMembers(classId);
            return std::all_of(
                students.begin(), students.end(), [&](const QString &s) { return in.contains(s); });
        }));
        return teacher;
    };
    const auto props = [&](ClassroomService &service, int i) {
        const SignallingMember *m = service.signalling().room(classId)->member(students[i]);
        return m ? m->props : ProtoMsg::MemberProps();
    };
    {
        ClassroomService first;
        for (const QJsonValue &v : ServiceData::of(first).lessonsOn(QDate::currentDate())) {
            const QJsonArray ids = v.toObject().value("studentIdList").toArray();
            if (ids.size() >= 2) {
                classId = v.toObject().value("id").toString();
                students = {ids[0].toString(), ids[1].toString()};
                break;
            }
        }
        ASSERT_FALSE(classId.isEmpty());
        auto teacher = teacherIn(first);
        // The first student leaves the stage; the second may not speak but
        // may draw, and is connected.
        ProtoMsg::OperationMessage offStage;
        offStage.set_type(ProtoMsg::OPERATIONMSG_NORMAL);
        offStage.add_effectedid(students[0].toStdString());
        offStage.mutable_props()->set_stagestatus(0);
        teacher->send(SignallingModules::kLive, ProtoMsg::OPERATION, offStage);
        ProtoMsg::OperationMessage muted;
        muted.set_type(ProtoMsg::OPERATIONMSG_NORMAL);
        muted.add_effectedid(students[1].toStdString());
        muted.mutable_props()->set_speakable(0);
        muted.mutable_props()->set_actionable(1);
        teacher->send(SignallingModules::kLive, ProtoMsg::OPERATION, muted);
        ProtoMsg::MicConnection accept;
        accept.set_type(ProtoMsg::MIC_CONNECTION_CTRL_TYPE_ACCEPT);
        accept.add_targetid(students[1].toStdString());
        teacher->send(SignallingModules::kLive, ProtoMsg::MIC_CONNECTION_CONTROL, accept);
        ASSERT_TRUE(waitUntil([&] {
            return props(first, 0).stagestatus() == 0 && props(first, 1).speakable() == 0
                && first.signalling().room(classId)->isMicConnected(students[1]);
        }));
    }

    ClassroomService second;
    auto teacher = teacherIn(second);
    SignallingRoom *room = second.signalling().room(classId);
    ASSERT_TRUE(room);
    EXPECT_EQ(props(second, 0).stagestatus(), 0);
    EXPECT_EQ(props(second, 1).stagestatus(), 1);
    EXPECT_EQ(props(second, 1).speakable(), 0);
    EXPECT_EQ(props(second, 1).actionable(), 1);
    // As the teacher's client hears it.
    const auto online = teacher->messages<ProtoMsg::MemberOnlineStatusListResponse>(
        1, ProtoMsg::MEMBER_ONLINE_STATUS_LIST);
    ASSERT_FALSE(online.isEmpty());
    for (const auto &m : online.last().onlinestatuslist()) {
        if (QString::fromStdString(m.uid()) == students[0])
            EXPECT_EQ(m.props().stagestatus(), 0);
        if (QString::fromStdString(m.uid()) == students[1])
            EXPECT_EQ(m.props().speakable(), 0);
    }
    // The lianmai runs on, its time counted from when it began.
    EXPECT_TRUE(room->isMicConnected(students[1]));
    const qint64 later = QDateTime::currentMSecsSinceEpoch() + 100'000;
    const ProtoMsg::MicConnectionList states = room->micConnectionList(later);
    for (const auto &entry : states.list()) {
        if (QString::fromStdString(entry.uid()) == students[1])
            EXPECT_LE(
                entry.props().remainingtime(), SignallingRoom::kLianmaiAnsweringSeconds - 100);
    }
    EXPECT_TRUE(room->micConnectionsRunOut(later + SignallingRoom::kLianmaiAnsweringSeconds * 1000)
                    .contains(students[1]));
}

// What the class shows stays as the room left it when the stand-in comes
// back: the scripted student who presents the deck takes it up where it
// stands, and the one who opened the web courseware leaves it be. Each
// opened its window afresh, so a window the teacher had maximised came back
// as a plain one (the deck at her next entry, while every screen in the room
// kept it maximised; the courseware on every screen).
TEST(StandInRestart, WhatTheClassShowsKeepsItsStateWhenTheScriptedStudentsComeBack)
{
    SharedDataFolder folder;
    QString classId;
    QString student;
    const auto teacherIn = [&](ClassroomService &service) {
        const SignallingStudent::Login login
            = memberLogin(ServiceData::of(service).teacher().userId, classId, 2);
        return enteredStudent(service.signallingPort(), login);
    };
    const auto statusOf = [&](ClassroomService &service, const QString &wid) {
        SignallingRoom *room = service.signalling().room(classId);
        const ProtoMsg::WindowControl *w = room ? room->windows().find(wid) : nullptr;
        return w ? int(w->windowstatus()) : -1;
    };
    QString deck;
    QString courseware;
    {
        ClassroomService first;
        for (const QJsonValue &v : ServiceData::of(first).lessonsOn(QDate::currentDate())) {
            const QJsonArray ids = v.toObject().value("studentIdList").toArray();
            if (!ids.isEmpty()) {
                classId = v.toObject().value("id").toString();
                student = ids[0].toString();
                break;
            }
        }
        ASSERT_FALSE(classId.isEmpty());
        deck = DeckPresenter::deckCid(classId);
        courseware = QStringLiteral("webcw-") + student;
        ASSERT_TRUE(first.keepRoomsOnDisk());
        ASSERT_TRUE(first.start());
        auto teacher = teacherIn(first);
        ProtoMsg::WindowControl open;
        open.set_wid(deck.toStdString());
        open.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
        ProtoMsg::PptControl *ppt = open.mutable_ppt();
        ppt->set_controltype(ProtoMsg::PCT_OPEN);
        ppt->set_cid(deck.toStdString());
        ppt->set_uri(DeckPresenter::deckUri(first, classId).toStdString());
        ppt->set_title("课堂幻灯片.pptx");
        teacher->send(SignallingModules::kWindow, ProtoMsg::WINDOW_CONTROL, open);
        open.Clear();
        open.set_wid(courseware.toStdString());
        open.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
        open.set_windowtype(ProtoMsg::WINDOW_TYPE_WEBVIEW);
        open.set_title("网页课件");
        open.mutable_webviewctrl()->set_cid(courseware.toStdString());
        open.mutable_webviewctrl()->set_url(
            (first.httpBase() + QStringLiteral("web/courseware/page")).toStdString());
        teacher->send(SignallingModules::kWindow, ProtoMsg::WINDOW_CONTROL, open);
        for (const QString &wid : {deck, courseware}) {
            ProtoMsg::WindowControl maximise;
            maximise.set_wid(wid.toStdString());
            maximise.set_windowstatus(ProtoMsg::WINDOW_STATUS_MAXIMIZED);
            teacher->send(SignallingModules::kWindow, ProtoMsg::WINDOW_CONTROL, maximise);
        }
        ASSERT_TRUE(waitUntil([&] {
            return statusOf(first, deck) == ProtoMsg::WINDOW_STATUS_MAXIMIZED
                && statusOf(first, courseware) == ProtoMsg::WINDOW_STATUS_MAXIMIZED;
        }));
    }

    ClassroomService second;
    ASSERT_TRUE(second.keepRoomsOnDisk());
    ASSERT_TRUE(second.start());
    SeatedStudents &seated = SeatedStudents::of(second);
    SeatedStudents::Steps steps {1, 1, 0, 0};
    const int coursewareAfterMs = scaledMs(1000);
    steps.webCoursewareAfterMs = coursewareAfterMs;
    seated.setSteps(steps);
    seated.setEnabled(true);
    auto teacher = teacherIn(second);
    ASSERT_TRUE(
        waitUntil([&] { return second.signalling().enteredMembers(classId).contains(student); }));
    // The presenter starts at the teacher's entry; its student is in already.
    new DeckPresenter(second, 0, 20);
    teacher = teacherIn(second);
    SignallingRoom *room = second.signalling().room(classId);
    ASSERT_TRUE(room);
    // The deck is presented: it moves on from where the room had it.
    ASSERT_TRUE(waitUntil([&] {
        const ProtoMsg::PptControl at = room->pptState(deck);
        return at.currentpage() > 0 || at.currentstep() > 0;
    }));
    // The courseware's turn has come, and what the student sent by then has
    // reached the room: its hand, sent after, is up.
    ASSERT_TRUE(outlastTimers(coursewareAfterMs + 100));
    const QList<SignallingStudent *> in = seated.students(classId);
    ASSERT_FALSE(in.isEmpty());
    ProtoMsg::OperationMessage hand;
    hand.set_type(ProtoMsg::OPERATIONMSG_NORMAL);
    hand.add_effectedid(student.toStdString());
    hand.mutable_props()->set_handup(1);
    in.first()->send(SignallingModules::kLive, ProtoMsg::OPERATION, hand);
    ASSERT_TRUE(waitUntil([&] { return room->member(student)->props.handup() == 1; }));

    EXPECT_EQ(statusOf(second, deck), ProtoMsg::WINDOW_STATUS_MAXIMIZED);
    EXPECT_EQ(statusOf(second, courseware), ProtoMsg::WINDOW_STATUS_MAXIMIZED);
}
