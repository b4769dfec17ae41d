// A classroom on the real engine: entering a lesson shows the teacher's
// camera (a test picture here) and the seated students' pictures in their
// tiles, with moving level bars; a server switch moves it to the S room.
#include "MediaNamespace.h"

#include "api/HttpHandler.h"
#include "app/controls/SoundWaveView.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/media/MediaStudents.h"
#include "classroom-service/media/StandInMedia.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/ClassroomOpener.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "media/views/CameraIconView.h"
#include "platform/rtc/janus/JanusRtcEngine.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <iostream>

TEST(ClassroomRealMedia, EnteringShowsTheTeacherAndTheSeatedStudents)
{
    const QString problem = mediaNamespaceProblem();
    if (!problem.isEmpty()) {
        std::cout << "media tests skipped: " << problem.toStdString() << std::endl;
        GTEST_SKIP() << problem.toStdString();
    }
    StandInTest stand;
    StandInMedia &media = StandInMedia::of(stand.service());
    QString why;
    if (!media.start(&why)) {
        std::cout << "media tests skipped: " << why.toStdString() << std::endl;
        GTEST_SKIP() << why.toStdString();
    }
    media.setScriptedStudents(true);
    const QList<QByteArray> names {"TALIRO_MEDIA_URL", "TALIRO_MEDIA_ICE_ADDRESS",
        "TALIRO_MEDIA_VIDEO_SOURCE", "TALIRO_MEDIA_AUDIO_SOURCE", "TALIRO_MEDIA_AUDIO_SINK"};
    qputenv("TALIRO_MEDIA_URL", media.url().toUtf8());
    qputenv("TALIRO_MEDIA_ICE_ADDRESS", media.iceAddress().toUtf8());
    qputenv("TALIRO_MEDIA_AUDIO_SINK", "fakesink sync=false");

    ServiceData &data = ServiceData::of(stand.service());
    auto &prefs = Preferences::shared();
    prefs.setValue(data.teacher().userId, PrefKeys::userId);
    prefs.setValue(data.teacher().name, PrefKeys::userName);
    prefs.setValue(QStringLiteral("2"), PrefKeys::loginUserType);
    prefs.setValue(QStringLiteral("stand-in-token"), PrefKeys::userToken);
    Global::shared().liveWindowCreated = false;
    // The device test has its own test; this one enters at once.
    LiveRoomVC::setDeviceTestTimingForTesting({0, 11000, true});
    Global::shared().isTRTC = true;
    QJsonObject lesson = data.lessonsOn(QDate::currentDate()).first().toObject();
    const QString classId = lesson.value("id").toString();
    data.channels.insert(classId, QStringLiteral("T"));
    lesson.insert("channelKey", QStringLiteral("T"));

    QElapsedTimer clock;
    clock.start();
    std::optional<QVariant> reply;
    HttpRequest::shared().enterClassroom(
        classId, [&](const QVariant &v) { reply = v; }, [&](const QVariant &) {});
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    LiveRoomWC *wc
        = ClassroomOpener::openFromEntryReply(*reply, ScheduleDetailmodel(lesson), nullptr);
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();

    // The teacher's own picture, then every seated student's in a tile.
    ASSERT_TRUE(waitUntil([&] { return vc->teacherIcon()->showsVideo(); }, 8000));
    const MediaStudents *students = stand.service().findChild<MediaStudents *>();
    ASSERT_TRUE(students);
    ASSERT_TRUE(waitUntil([&] { return students->studentCount() > 0; }));
    ASSERT_TRUE(
        waitUntil([&] { return vc->cameraIcons.size() == 1 + students->studentCount(); }, 15000))
        << vc->cameraIcons.size() << " tiles for " << students->studentCount() << " students";
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QPointer<CameraIconView> &tile : vc->cameraIcons)
                if (!tile || !tile->showsVideo())
                    return false;
            return true;
        },
        15000));
    std::cout << "entering to every tile showing video: " << clock.elapsed() << " ms" << std::endl;
    // The students' tones move their level bars; the teacher's tone hers.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QPointer<CameraIconView> &tile : vc->cameraIcons)
                if (!tile || tile->frameGraph()->waveLayerFrame().height() <= 0)
                    return false;
            return true;
        },
        8000));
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
    ASSERT_TRUE(waitUntil(
        [&] {
            AgoraRtcEngineKit *kit = vc->agoraEngine();
            auto *sEngine = kit ? dynamic_cast<JanusRtcEngine *>(&kit->rtcEngine()) : nullptr;
            return sEngine && sEngine->isJoined() && sEngine->isPublishing();
        },
        10000));
    EXPECT_EQ(stand.http().requestsTo("/live/agora/createRtcTokenAndUserInfo").size(), 1);
    ASSERT_TRUE(waitUntil([&] { return vc->teacherIcon()->showsVideo(); }, 8000));

    wc->window()->close();
    ASSERT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); }));
    ZelRoomSocket::sharedSocket().disconnect();
    ZelSocketMsgDispatch::getInstance().reset();
    Global::shared().isTRTC = false;
    media.stop();
    for (const QByteArray &n : names)
        qunsetenv(n.constData());
}
