// The pre-class device test on the real engine against the stand-in's media
// service: the camera's test picture moves in the board-filling preview, the
// microphone's test tone moves the card's meter, the test sound plays, the
// speed test measures the connection to the media service and ends with a
// grade, and the enter button joins the media room.
#include "MediaNamespace.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/controls/SoundWaveView.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/media/StandInMedia.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom/ClassroomOpener.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "media/views/CameraIconView.h"
#include "platform/rtc/janus/JanusRtcEngine.h"
#include "settings/devices/EnterroomSettingView.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

TEST(DeviceTestRealMedia, ThePreClassTestMeasuresAndEnterJoins)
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
    const QList<QByteArray> names {
        "TALIRO_MEDIA_URL", "TALIRO_MEDIA_ICE_ADDRESS", "TALIRO_MEDIA_AUDIO_SINK"};
    qputenv("TALIRO_MEDIA_URL", media.url().toUtf8());
    qputenv("TALIRO_MEDIA_ICE_ADDRESS", media.iceAddress().toUtf8());
    qputenv("TALIRO_MEDIA_AUDIO_SINK", "fakesink sync=false");

    ServiceData &data = ServiceData::of(stand.service());
    auto &prefs = Preferences::shared();
    prefs.setValue(data.teacher().userId, PrefKeys::userId);
    prefs.setValue(data.teacher().name, PrefKeys::userName);
    prefs.setValue(QStringLiteral("2"), PrefKeys::loginUserType);
    prefs.setValue(QStringLiteral("stand-in-token"), PrefKeys::userToken);
    prefs.setBool(false, PrefKeys::localMicClosed);
    prefs.setBool(false, PrefKeys::localCameraClosed);
    Global::shared().liveWindowCreated = false;
    Global::shared().isTRTC = true;
    Global::shared().channelKey = QStringLiteral("T");
    LiveRoomVC::setDeviceTestTimingForTesting({10, 9000, false});
    QJsonObject lesson = data.lessonsOn(QDate::currentDate()).first().toObject();
    const QString classId = lesson.value("id").toString();
    data.channels.insert(classId, QStringLiteral("T"));
    lesson.insert("channelKey", QStringLiteral("T"));

    std::optional<QVariant> reply;
    HttpRequest::shared().enterClassroom(
        classId, [&](const QVariant &v) { reply = v; }, [&](const QVariant &) {});
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    LiveRoomWC *wc
        = ClassroomOpener::openFromEntryReply(*reply, ScheduleDetailmodel(lesson), nullptr);
    ASSERT_NE(wc, nullptr);
    LiveRoomVC *vc = wc->relateContentVC();
    ASSERT_TRUE(waitUntil([&] { return vc->testSettingView()->isVisible(); }));
    EnterroomSettingView *card = vc->testSettingView();
    auto *engine = dynamic_cast<JanusRtcEngine *>(&TRTCCloud::sharedInstance()->rtcEngine());
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->isJoined());

    // The camera's test picture moves in the preview.
    CameraIconView *tile = vc->teacherIcon();
    ASSERT_TRUE(waitUntil([&] { return tile->showsVideo(); }, 8000));
    const QImage first = tile->contentView()->currentFrame();
    ASSERT_TRUE(waitUntil([&] { return tile->contentView()->currentFrame() != first; }, 4000));
    // The microphone's tone moves the card's meter.
    ASSERT_TRUE(waitUntil([&] { return card->frameGraph()->waveLayerFrame().width() > 0; }, 6000));
    // The microphone's volume turned down silences it; up again, it moves.
    vc->setDeviceVolume(0);
    ASSERT_TRUE(waitUntil([&] { return card->frameGraph()->waveLayerFrame().width() == 0; }, 4000));
    vc->setDeviceVolume(1);
    ASSERT_TRUE(waitUntil([&] { return card->frameGraph()->waveLayerFrame().width() > 0; }, 4000));
    // The test sound plays on the speaker, with its level.
    QTest::mouseClick(card->speakerBtn(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return card->speakerGraph()->waveLayerFrame().width() > 0; }, 6000));

    // The speed test ends with a grade of the connection.
    ASSERT_TRUE(waitUntil([&] { return !card->networkResultL()->text().isEmpty(); }, 15000));
    std::cout << "speed test samples:";
    for (int q : vc->qualityArr)
        std::cout << ' ' << q;
    std::cout << " result " << card->networkResultL()->text().toStdString() << std::endl;
    const QStringList grades {"极好", "优", "良", "差", "极差"};
    EXPECT_TRUE(grades.contains(card->networkResultL()->text()))
        << card->networkResultL()->text().toStdString();

    // Enter: the media room is joined and the camera published.
    QTest::mouseClick(card->finishBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return engine->isJoined() && engine->isPublishing(); }, 10000));
    EXPECT_FALSE(tile->isForTestPreview);
    ASSERT_TRUE(waitUntil(
        [&] {
            return stand.service().signalling().enteredMembers(classId).contains(
                data.teacher().userId);
        },
        8000));

    // In class, another camera from the settings takes over at once: the
    // room gets a new publisher and the preview keeps moving.
    vc->applyDeviceSetting(0, true, QStringLiteral("camera-2"));
    EXPECT_EQ(engine->currentDevice(RtcDeviceKind::camera), QStringLiteral("camera-2"));
    ASSERT_TRUE(waitUntil([&] { return engine->isPublishing(); }, 8000));
    const QImage before = tile->contentView()->currentFrame();
    ASSERT_TRUE(waitUntil(
        [&] { return tile->showsVideo() && tile->contentView()->currentFrame() != before; }, 8000));

    wc->window()->close();
    ASSERT_TRUE(waitUntil([&] { return !WindowRegistry::shared().isClassroomOpen(); }));
    ZelRoomSocket::sharedSocket().disconnect();
    ZelSocketMsgDispatch::getInstance().reset();
    LiveRoomVC::setDeviceTestTimingForTesting({});
    Global::shared().isTRTC = false;
    TRTCCloud::destroySharedInstance();
    media.stop();
    for (const QByteArray &n : names)
        qunsetenv(n.constData());
}
