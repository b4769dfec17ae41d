// A classroom on the real engine: entering a lesson shows the teacher's
// camera (a test picture here) and the seated students' pictures in their
// tiles, with moving level bars; a server switch moves it to the S room.
#include "RealMediaTest.h"

#include "app/controls/SoundWaveView.h"
#include "app/shell/Global.h"
#include "classroom-service/media/MediaStudents.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "media/CameraIconView.h"
#include "panels/LiveRoomMaskTipView.h"
#include "platform/rtc/TRTCCloud.h"
#include "signalling/SignallingModules.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/proto/MemberModuleRoot.pb.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPushButton>
#include <QScopeGuard>
#include <iostream>

namespace {

// The picture a tile shows: the T kit draws into one view, the S kit into
// the other.
QImage shownFrame(CameraIconView *tile)
{
    for (RtcVideoView *view : {tile->contentView(), tile->agoraContentView()})
        if (view->isVisibleTo(tile) && view->hasFrame())
            return view->currentFrame();
    return QImage();
}

// Every tile shows a picture that is still moving.
bool everyTileMoves(LiveRoomVC *vc)
{
    const bool shown = waitUntil([&] {
        for (const QPointer<CameraIconView> &tile : vc->cameraIcons)
            if (!tile || !tile->showsVideo())
                return false;
        return true;
    });
    if (!shown)
        return false;
    QList<QImage> seen;
    for (const QPointer<CameraIconView> &tile : vc->cameraIcons)
        seen.append(shownFrame(tile));
    return waitUntil([&] {
        for (int i = 0; i < vc->cameraIcons.size(); ++i)
            if (vc->cameraIcons[i] && shownFrame(vc->cameraIcons[i]) == seen[i])
                return false;
        return true;
    });
}

} // namespace

class ClassroomRealMedia : public RealMediaClassroomTest
{
protected:
    struct Entered
    {
        LiveRoomWC *wc = nullptr;
        LiveRoomVC *vc = nullptr;
        const MediaStudents *students = nullptr;
    };
    // The lesson entered on the channel with the scripted students seated:
    // null members unless every tile, the teacher's and each student's,
    // shows a moving picture.
    Entered enterWithStudents(const QString &channel)
    {
        media->setScriptedStudents(true);
        LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
        Global::shared().isTRTC = channel == QLatin1String("T");
        putLessonOn(channel);
        LiveRoomWC *wc = enter();
        if (!wc)
            return {};
        LiveRoomVC *vc = wc->relateContentVC();
        const MediaStudents *students = stand.service().findChild<MediaStudents *>();
        if (!students || !waitUntil([&] {
                return students->studentCount() > 0
                    && vc->cameraIcons.size() == 1 + students->studentCount();
            }))
            return {};
        if (!everyTileMoves(vc))
            return {};
        return {wc, vc, students};
    }
};

TEST_F(ClassroomRealMedia, EnteringShowsTheTeacherAndTheSeatedStudents)
{
    media->setScriptedStudents(true);
    // The device test has its own test; this one enters at once.
    LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
    Global::shared().isTRTC = true;
    putLessonOn(QStringLiteral("T"));

    QElapsedTimer clock;
    clock.start();
    LiveRoomWC *wc = enter();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();

    // The teacher's own picture, then every seated student's in a tile.
    ASSERT_TRUE(waitUntil([&] { return vc->teacherIcon()->showsVideo(); }));
    const MediaStudents *students = stand.service().findChild<MediaStudents *>();
    ASSERT_TRUE(students);
    ASSERT_TRUE(waitUntil([&] { return students->studentCount() > 0; }));
    ASSERT_TRUE(waitUntil([&] { return vc->cameraIcons.size() == 1 + students->studentCount(); }))
        << vc->cameraIcons.size() << " tiles for " << students->studentCount() << " students";
    ASSERT_TRUE(waitUntil([&] {
        for (const QPointer<CameraIconView> &tile : vc->cameraIcons)
            if (!tile || !tile->showsVideo())
                return false;
        return true;
    }));
    std::cout << "entering to every tile showing video: " << clock.elapsed() << " ms" << std::endl;
    // The students' tones move their level bars; the teacher's tone hers.
    ASSERT_TRUE(waitUntil([&] {
        for (const QPointer<CameraIconView> &tile : vc->cameraIcons)
            if (!tile || tile->frameGraph()->waveLayerFrame().height() <= 0)
                return false;
        return true;
    }));
    const QSize size = vc->cameraIcons.last()->contentView()->currentFrame().size();
    EXPECT_EQ(size, QSize(320, 240));

    // The server moves the class to channel S: the T room is left and, 2 s
    // later, the S room entered with a token the service issued for it.
    ProtoMsg::SwitchChannel toS;
    toS.set_type(ProtoMsg::CHANNEL_TYPE_AGORA);
    vc->receiveSwitchChannel(ZelRoomSocket::sharedSocket(), &toS);
    auto *tEngine = dynamic_cast<JanusRtcEngine *>(&TRTCCloud::sharedInstance()->rtcEngine());
    ASSERT_TRUE(tEngine);
    EXPECT_FALSE(tEngine->isJoined());
    ASSERT_TRUE(waitUntil([&] {
        AgoraRtcEngineKit *kit = vc->agoraEngine();
        auto *sEngine = kit ? dynamic_cast<JanusRtcEngine *>(&kit->rtcEngine()) : nullptr;
        return sEngine && sEngine->isJoined() && sEngine->isPublishing();
    }));
    EXPECT_EQ(stand.http().requestsTo("/live/agora/createRtcTokenAndUserInfo").size(), 1);
    ASSERT_TRUE(waitUntil([&] { return vc->teacherIcon()->showsVideo(); }));

    ASSERT_TRUE(leave(wc));
}

// A media service that does not answer fails the room with a code on the
// mask, never "joined"; once it is back, the mask's reload enters.
TEST_F(ClassroomRealMedia, AClosedMediaPortFailsTheRoomAndTheReloadJoinsOnceItIsUp)
{
    LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
    Global::shared().isTRTC = true;
    putLessonOn(QStringLiteral("T"));
    TRTCCloud::destroySharedInstance();
    media->stop(); // its address (TALIRO_MEDIA_URL) now refuses connections

    LiveRoomWC *wc = enter();
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    LiveRoomMaskTipView *mask = vc->loadingTipView();
    QStringList shown;
    QObject::connect(mask, &LiveRoomMaskTipView::stateShown, mask,
        [&](RemindTipsType state, const QString &message) {
            if (state == RemindTipsType::enterRoomFail)
                shown.append(message);
        });
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.first().contains(QString::number(RtcErrors::kServiceUnreachable)))
        << shown.first().toStdString();
    EXPECT_FALSE(TRTCCloud::sharedInstance()->rtcEngine().isJoined());
    EXPECT_FALSE(mask->isHidden());

    ASSERT_TRUE(media->start());
    ASSERT_EQ(QString::fromUtf8(qgetenv("TALIRO_MEDIA_URL")), media->url());
    mask->finalBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return TRTCCloud::sharedInstance()->rtcEngine().isJoined(); }));
    ASSERT_TRUE(waitUntil([&] { return mask->isHidden(); }));
    ASSERT_TRUE(leave(wc));
}

// The teacher moves the class from channel S to T and back: each time the
// service says "切换成功" and switches the room, and the seated students leave
// their media room for the new channel's as the classroom does, so their
// pictures are back in the tiles once the classroom is in the new room.
TEST_F(ClassroomRealMedia, TheSeatedStudentsFollowTheClassToTheOtherChannel)
{
    data().channelChangeMovesRoom = true;
    const Entered entered = enterWithStudents(QStringLiteral("S"));
    ASSERT_NE(entered.wc, nullptr);
    LiveRoomVC *vc = entered.vc;
    const MediaStudents *students = entered.students;
    EXPECT_EQ(students->channelOf(classId), QStringLiteral("S"));
    const int seated = students->studentCount();

    // The classroom in the channel's media room.
    const auto joinedOn = [vc](bool t) {
        if (vc->isTRTC != t)
            return false;
        if (t)
            return TRTCCloud::sharedInstance()->rtcEngine().isJoined();
        AgoraRtcEngineKit *kit = vc->agoraEngine();
        return kit && kit->rtcEngine().isJoined();
    };
    for (const bool toT : {true, false}) {
        const QString channel = toT ? QStringLiteral("T") : QStringLiteral("S");
        QElapsedTimer clock;
        clock.start();
        vc->switchMediaChannel(toT);
        ASSERT_TRUE(waitUntil([&] { return joinedOn(toT); })) << channel.toStdString();
        ASSERT_TRUE(waitUntil([&] { return students->channelOf(classId) == channel; }))
            << students->channelOf(classId).toStdString() << " for " << channel.toStdString();
        EXPECT_EQ(students->studentCount(), seated);
        ASSERT_TRUE(waitUntil([&] { return vc->cameraIcons.size() == 1 + seated; }))
            << vc->cameraIcons.size() << " tiles for " << seated << " students";
        ASSERT_TRUE(everyTileMoves(vc)) << channel.toStdString();
        std::cout << "switching to " << channel.toStdString()
                  << " to every tile moving again: " << clock.elapsed() << " ms" << std::endl;
    }
    ASSERT_TRUE(leave(entered.wc));
}

// The service goes away mid-lesson (its media server and its rooms) and comes
// back as a restart brings it back: media server first, at its address, then
// the rooms. The classroom joins its media room again once its room lets it
// in; the students' pictures move again, and the next entry joins too.
TEST_F(ClassroomRealMedia, AfterTheServiceComesBackTheTilesMoveAgainAndANewEntryJoins)
{
    const Entered entered = enterWithStudents(QStringLiteral("T"));
    ASSERT_NE(entered.wc, nullptr);
    LiveRoomWC *wc = entered.wc;
    LiveRoomVC *vc = entered.vc;
    const MediaStudents *students = entered.students;
    // Leaving may end the kit's shared instance: asked afresh each time.
    const auto joined = [] { return TRTCCloud::sharedInstance()->rtcEngine().isJoined(); };

    SignallingServer &rooms = stand.service().signalling();
    const quint16 port = rooms.port();
    media->stop();
    rooms.close();
    ASSERT_TRUE(waitUntil([&] { return !joined(); }));
    ASSERT_TRUE(media->start());
    media->setScriptedStudents(true);
    ASSERT_EQ(rooms.listen(QHostAddress::LocalHost, port), port);

    ASSERT_TRUE(waitUntil(joined));
    students = stand.service().findChild<MediaStudents *>(); // the restart's own
    ASSERT_TRUE(students);
    ASSERT_TRUE(waitUntil([&] { return students->studentCount() > 0; }));
    ASSERT_TRUE(everyTileMoves(vc));
    EXPECT_TRUE(vc->loadingTipView()->isHidden());

    ASSERT_TRUE(leave(wc));
    resetClassroom();
    LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
    Global::shared().isTRTC = true;
    wc = enter();
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(waitUntil(joined));
    ASSERT_TRUE(waitUntil([&] { return wc->relateContentVC()->teacherIcon()->showsVideo(); }));
    ASSERT_TRUE(leave(wc));
}

// A seated student whose join fails, here because the credential it was
// given never reached the media service, asks for a new one and tries again:
// the students are in the room. On a busy machine a join the service answers
// too late fails the same way.
TEST_F(ClassroomRealMedia, AStudentWhoseJoinFailsTriesAgainWithANewCredential)
{
    media->setScriptedStudents(true);
    putLessonOn(QStringLiteral("T"));
    const MediaStudents *students = stand.service().findChild<MediaStudents *>();
    ASSERT_TRUE(students);

    // The teacher logs into the lesson's room: the students are seated with
    // credentials the media service never lets in.
    ProtoMsg::MemLoginRequest login;
    login.set_uid(data().teacher().userId.toStdString());
    login.set_classid(classId.toStdString());
    const std::string bytes = login.SerializePartialAsString();
    media->setWithholdingTokens(true);
    emit stand.service().signalling().frameReceived(
        {classId, data().teacher().userId, SignallingModules::kMember,
            quint16(ProtoMsg::MEMBER_RESPONSE), QByteArray(bytes.data(), qsizetype(bytes.size()))});
    media->setWithholdingTokens(false);
    ASSERT_GT(students->studentCount(), 0);

    // Somebody in the room sees every student's picture come.
    const QString token = QStringLiteral("006watcher-of-the-students");
    ASSERT_TRUE(registered(token));
    RoomMember seen(media->url());
    const qint64 pid = data().classRoomInfo(lesson).value("pid").toInteger();
    ASSERT_TRUE(seen.joinRoom({QStringLiteral("T-%1").arg(pid), QStringLiteral("w1"), token}));
    ASSERT_TRUE(waitUntil([&] { return seen.videos.size() == students->studentCount(); }))
        << seen.videos.size() << " of " << students->studentCount() << " students seen";
    seen.engine.leave();
}

// The media server ends every session that stayed silent past its time-out:
// a service paused that long leaves its students' sessions (and, where its
// media server was paused too, the classroom's) ended, while the room comes
// back. The students enter their media room again as their clients do; the
// classroom, whose room stays in class, enters its own again as it does
// after the service died; every picture moves again.
TEST_F(ClassroomRealMedia, AfterTheMediaSessionsEndedEveryTileMovesAgain)
{
    const Entered entered = enterWithStudents(QStringLiteral("S"));
    ASSERT_NE(entered.wc, nullptr);
    LiveRoomVC *vc = entered.vc;
    const auto joined = [vc] {
        AgoraRtcEngineKit *kit = vc->agoraEngine();
        return kit && kit->rtcEngine().isJoined();
    };
    const auto restore = qScopeGuard([this] { media->setSessionTimeout(60); });
    ASSERT_TRUE(media->setSessionTimeout(1));
    ASSERT_TRUE(waitUntil([&] { return !joined(); }));
    ASSERT_TRUE(media->setSessionTimeout(60));

    ASSERT_TRUE(waitUntil(joined));
    EXPECT_TRUE(ZelRoomSocket::sharedSocket().isLoggedIn()); // the room never went
    ASSERT_TRUE(everyTileMoves(vc));
    EXPECT_TRUE(vc->loadingTipView()->isHidden());
    ASSERT_TRUE(leave(entered.wc));
}
